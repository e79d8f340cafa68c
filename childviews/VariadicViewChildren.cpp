/*
 * Wraps a content's flattened children in a shared, immutable list and exposes an index window
 * [start_, end_) over it, with collection-style operations that abort with a message on any index
 * outside that window. Slicing shares the same list and narrows only the window, so indices stay
 * absolute: slice [2, 5) of a ten-child list is addressed with 2, 3 and 4. Subscripting wraps one
 * child in an Element, which as a view reapplies its written traits and tags the result with the
 * child's identity. Shown as a view, the collection becomes a list node feeding each Element to
 * the parent's list under its own id.
 */
#include "childviews/VariadicViewChildren.h"

#include "platform/views/core/Group.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Prints the operation, the bad index and the window to stderr, then aborts; it never returns, so
// callers need no fallback value.
[[noreturn]] void indexOutOfBounds(const char* operation, VariadicViewChildren::Index index,
                                   VariadicViewChildren::Index start, VariadicViewChildren::Index end) {
    std::fprintf(stderr, "VariadicViewChildren: %s: index %td is out of bounds %td..<%td\n", operation, index,
                 start, end);
    std::abort();
}

/// Shows a run of children in order, each under its own identity.
class ChildrenListNode final : public ui::ListNode, public ui::LazyViewSource {
  public:
    explicit ChildrenListNode(std::vector<VariadicViewChildren::Element> children)
        : children_(std::move(children)) {}
    void flatten(const ui::ViewNodeRef& self, ui::ChildListBuilder& out) const override {
        // Passes this node itself as the lazy source, so the parent list gets one entry per stored
        // child through count, idAt and viewAt.
        out.addForEach(std::static_pointer_cast<const ChildrenListNode>(self));
    }
    std::size_t count() const override { return children_.size(); }
    ui::AnyHashable idAt(std::size_t index) const override { return children_[index].id(); }
    ui::View viewAt(std::size_t index) const override { return children_[index]; }
    std::string debugName() const override { return "VariadicViewChildren"; }

  private:
    std::vector<VariadicViewChildren::Element> children_;
};

} // namespace

// ---- Element -----------------------------------------------------------------------------------

VariadicViewChildren::Element::Element(ui::FlatChild child) : ViewModifiers(&make), child_(std::move(child)) {
    // Resolved before id() and make() read its key and view.
    child_.resolve();
}

ui::AnyHashable VariadicViewChildren::Element::id() const {
    // An explicit id wins; otherwise the structural key is wrapped so it can serve as the child's
    // identity.
    if (child_.key.explicitId.hasValue())
        return child_.key.explicitId;
    return StructuralChildIdentity{child_.key.structural};
}

ui::View VariadicViewChildren::Element::make(const ui::ViewModifiers& self) {
    const auto& element = static_cast<const Element&>(self);
    ui::View view = element.child_.view;
    // Traits are applied in the order they were written, each wrapping the previous result.
    for (const auto& writeTrait : element.writtenTraits_)
        view = writeTrait(view);
    return view.id(element.id());
}

// ---- the collection ----------------------------------------------------------------------------

VariadicViewChildren::VariadicViewChildren(const ui::View& content)
    : VariadicViewChildren(ui::flattenChildren(content, true)) {}

VariadicViewChildren::VariadicViewChildren(std::vector<ui::FlatChild> children) : ViewModifiers(&make) {
    for (auto& child : children)
        child.resolve();
    // The window starts as the whole list, ending at its size; start_ keeps its member default.
    end_ = static_cast<Index>(children.size());
    list_ = std::make_shared<const std::vector<ui::FlatChild>>(std::move(children));
}

VariadicViewChildren::VariadicViewChildren(std::shared_ptr<const std::vector<ui::FlatChild>> list,
                                           Index start, Index end)
    : ViewModifiers(&make), list_(std::move(list)), start_(start), end_(end) {}

void VariadicViewChildren::checkWithinBounds(Index i, const char* operation) const {
    // end_ itself passes because it is a valid boundary, such as a slice upper bound or a
    // past-the-end result, whereas subscripting rejects it.
    if (i < start_ || i > end_)
        indexOutOfBounds(operation, i, start_, end_);
}

VariadicViewChildren::Element VariadicViewChildren::operator[](Index position) const {
    if (position < start_ || position >= end_)
        indexOutOfBounds("subscript", position, start_, end_);
    return Element((*list_)[static_cast<std::size_t>(position)]);
}

VariadicViewChildren VariadicViewChildren::operator[](std::pair<Index, Index> bounds) const {
    const auto [lower, upper] = bounds;
    checkWithinBounds(lower, "slice lower bound");
    checkWithinBounds(upper, "slice upper bound");
    // Equal bounds are allowed and give an empty slice, e.g. [end_, end_).
    if (lower > upper)
        indexOutOfBounds("slice with lower bound above upper bound", lower, start_, end_);
    return VariadicViewChildren(list_, lower, upper);
}

VariadicViewChildren::Index VariadicViewChildren::indexAfter(Index i) const {
    if (i < start_ || i >= end_)
        indexOutOfBounds("index after", i, start_, end_);
    return i + 1;
}

VariadicViewChildren::Index VariadicViewChildren::indexBefore(Index i) const {
    // Window [0, 3): indexBefore(3) gives 2, while indexBefore(0) aborts because -1 is below
    // start_.
    if (i - 1 < start_ || i - 1 >= end_)
        indexOutOfBounds("index before", i, start_, end_);
    return i - 1;
}

VariadicViewChildren::Index VariadicViewChildren::index(Index i, Index offsetBy) const {
    checkWithinBounds(i, "index offset from");
    checkWithinBounds(i + offsetBy, "index offset to");
    return i + offsetBy;
}

std::optional<VariadicViewChildren::Index> VariadicViewChildren::index(Index i, Index offsetBy,
                                                                       Index limitedBy) const {
    checkWithinBounds(i, "index offset from");
    checkWithinBounds(limitedBy, "index offset limit");
    const Index toLimit = limitedBy - i;
    // Nullopt when the limit lies strictly between i and the target. Forward: i=2, offsetBy=3,
    // limitedBy=4 gives toLimit=2 < 3, so nullopt; offsetBy=2 reaches 4 and returns it. Backward:
    // i=5, offsetBy=-3, limitedBy=3 gives -2 > -3, so nullopt. With offsetBy=0 the test can never
    // hold.
    const bool passesLimit =
        offsetBy >= 1 ? (toLimit >= 0 && toLimit < offsetBy) : (toLimit > offsetBy && toLimit <= 0);
    if (passesLimit)
        return std::nullopt;
    checkWithinBounds(i + offsetBy, "index offset to");
    return i + offsetBy;
}

VariadicViewChildren::Index VariadicViewChildren::distance(Index from, Index to) const {
    checkWithinBounds(from, "distance from");
    checkWithinBounds(to, "distance to");
    return to - from;
}

std::vector<VariadicViewChildren::Element> VariadicViewChildren::toArray() const {
    std::vector<Element> elements;
    // Copies each child of the window, in order, as an Element.
    elements.reserve(static_cast<std::size_t>(count()));
    for (Index i = start_; i < end_; ++i)
        elements.push_back((*this)[i]);
    return elements;
}

ui::View VariadicViewChildren::make(const ui::ViewModifiers& self) {
    return ui::View::make<ChildrenListNode>(static_cast<const VariadicViewChildren&>(self).toArray());
}
