#pragma once
// View lists: EmptyView, Group, conditional content and ForEach. A list node contributes its
// children to the container it sits in; shown on its own (as a body or a root), it stacks them
// vertically.
#include "platform/views/core/ChildList.h"
#include "platform/views/core/View.h"

#include <algorithm>
#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <ranges>
#include <type_traits>
#include <vector>

namespace ui {

/// Base of the list nodes.
class ListNode : public ViewNode {
  public:
    bool isList() const override { return true; }
    void build(Element& element) const override;
    Size sizeThatFits(Element& element, ProposedSize proposal) const override;
    void place(Element& element, Rect bounds) const override;
    std::optional<CGFloat> explicitAlignment(Element& element, ProposedSize proposal,
                                             AlignmentGuide guide) const override;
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
    std::string debugName() const override { return "ForEach"; }
    void flatten(const ViewNodeRef& self, ChildListBuilder& out) const override {
        out.addForEach(std::static_pointer_cast<const ForEachNodeBase>(self));
    }
};

namespace detail {

/// An iterator over consecutive integers. Written out rather than taken from `iota_view`, whose
/// iterator some compilers cannot check against the random-access concepts of this library.
class IntegerIterator {
  public:
    using value_type = int;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::random_access_iterator_tag;
    using iterator_category = std::random_access_iterator_tag;
    using reference = int;
    using pointer = void;

    IntegerIterator() = default;
    explicit IntegerIterator(int value) : value_(value) {}
    int operator*() const { return value_; }
    int operator[](difference_type n) const { return value_ + static_cast<int>(n); }
    IntegerIterator& operator++() { return ++value_, *this; }
    IntegerIterator operator++(int) { return IntegerIterator(value_++); }
    IntegerIterator& operator--() { return --value_, *this; }
    IntegerIterator operator--(int) { return IntegerIterator(value_--); }
    IntegerIterator& operator+=(difference_type n) { return value_ += static_cast<int>(n), *this; }
    IntegerIterator& operator-=(difference_type n) { return value_ -= static_cast<int>(n), *this; }
    friend IntegerIterator operator+(IntegerIterator i, difference_type n) { return i += n; }
    friend IntegerIterator operator+(difference_type n, IntegerIterator i) { return i += n; }
    friend IntegerIterator operator-(IntegerIterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(IntegerIterator a, IntegerIterator b) { return a.value_ - b.value_; }
    friend bool operator==(IntegerIterator a, IntegerIterator b) { return a.value_ == b.value_; }
    friend auto operator<=>(IntegerIterator a, IntegerIterator b) { return a.value_ <=> b.value_; }

  private:
    int value_ = 0;
};

/// The integers of [from, to) as a random-access range that compares by value.
struct IntegerRange {
    int from = 0, to = 0;
    IntegerIterator begin() const { return IntegerIterator(from); }
    IntegerIterator end() const { return IntegerIterator(std::max(from, to)); }
    friend bool operator==(const IntegerRange&, const IntegerRange&) = default;
};
static_assert(std::ranges::random_access_range<const IntegerRange>);

template <class Data> decltype(auto) elementAt(const Data& data, std::size_t index) {
    return std::ranges::begin(data)[static_cast<std::ranges::range_difference_t<const Data>>(index)];
}

template <class Data> std::size_t elementCount(const Data& data) {
    return static_cast<std::size_t>(std::ranges::distance(data));
}

} // namespace detail

/// The data of a ForEach and the functions that give an element's id and view. Ids and views are
/// made only when a container asks for them: a lazy container for the elements it shows, an
/// eager one for all. So the closures run after the body that made the ForEach has returned:
/// they must own what they use (capture by value), never refer to the body's locals.
template <class Data, class IdFn, class Content> class ForEachNode final : public ForEachNodeBase {
  public:
    ForEachNode(std::shared_ptr<const Data> data, IdFn id, Content content)
        : data_(std::move(data)), id_(std::move(id)), content_(std::move(content)) {}
    std::size_t count() const override { return detail::elementCount(*data_); }
    AnyHashable idAt(std::size_t index) const override {
        return AnyHashable(id_(detail::elementAt(*data_, index)));
    }
    View viewAt(std::size_t index) const override {
        View view = content_(detail::elementAt(*data_, index));
        return view;
    }
    /// The same data (shared, or a small value equal to it) under the same kind of id function.
    bool hasSameIdentities(const LazyViewSource& other) const override {
        const auto* same = dynamic_cast<const ForEachNode*>(&other);
        if (!same)
            return false;
        if (same->data_ == data_)
            return true;
        if constexpr (std::is_trivially_copyable_v<Data> && std::equality_comparable<Data>)
            return *same->data_ == *data_;
        return false;
    }

  private:
    std::shared_ptr<const Data> data_;
    IdFn id_;
    Content content_;
};

template <class T>
concept ForEachData = std::ranges::random_access_range<const T>;

/// One view per element of shared data, identified by `id(element)`. The data is not copied:
/// a rebuild that hands over the same data keeps every identity without asking for the ids.
template <class Data, class IdFn, class Content>
requires ForEachData<Data> && std::invocable<IdFn, std::ranges::range_reference_t<const Data>> &&
    std::invocable<Content, std::ranges::range_reference_t<const Data>>
        View ForEach(std::shared_ptr<const Data> data, IdFn id, Content content) {
    return View(std::make_shared<const ForEachNode<Data, IdFn, Content>>(std::move(data), std::move(id),
                                                                         std::move(content)));
}

/// One view per element, identified by `id(element)`; the ForEach keeps a copy of the data.
template <class Range, class IdFn, class Content>
requires ForEachData<std::remove_cvref_t<Range>> &&
    std::invocable<IdFn, std::ranges::range_reference_t<const std::remove_cvref_t<Range>>> &&
    std::invocable<Content, std::ranges::range_reference_t<const std::remove_cvref_t<Range>>>
        View ForEach(Range&& data, IdFn id, Content content) {
    using Data = std::remove_cvref_t<Range>;
    return ForEach(std::make_shared<const Data>(std::forward<Range>(data)), std::move(id),
                   std::move(content));
}

namespace detail {
template <class Data> auto identityFunction() {
    using T = std::ranges::range_value_t<Data>;
    if constexpr (Identifiable<T>)
        return [](const T& v) { return identityOf(v); };
    else
        return [](const T& v) { return AnyHashable(v); };
}
} // namespace detail

/// One view per element of identifiable data (its `id`), or of hashable values (themselves).
template <class Data, class Content>
requires ForEachData<Data> && std::invocable<Content, std::ranges::range_reference_t<const Data>>
    View ForEach(std::shared_ptr<const Data> data, Content content) {
    return ForEach(std::move(data), detail::identityFunction<Data>(), std::move(content));
}
template <class Range, class Content>
requires ForEachData<std::remove_cvref_t<Range>> &&
    std::invocable<Content, std::ranges::range_reference_t<const std::remove_cvref_t<Range>>>
        View ForEach(Range&& data, Content content) {
    using Data = std::remove_cvref_t<Range>;
    return ForEach(std::make_shared<const Data>(std::forward<Range>(data)), detail::identityFunction<Data>(),
                   std::move(content));
}

/// One view per integer of [from, to).
template <class Content>
requires std::invocable<Content, int> View ForEach(int from, int to, Content content) {
    return ForEach(
        std::make_shared<const detail::IntegerRange>(detail::IntegerRange{from, to}),
        [](int i) { return AnyHashable(i); }, std::move(content));
}

} // namespace ui
