/*
 * Flattens view lists into children keyed by structural position, explicit id and type, built
 * either at once or on demand. ChildListBuilder walks a view and splices list nodes through their
 * flatten hook. It records each leaf with a key mixed from the current path and sibling index.
 * addNested and addForEach save the path, the index and the ForEach id, then restore them after
 * adding their children. In runs mode a ForEach becomes one ChildRun spanning all its elements.
 * LazyChildList keeps those runs, finds an index by binary search over run starts, and asks a
 * source only for that index.
 */
#include "platform/views/core/ChildList.h"

#include <algorithm>

namespace ui {
namespace {
// Folds v into h. Each result depends on the whole of h, so a key reflects the full chain of path
// steps, not just the last one.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    return h * 1099511628211ULL;
}
} // namespace

// Walks from the outer node inward through wrappedContent until a node wraps nothing, gathering
// traits from every node. The first explicit id met, the outermost, is kept, and an id already in
// explicitId is never replaced.
void readTraits(const View& view, TraitValues& traits, AnyHashable& explicitId) {
    for (const ViewNode* node = &view.node(); node;) {
        node->addTraits(traits);
        if (!explicitId.hasValue())
            if (const AnyHashable* id = node->explicitId())
                explicitId = *id;
        const View* content = node->wrappedContent();
        node = content ? &content->node() : nullptr;
    }
}

// Without an explicit id the structural hash stands in, stored as an int64 like any integer id.
AnyHashable FlatChild::id() const {
    if (key.explicitId.hasValue())
        return key.explicitId;
    return AnyHashable(static_cast<std::int64_t>(key.structural));
}

// Builds a lazy child's view on its first call and does nothing on later calls. The view's own
// explicit id is read into a local and dropped, so the key keeps the id from idAt.
void FlatChild::resolve() {
    if (resolved)
        return;
    view = source->viewAt(index);
    AnyHashable innerId;
    readTraits(view, traits, innerId);
    key.type = view.viewType();
    resolved = true;
}

// A list node calls back into this builder for each of its children, so nested lists splice in at
// any depth.
void ChildListBuilder::addView(const View& view) {
    const ViewNode& node = view.node();
    if (node.isList())
        node.flatten(view.nodeRef(), *this);
    else
        addNode(view.nodeRef());
}

void ChildListBuilder::addNode(const ViewNodeRef& node) {
    FlatChild child;
    child.view = View(node);
    AnyHashable peeledId;
    readTraits(child.view, child.traits, peeledId);
    // The sibling index advances once per leaf: the third leaf at a path gets mix(path, 2).
    child.key.structural = mix(path_, siblingIndex_++);
    // Inside a resolved ForEach, the element's id replaces any .id(...) found on the view.
    child.key.explicitId = forEachId_ ? *forEachId_ : peeledId;
    child.key.type = node->viewType();
    children_.push_back(std::move(child));
    // In runs mode each static child is a run of one that points at its slot in children_.
    if (mode_ == Mode::runs)
        runs_.push_back({.start = runsSize_++, .single = children_.size() - 1});
}

// The step is offset by one before mixing. Path and sibling index are restored afterwards, so the
// following siblings keep counting where they were.
void ChildListBuilder::addNested(std::uint64_t step, const View& view) {
    const auto savedPath = path_;
    const auto savedIndex = siblingIndex_;
    path_ = mix(path_, step + 1);
    siblingIndex_ = 0;
    addView(view);
    path_ = savedPath;
    siblingIndex_ = savedIndex;
}

FlatChild ChildRun::element(std::size_t offset) const {
    FlatChild child;
    child.key.structural = structural;
    child.key.explicitId = source->idAt(offset);
    child.source = source;
    child.index = offset;
    child.resolved = false;
    return child;
}

void ChildListBuilder::addForEach(const std::shared_ptr<const LazyViewSource>& source) {
    const auto savedPath = path_;
    const auto savedIndex = siblingIndex_;
    const auto savedId = forEachId_;
    // The ForEach's path is mixed from the current sibling index. An element's structural key is
    // then mix(forEachPath, 0).
    const auto forEachPath = mix(path_, 0xF0E4C8ULL + siblingIndex_++);
    const std::size_t count = source->count();
    // Runs mode records the whole ForEach as one run without asking for any element. An empty
    // ForEach adds no run and leaves the size unchanged.
    if (mode_ == Mode::runs) {
        if (count > 0)
            runs_.push_back({.start = runsSize_, .count = count, .source = source, .structural = mix(forEachPath, 0)});
        runsSize_ += count;
        return;
    }
    const ChildRun run{.count = count, .source = source, .structural = mix(forEachPath, 0)};
    for (std::size_t i = 0; i < count; ++i) {
        // Each element restarts at index 0 under forEachPath. A one-view element therefore gets
        // mix(forEachPath, 0), the same structural key as the unresolved form.
        if (mode_ == Mode::resolved) {
            path_ = forEachPath;
            siblingIndex_ = 0;
            forEachId_ = source->idAt(i);
            addView(source->viewAt(i));
        } else {
            children_.push_back(run.element(i));
        }
    }
    path_ = savedPath;
    siblingIndex_ = savedIndex;
    forEachId_ = savedId;
}

// In runs mode the count includes every ForEach element, not only the runs.
std::size_t ChildListBuilder::size() {
    return mode_ == Mode::runs ? runsSize_ : children_.size();
}

// Runs are split first, so that index maps straight into children_.
FlatChild& ChildListBuilder::childAt(std::size_t index) {
    if (mode_ == Mode::runs)
        splitRuns();
    return children_[index];
}

// When every run is static, children_ already lines up with the runs. Otherwise each ForEach run
// is expanded into unresolved elements, static children are moved into order, and the runs are
// rebuilt as runs of one.
void ChildListBuilder::splitRuns() {
    if (std::none_of(runs_.begin(), runs_.end(), [](const ChildRun& run) { return run.source != nullptr; }))
        return;
    std::vector<FlatChild> children;
    children.reserve(runsSize_);
    for (const ChildRun& run : runs_) {
        if (!run.source) {
            children.push_back(std::move(children_[run.single]));
            continue;
        }
        for (std::size_t i = 0; i < run.count; ++i)
            children.push_back(run.element(i));
    }
    children_ = std::move(children);
    runs_.clear();
    for (std::size_t i = 0; i < children_.size(); ++i)
        runs_.push_back({.start = i, .single = i});
}

std::vector<FlatChild> flattenChildren(const View& content, bool resolveLazy) {
    ChildListBuilder builder(resolveLazy);
    builder.addView(content);
    return builder.take();
}

// Each view in the list gets its own path step i, so equal views at different positions get
// different keys.
std::vector<FlatChild> flattenChildren(const ViewList& views, bool resolveLazy) {
    ChildListBuilder builder(resolveLazy);
    for (std::size_t i = 0; i < views.size(); ++i)
        builder.addNested(i, views[i]);
    return builder.take();
}

} // namespace ui

namespace ui {

// Takes over the builder's runs, its static children and its total count.
LazyChildList::LazyChildList(const View& content) {
    ChildListBuilder builder(ChildListBuilder::Mode::runs);
    builder.addView(content);
    runs_ = std::move(builder.runs_);
    singles_ = std::move(builder.children_);
    size_ = builder.runsSize_;
}

// upper_bound finds the first run starting after index, and the run before it holds index. With
// runs starting at 0, 1 and 101, index 50 falls in the run at 1 as element 49.
const ChildRun& LazyChildList::runAt(std::size_t index) const {
    auto after = std::upper_bound(runs_.begin(), runs_.end(), index,
                                  [](std::size_t i, const ChildRun& run) { return i < run.start; });
    return *std::prev(after);
}

FlatChild LazyChildList::child(std::size_t index) const {
    const ChildRun& run = runAt(index);
    return run.source ? run.element(index - run.start) : singles_[run.single];
}

ChildKey LazyChildList::key(std::size_t index) const {
    const ChildRun& run = runAt(index);
    if (!run.source)
        return singles_[run.single].key;
    // The type stays void here, as it does in an unresolved element.
    return {.structural = run.structural, .explicitId = run.source->idAt(index - run.start)};
}

// The runs must line up in start, count and kind. Static children compare by their whole key.
// ForEach runs compare by structural key, then by the same source or the source's own check.
bool LazyChildList::hasSameIdentities(const LazyChildList& other) const {
    if (size_ != other.size_ || runs_.size() != other.runs_.size())
        return false;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const ChildRun &a = runs_[i], &b = other.runs_[i];
        if (a.start != b.start || a.count != b.count || !a.source != !b.source)
            return false;
        if (!a.source && !(singles_[a.single].key == other.singles_[b.single].key))
            return false;
        if (a.source && (a.structural != b.structural ||
                         (a.source != b.source && !a.source->hasSameIdentities(*b.source))))
            return false;
    }
    return true;
}

} // namespace ui
