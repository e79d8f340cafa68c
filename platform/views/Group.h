#pragma once
// View lists: EmptyView, Group, conditional content and ForEach. A list node contributes its
// children to the container it sits in; shown on its own (as a body or a root), it stacks them
// vertically.
#include "platform/views/ChildList.h"
#include "platform/views/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

/// Base of the list nodes.
class ListNode : public ViewNode {
public:
    bool isList() const override { return true; }
    void build(Element& element) const override;
    Size sizeThatFits(Element& element, ProposedSize proposal) const override;
    void place(Element& element, Rect bounds) const override;
};

class EmptyViewNode final : public ListNode {
public:
    bool isEmptyView() const override { return true; }
    void flatten(const ViewNodeRef&, ChildListBuilder&) const override {}
    std::string debugName() const override { return "EmptyView"; }
};

class GroupNode final : public ListNode {
public:
    explicit GroupNode(ViewList children) : children_(std::move(children)) {}
    void flatten(const ViewNodeRef& self, ChildListBuilder& out) const override;
    std::string debugName() const override { return "Group"; }

private:
    ViewList children_;
};

/// One branch of an if/else; the branch is part of the identity.
class ConditionalNode final : public ListNode {
public:
    ConditionalNode(bool isTrueBranch, View content) : branch_(isTrueBranch), content_(std::move(content)) {}
    void flatten(const ViewNodeRef& self, ChildListBuilder& out) const override;
    std::string debugName() const override { return branch_ ? "If(true)" : "If(false)"; }

private:
    bool branch_;
    View content_;
};

/// The platform's empty view: takes no space, draws nothing, and a list skips it.
View EmptyView();
View Group(ViewList children);
/// `then` when the condition holds, else `otherwise`; switching branches replaces the view.
View If(bool condition, View then, View otherwise = EmptyView());
/// A type-erased view (every View already is one).
inline View AnyView(View view) { return view; }

// ---- ForEach -------------------------------------------------------------------------------

template <class T>
concept Identifiable = requires(const T& v) {
    { v.id() } -> std::convertible_to<AnyHashable>;
} || requires(const T& v) {
    { v.id } -> std::convertible_to<AnyHashable>;
};

template <Identifiable T> AnyHashable identityOf(const T& v) {
    if constexpr (requires { v.id(); }) return AnyHashable(v.id());
    else return AnyHashable(v.id);
}

class ForEachNodeBase : public ListNode, public LazyViewSource {
public:
    virtual std::size_t count() const = 0;
    virtual AnyHashable idAt(std::size_t index) const = 0;
    std::string debugName() const override { return "ForEach"; }
};

template <class T> class ForEachNode final : public ForEachNodeBase {
public:
    ForEachNode(std::vector<T> data, std::function<AnyHashable(const T&)> id, std::function<View(const T&)> content)
        : data_(std::move(data)), id_(std::move(id)), content_(std::move(content)) {}
    std::size_t count() const override { return data_.size(); }
    AnyHashable idAt(std::size_t index) const override { return id_(data_[index]); }
    View viewAt(std::size_t index) const override { return content_(data_[index]); }
    void flatten(const ViewNodeRef& self, ChildListBuilder& out) const override {
        std::vector<AnyHashable> ids;
        ids.reserve(data_.size());
        for (const auto& item : data_) ids.push_back(id_(item));
        out.addForEach(std::static_pointer_cast<const ForEachNode>(self), ids);
    }

private:
    std::vector<T> data_;
    std::function<AnyHashable(const T&)> id_;
    std::function<View(const T&)> content_;
};

/// One view per element, identified by `id(element)`.
template <class Range, class IdFn, class Content>
    requires std::invocable<IdFn, const typename Range::value_type&> &&
             std::invocable<Content, const typename Range::value_type&>
View ForEach(const Range& data, IdFn id, Content content) {
    using T = typename Range::value_type;
    return View(std::make_shared<const ForEachNode<T>>(
        std::vector<T>(std::begin(data), std::end(data)),
        [id = std::move(id)](const T& v) { return AnyHashable(id(v)); },
        [content = std::move(content)](const T& v) { return View(content(v)); }));
}

/// One view per element of identifiable data (its `id`), or of hashable values (themselves).
template <class Range, class Content>
    requires std::invocable<Content, const typename Range::value_type&>
View ForEach(const Range& data, Content content) {
    using T = typename Range::value_type;
    if constexpr (Identifiable<T>)
        return ForEach(data, [](const T& v) { return identityOf(v); }, std::move(content));
    else
        return ForEach(data, [](const T& v) { return AnyHashable(v); }, std::move(content));
}

/// One view per integer of [from, to).
template <class Content>
    requires std::invocable<Content, int>
View ForEach(int from, int to, Content content) {
    std::vector<int> range;
    for (int i = from; i < to; ++i) range.push_back(i);
    return ForEach(range, [](int i) { return AnyHashable(i); }, std::move(content));
}

} // namespace ui
