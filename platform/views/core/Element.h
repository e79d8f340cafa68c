#pragma once
// The live view tree. One `Element` stands for one view at one identity; it survives rebuilds as
// long as a view of the same type keeps the same identity, and it holds everything that must
// persist: state of composites, layout caches, the frame, input handlers, scroll offsets.
//
// Pipeline of one update (ViewHost::update), all on the main thread:
//   build   - dirty composites re-evaluate their bodies; each element reconciles its children
//             with the new description by identity (ChildKey); unchanged subtrees are skipped;
//   layout  - sizes by proposal (cached per element until something below changes), then frames
//             in window coordinates; lazy containers and geometry readers build children here;
//   after   - preference observers, geometry observers, onAppear/onChange/onDisappear actions;
//   draw    - a display list of the visible elements.
// Writes to state only mark elements dirty and schedule the next update.
#include "platform/views/core/ChildList.h"
#include "platform/views/core/View.h"
#include "platform/views/drawing/DisplayList.h"

#include <array>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace ui {

class ViewHost;
class InputHandler;
class Element;
using ElementRef = std::shared_ptr<Element>;

/// Where drawing commands go, with the element being drawn.
class DrawContext {
  public:
    explicit DrawContext(DisplayList& list) : list_(list) {}
    /// Draws into `list`, and what goes above everything into `above` (drawn after `list`).
    DrawContext(DisplayList& list, DisplayList& above) : list_(list), above_(&above) {}
    /// Draws into `list` for the element `outer` is drawing, with its environment and visible rect.
    /// It has no layer above: what would go there is drawn in place.
    DrawContext(DisplayList& list, const DrawContext& outer)
        : visibleRect(outer.visibleRect), list_(list), current_(outer.current_) {}
    void add(dl::Command command) { list_.add(std::move(command)); }
    /// Draws `command` where it would be drawn now (the transforms in force), but above the whole
    /// drawing and outside the clips in force, kept only within `visibleRect` grown by `margin`:
    /// the layer the platform draws focus rings in.
    void addAbove(dl::Command command, CGFloat margin);
    DisplayList& list() { return list_; }
    /// The element being drawn and its environment.
    const Element& element() const { return *current_; }
    const EnvironmentValues& environment() const;
    /// Window-coordinate rectangle outside of which elements need not draw.
    Rect visibleRect{-1e9, -1e9, 2e9, 2e9};

  private:
    friend class Element;
    DisplayList& list_;
    DisplayList* above_ = nullptr;
    const Element* current_ = nullptr;
};

class Element : public std::enable_shared_from_this<Element> {
  public:
    Element(ViewHost* host, Element* parent, ChildKey key);
    ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // ---- what it shows ------------------------------------------------------------------------
    const ViewNode& node() const { return *node_; }
    const ViewNodeRef& nodeRef() const { return node_; }
    /// During build: the node shown before this update (null when the element is new).
    const ViewNodeRef& previousNode() const { return previous_; }
    Element* parent() const { return parent_; }
    ViewHost* host() const { return host_; }
    const ChildKey& key() const { return key_; }
    const EnvironmentValues& environment() const { return environment_; }
    const TraitValues& traits() const { return traits_; }
    const std::vector<ElementRef>& children() const { return children_; }
    Element* child(std::size_t index = 0) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    std::size_t depth() const { return depth_; }
    bool isMounted() const { return mounted_; }

    // ---- build (for node implementations) -----------------------------------------------------
    /// Shows `node` in `environment`; runs the node's build when anything differs.
    void update(const ViewNodeRef& node, const EnvironmentValues& environment, TraitValues traits = {});
    /// Re-runs the build of the current node (after a state change).
    void rebuild();
    /// Makes `view` the only child, keeping the existing child when its identity matches.
    void reconcileChild(const View& view, const EnvironmentValues& environment);
    /// Makes `children` the children, matching existing ones by identity.
    void reconcileChildren(std::vector<FlatChild> children, const EnvironmentValues& environment);
    void reconcileChildren(const ViewList& views, const EnvironmentValues& environment);
    /// Builds (or updates) the child for one flat child among a lazily built set; the caller
    /// keeps the returned element in `children()` order via `setChildren`.
    ElementRef makeOrUpdateChild(ElementRef existing, FlatChild child, const EnvironmentValues& environment);
    /// Replaces the children list (lazy containers); removed ones are unmounted unless they are
    /// in `parked` (built children kept alive, with their state, while they do not show).
    void setChildren(std::vector<ElementRef> children, const std::vector<ElementRef>& parked = {});
    /// Unmounts a child that is no longer in the children list (a parked one that went away).
    void discardChild(const ElementRef& child) { retire(child); }
    /// Unmounts at once a child kept aside (parked) that does not show: no removal transition.
    void releaseParkedChild(const ElementRef& child) { child->unmount(); }
    void removeAllChildren();

    /// Marks this composite for re-evaluation and schedules an update.
    void setNeedsRebuild();
    bool needsRebuild() const { return needsRebuild_; }
    /// Drops cached sizes here and above, and schedules an update.
    void setNeedsLayout();
    void invalidateLayout();

    // ---- layout -------------------------------------------------------------------------------
    Size sizeThatFits(ProposedSize proposal);
    /// Where `guide` lies in the element's own coordinates at the size it answers `proposal`
    /// with: the value the view sets, else the guide's default for that size.
    CGFloat alignmentGuide(ProposedSize proposal, AlignmentGuide guide);
    /// The value of `guide` the view or its content sets (see `ViewNode::explicitAlignment`),
    /// kept with the sizes until the layout changes.
    std::optional<CGFloat> explicitAlignment(ProposedSize proposal, AlignmentGuide guide);
    /// Places the element (window coordinates); skipped when nothing changed.
    void place(Rect bounds);
    const Rect& frame() const { return frame_; }
    /// The proposal this element was last asked with that gave `size`, so placing lays it out
    /// exactly as it was measured (an unspecified axis stays unspecified); else `size` itself.
    ProposedSize placementProposal(Size size) const;
    /// The frame as drawn now: the frame, or where an animated move or resize has got to.
    Rect presentedFrame() const;
    CGFloat layoutPriority() const { return node_->layoutPriority(*this); }
    /// Whether the view is a Spacer (seen through modifiers and composites).
    bool isSpacer() const;
    /// Whether the view shows nothing at all: an EmptyView, an empty list, or a composite or
    /// modifier around one. Containers leave such children out (no spacing around them).
    bool isEmpty() const;
    /// The part of the window where this element can show: the window intersected with every
    /// clipping ancestor's frame.
    Rect visibleRect() const;
    /// Window-coordinate safe rectangle for this element's subtree.
    const Rect& safeRect() const { return safeRect_; }
    void setSafeRect(const Rect& r) { safeRect_ = r; }
    /// Sets the frame of an element that its container looked through instead of placing.
    void adoptFrame(const Rect& r) { frame_ = r; }

    // ---- drawing and input --------------------------------------------------------------------
    void draw(DrawContext& dc) const;
    void drawChildren(DrawContext& dc) const;
    /// Appends the hit elements from the deepest outward; true when something was hit.
    bool hitTest(Point point, std::vector<Element*>& path) const;
    InputHandler* handler() const { return handler_.get(); }
    const std::shared_ptr<InputHandler>& handlerRef() const { return handler_; }

    // ---- per-element data of the node (composite state, scroll offset, ...) --------------------
    /// One value per type, created on first use and kept while the element lives.
    template <class T> T& data() {
        if (T* existing = findData<T>())
            return *existing;
        auto created = std::make_shared<T>();
        T& result = *created;
        data_.emplace_back(&dataTag<T>, std::move(created));
        return result;
    }
    template <class T> T* findData() const {
        for (const auto& [type, value] : data_)
            if (type == &dataTag<T>)
                return static_cast<T*>(value.get());
        return nullptr;
    }

    /// An indented outline of the subtree, for test failures.
    std::string debugDescription(int indent = 0) const;
    /// The commands the subtree added in the last draw: [first, last).
    std::pair<std::size_t, std::size_t> drawnCommands() const { return drawRange_; }

  private:
    friend class ViewHost;
    void unmount();
    /// Unmounts a child; one that leaves with a transition is kept for drawing until it ends.
    void retire(const ElementRef& child);
    void noteFrameChange(const Rect& from, const Rect& to);
    /// Forgets sizes and placement made from text measurements that have since been corrected.
    void dropStaleMeasurements();
    /// Empties the caches of sizes and guides when the layout changed since they were made.
    void validateLayoutCaches();
    ElementRef takeMatching(std::vector<ElementRef>& old, std::size_t hint, const ChildKey& key);

    ViewHost* host_;
    Element* parent_;
    ChildKey key_;
    std::size_t depth_ = 0;
    ViewNodeRef node_;
    ViewNodeRef previous_;
    EnvironmentValues environment_;
    TraitValues traits_;
    std::vector<ElementRef> children_;
    /// One address per type of data: comparing two differs from comparing `type_index`es, whose
    /// names are compared character by character whenever the types differ.
    template <class T> static inline const char dataTag = 0;
    std::vector<std::pair<const void*, std::shared_ptr<void>>> data_;
    std::shared_ptr<InputHandler> handler_;

    bool mounted_ = true;
    bool needsRebuild_ = false;
    bool layoutValid_ = false;
    bool needsPlacement_ = true;
    /// The text measurement generation the cached sizes and placement were made in.
    unsigned measurementGeneration_ = 0;
    std::array<std::pair<ProposedSize, Size>, 8> sizeCache_{};
    std::size_t sizeCacheCount_ = 0, sizeCacheNext_ = 0;
    std::pair<ProposedSize, Size> lastAnswer_{};
    struct GuideAnswer {
        ProposedSize proposal;
        AlignmentGuide guide;
        std::optional<CGFloat> value;
    };
    /// Guides asked since the layout last changed (most elements are never asked: empty).
    std::vector<GuideAnswer> guideCache_;
    Rect frame_;
    Rect safeRect_{-1e9, -1e9, 2e9, 2e9};
    bool placed_ = false;
    mutable std::pair<std::size_t, std::size_t> drawRange_{0, 0};
    struct Departing {
        ElementRef element;
        double until;
    };
    mutable std::vector<Departing> departing_;
};

} // namespace ui
