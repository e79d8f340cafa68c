#pragma once
// View lists: EmptyView, Group, conditional content and ForEach. A list node contributes its
// children to the container it sits in; shown on its own (as a body or a root), it stacks them
// vertically.
#include "platform/views/core/ChildList.h"
#include "platform/views/core/View.h"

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
inline View AnyView(View view) {
    return view;
}

// ---- ForEach -------------------------------------------------------------------------------

template <class T>
concept Identifiable = requires(const T& v) {
    { v.id() } -> std::convertible_to<AnyHashable>;
}
|| requires(const T& v) {
    { v.id } -> std::convertible_to<AnyHashable>;
};

template <Identifiable T> AnyHashable identityOf(const T& v) {
    if constexpr (requires { v.id(); })
        return AnyHashable(v.id());
    else
        return AnyHashable(v.id);
}

class ForEachNodeBase : public ListNode, public LazyViewSource {
  public:
    virtual std::size_t count() const = 0;
    virtual AnyHashable idAt(std::size_t index) const = 0;
    std::string debugName() const override { return "ForEach"; }
};

/// The elements' ids and views, made when the ForEach is made: its closure runs while what it
/// captures (often by reference) is alive. Lazy containers still build (evaluate bodies, lay
/// out) only the children that show.
class ForEachNode final : public ForEachNodeBase {
  public:
    ForEachNode(std::vector<AnyHashable> ids, std::vector<View> views)
        : ids_(std::move(ids)), views_(std::move(views)) {}
    std::size_t count() const override { return ids_.size(); }
    AnyHashable idAt(std::size_t index) const override { return ids_[index]; }
    View viewAt(std::size_t index) const override { return views_[index]; }
    void flatten(const ViewNodeRef& self, ChildListBuilder& out) const override {
        out.addForEach(std::static_pointer_cast<const ForEachNode>(self), ids_);
    }

  private:
    std::vector<AnyHashable> ids_;
    std::vector<View> views_;
};

/// One view per element, identified by `id(element)`.
template <class Range, class IdFn, class Content>
requires std::invocable<IdFn, const typename Range::value_type&> &&
    std::invocable<Content, const typename Range::value_type&>
        View ForEach(const Range& data, IdFn id, Content content) {
    std::vector<AnyHashable> ids;
    std::vector<View> views;
    for (const auto& item : data) {
        ids.emplace_back(id(item));
        views.emplace_back(content(item));
    }
    return View(std::make_shared<const ForEachNode>(std::move(ids), std::move(views)));
}

/// One view per element of identifiable data (its `id`), or of hashable values (themselves).
template <class Range, class Content>
requires std::invocable<Content, const typename Range::value_type&> View ForEach(const Range& data,
                                                                                 Content content) {
    using T = typename Range::value_type;
    if constexpr (Identifiable<T>)
        return ForEach(
            data, [](const T& v) { return identityOf(v); }, std::move(content));
    else
        return ForEach(
            data, [](const T& v) { return AnyHashable(v); }, std::move(content));
}

/// One view per integer of [from, to).
template <class Content>
requires std::invocable<Content, int> View ForEach(int from, int to, Content content) {
    std::vector<int> range;
    for (int i = from; i < to; ++i)
        range.push_back(i);
    return ForEach(
        range, [](int i) { return AnyHashable(i); }, std::move(content));
}

} // namespace ui
