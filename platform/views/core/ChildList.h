#pragma once
// Flattening a view list into children with identities and traits. Stacks, grids and the child
// enumeration (ChildViews) see a list (Group, ForEach, conditional content, EmptyView) as the
// children it holds: nested groups are spliced in, a ForEach gives one child per element, a
// conditional gives its present branch, EmptyView gives nothing.
#include "platform/views/core/View.h"

#include <cstdint>
#include <memory>
#include <typeindex>
#include <vector>

namespace ui {

/// The identity of a child within its parent: its structural position, its explicit id (a
/// ForEach element's id or an `.id(...)`), and its view type.
struct ChildKey {
    std::uint64_t structural = 0;
    AnyHashable explicitId;
    std::type_index type = typeid(void);
    friend bool operator==(const ChildKey& a, const ChildKey& b) {
        return a.structural == b.structural && a.type == b.type && a.explicitId == b.explicitId;
    }
    std::size_t hash() const {
        return structural ^ (explicitId.hash() * 0x9E3779B97F4A7C15ULL) ^ type.hash_code();
    }
};

/// A source of children built on demand (ForEach): lazy containers ask only for visible ones.
class LazyViewSource {
  public:
    virtual ~LazyViewSource() = default;
    virtual View viewAt(std::size_t index) const = 0;
};

struct FlatChild {
    View view; // empty until resolved, for a lazy child
    ChildKey key;
    TraitValues traits;
    std::shared_ptr<const LazyViewSource> source; // set for ForEach children
    std::size_t index = 0;
    bool resolved = true;

    /// The child's identity as the child enumeration reports it: its explicit id, or a value
    /// standing for its position.
    AnyHashable id() const;
    /// Builds the view of a lazy child (and reads its traits and explicit id); no-op otherwise.
    void resolve();
};

class ChildListBuilder {
  public:
    /// With `resolveLazy` false, ForEach children are left unbuilt (lazy containers).
    explicit ChildListBuilder(bool resolveLazy = true) : resolveLazy_(resolveLazy) {}

    /// Adds the children of `view` (spliced when it is a list).
    void addView(const View& view);
    /// Adds one non-list node at the current position.
    void addNode(const ViewNodeRef& node);
    /// Adds the list's i-th child under its own path step.
    void addNested(std::uint64_t step, const View& view);
    /// Adds the elements of a ForEach: ids known now, views built now or on demand.
    void addForEach(const std::shared_ptr<const LazyViewSource>& source, const std::vector<AnyHashable>& ids);

    std::vector<FlatChild> take() { return std::move(children_); }
    /// The children added so far, for list nodes that mark the children they add with traits.
    std::size_t size() const { return children_.size(); }
    FlatChild& childAt(std::size_t index) { return children_[index]; }

  private:
    std::uint64_t currentPath() const { return path_; }
    bool resolveLazy_;
    std::uint64_t path_ = 0xcbf29ce484222325ULL;
    std::uint64_t siblingIndex_ = 0;
    std::optional<AnyHashable> forEachId_;
    std::vector<FlatChild> children_;
};

/// The children of a view list, flattened. Lazy children are resolved unless `resolveLazy` is false.
std::vector<FlatChild> flattenChildren(const View& content, bool resolveLazy = true);
std::vector<FlatChild> flattenChildren(const ViewList& views, bool resolveLazy = true);

/// Reads the traits and the outermost explicit id of a view through its modifiers.
void readTraits(const View& view, TraitValues& traits, AnyHashable& explicitId);

} // namespace ui
