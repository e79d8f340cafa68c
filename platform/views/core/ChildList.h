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

/// A source of children made on demand (ForEach): its elements' ids and views are asked for by
/// index, so a lazy container asks only for the ones it shows, and eager containers for all.
class LazyViewSource {
  public:
    virtual ~LazyViewSource() = default;
    virtual std::size_t count() const = 0;
    virtual AnyHashable idAt(std::size_t index) const = 0;
    virtual View viewAt(std::size_t index) const = 0;
    /// Whether `other` has the same ids at every index, known without asking for them (the same
    /// data); false when that would take comparing the ids.
    virtual bool hasSameIdentities(const LazyViewSource&) const { return false; }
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

/// Consecutive children of a lazy container's list: one static child, or the elements of one
/// ForEach, whose ids and views are asked for by index.
struct ChildRun {
    std::size_t start = 0; // the index of the first child in the whole list
    std::size_t count = 1;
    std::shared_ptr<const LazyViewSource> source; // null for a static child
    std::uint64_t structural = 0;                 // a ForEach element's structural identity
    std::size_t single = 0;                       // a static child's place among the singles

    /// The ForEach element `offset` of the run, unresolved.
    FlatChild element(std::size_t offset) const;
};

class ChildListBuilder {
  public:
    /// With `resolveLazy` false, ForEach children are left unbuilt.
    explicit ChildListBuilder(bool resolveLazy = true) : mode_(resolveLazy ? Mode::resolved : Mode::unresolved) {}

    /// Adds the children of `view` (spliced when it is a list).
    void addView(const View& view);
    /// Adds one non-list node at the current position.
    void addNode(const ViewNodeRef& node);
    /// Adds the list's i-th child under its own path step.
    void addNested(std::uint64_t step, const View& view);
    /// Adds the elements of a ForEach: views made now, or on demand (unresolved children, or
    /// one run of them for a lazy container).
    void addForEach(const std::shared_ptr<const LazyViewSource>& source);

    std::vector<FlatChild> take() { return std::move(children_); }
    /// The children added so far, for list nodes that mark the children they add with traits
    /// (a lazy container's runs are then taken apart into single children).
    std::size_t size();
    FlatChild& childAt(std::size_t index);

  private:
    friend class LazyChildList;
    using Run = ChildRun;
    enum class Mode { resolved, unresolved, runs };
    explicit ChildListBuilder(Mode mode) : mode_(mode) {}
    void splitRuns();

    Mode mode_;
    std::uint64_t path_ = 0xcbf29ce484222325ULL;
    std::uint64_t siblingIndex_ = 0;
    std::optional<AnyHashable> forEachId_;
    std::vector<FlatChild> children_;
    std::vector<Run> runs_; // runs mode: the children in order, with `children_` holding the singles
    std::size_t runsSize_ = 0;
};

/// The children of a view list, flattened. Lazy children are resolved unless `resolveLazy` is false.
std::vector<FlatChild> flattenChildren(const View& content, bool resolveLazy = true);
std::vector<FlatChild> flattenChildren(const ViewList& views, bool resolveLazy = true);

/// The children of a view list as a lazy container sees them: the elements of a ForEach stay
/// unmade, their ids and views asked for only at the indices the container builds, so making
/// the list costs the same for ten elements as for ten thousand.
class LazyChildList {
  public:
    LazyChildList() = default;
    explicit LazyChildList(const View& content);

    std::size_t size() const { return size_; }
    /// The child at `index`, unresolved when it is a ForEach element (`resolve()` makes its view).
    FlatChild child(std::size_t index) const;
    /// Its identity (asks a ForEach for that element's id only).
    ChildKey key(std::size_t index) const;
    /// Whether every index holds the same identity as in `other`, known without asking for ids:
    /// the same static children, and ForEach runs over the same data in the same places.
    bool hasSameIdentities(const LazyChildList& other) const;

  private:
    using Run = ChildRun;
    const Run& runAt(std::size_t index) const;
    std::vector<Run> runs_;
    std::vector<FlatChild> singles_;
    std::size_t size_ = 0;
};

/// Reads the traits and the outermost explicit id of a view through its modifiers.
void readTraits(const View& view, TraitValues& traits, AnyHashable& explicitId);

} // namespace ui
