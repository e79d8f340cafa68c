#pragma once
// Runs a root View: builds it into Elements, lays it out for a size, draws it into a display
// list, and routes input to it. A window's hosting view owns one; tests use TestHost.
//
// Updates are coalesced: state writes, observable objects and events mark elements dirty and ask
// the scheduler for one update (by default posted to the main queue); `update()` runs it now.
#include "platform/views/animation/Animation.h"
#include "platform/views/core/Element.h"
#include "platform/views/core/View.h"
#include "platform/views/drawing/DisplayList.h"
#include "platform/views/drawing/TextEngine.h"
#include "platform/views/input/Input.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class PresentationHost;

class ViewHost {
  public:
    ViewHost();
    explicit ViewHost(View root);
    ~ViewHost();
    ViewHost(const ViewHost&) = delete;
    ViewHost& operator=(const ViewHost&) = delete;

    // ---- what and where ------------------------------------------------------------------------
    void setRoot(View root);
    const View& root() const { return root_; }
    void setSize(Size size);
    Size size() const { return size_; }
    void setSafeAreaInsets(EdgeInsets insets);
    EdgeInsets safeAreaInsets() const { return safeAreaInsets_; }
    void setDisplayScale(CGFloat scale);
    void setAppearsActive(bool active);
    /// Values the window layer puts into every view's environment (colour scheme and so on).
    void setBaseEnvironment(EnvironmentValues environment);
    EnvironmentValues rootEnvironment() const;

    // ---- updates -------------------------------------------------------------------------------
    /// How an update is requested; the default posts one to the main queue.
    void setUpdateScheduler(std::function<void()> requestUpdate);
    /// Asks for one update (coalesced until it runs).
    void setNeedsUpdate();
    bool needsUpdate() const {
        return updateRequested_ || rootChanged_ || !dirty_.empty() ||
               measurementGeneration_ != textMeasurementGeneration();
    }
    /// Build, layout and the after-layout actions, repeated while they dirty the tree (bounded).
    void update();
    void updateIfNeeded() {
        if (needsUpdate())
            update();
    }
    /// The drawing of the last update (drawn on first request after it).
    const DisplayList& displayList();
    bool needsDisplay() const { return needsDisplay_; }
    /// Asks for a new drawing without an update (a blinking caret).
    void setNeedsDisplay();
    /// Called after each update that changed something on screen.
    void setDisplayCallback(std::function<void()> callback) { displayCallback_ = std::move(callback); }

    /// The size the content wants for `proposal` (window sizing from content).
    Size sizeThatFits(ProposedSize proposal);

    Element* rootElement() const { return root_element_.get(); }

    // ---- input ---------------------------------------------------------------------------------
    /// Routes an event; true when a handler took it.
    bool sendPointerEvent(const PointerEvent& event);
    bool sendKeyEvent(const KeyEvent& event);
    /// Gives the input method's composition to the focused text input; false when none takes it.
    bool setMarkedText(const MarkedText& marked);
    /// The focused text input's caret in window coordinates; nothing when no text input has focus.
    std::optional<Rect> textInputCaretRect() const;
    /// The hit elements at a point, deepest first.
    std::vector<Element*> hitTest(Point point) const;
    /// Where the pointer was last seen over the content; nothing once it left.
    std::optional<Point> pointerLocation() const {
        return lastPointer_ ? std::optional<Point>(lastPointer_->location) : std::nullopt;
    }
    Element* focusedElement() const { return focused_.lock().get(); }
    /// Moves keyboard focus; after the next layout the scroll views around the new focus scroll
    /// the least that shows its focus ring, unless `reveal` is false (focus taken by a press: the
    /// content must not move under the pointer that presses it).
    void setFocusedElement(Element* element, bool reveal = true);
    /// Moves keyboard focus to the next (or previous) element that Tab stops at, in view order,
    /// wrapping around; true when there is one. Key-downs the focused views leave go here for
    /// Tab and Shift-Tab, then to the buttons' keyboard shortcuts (Return, Escape).
    bool moveKeyboardFocus(bool forward);
    /// Where Tab and Shift-Tab move the focus when the content is one part of a larger key view
    /// loop (a hosting view inside another): `move` is given the direction and says whether it
    /// moved the focus. Without one, Tab cycles within this content.
    void setKeyboardFocusMover(std::function<bool(bool forward)> move) { focusMover_ = std::move(move); }
    /// Told of each change of the focused element (null when the focus left this content).
    void setFocusObserver(std::function<void(Element*)> observer) { focusObserver_ = std::move(observer); }
    /// The elements Tab stops at, in view order. An element for which `holdsStops` is true (a
    /// hosted view with a content of its own) stands in the list for the stops inside it.
    std::vector<Element*> keyboardStops(const std::function<bool(Element&)>& holdsStops = {}) const;

    // ---- presentations -------------------------------------------------------------------------
    /// Who shows this tree's sheets (the window layer's hosting view); null when nobody does.
    void setPresentationHost(PresentationHost* host) { presentationHost_ = host; }
    PresentationHost* presentationHost() const { return presentationHost_; }

    // ---- for node implementations ---------------------------------------------------------------
    void markDirty(Element& element);
    /// Runs `action` after the current (or next) update's layout: appear, change and disappear
    /// actions, in the order queued.
    void enqueueAction(std::function<void()> action);
    /// Elements whose node wants `afterLayout` calls (preference and geometry observers).
    void addLayoutObserver(Element& element);
    /// For a container that found, while placing, that its size differs from what it answered
    /// (a lazy container that built new rows): its ancestors lay out again in another pass.
    void invalidateAfterLayout(Element& element);
    /// Rectangle of the whole window in window coordinates.
    Rect bounds() const { return {0, 0, size_.width, size_.height}; }
    /// The transaction of the running update (its animation, if a change was made in one).
    const Transaction& transaction() const { return transaction_; }
    /// Counts build-layout passes; `.animation(_, value:)` marks the pass its value changed in.
    std::uint64_t updateSerial() const { return updateSerial_; }
    /// Keeps the frame clock running (redrawing) until `endTime` (seconds, animationNow()).
    void animationStarted(double endTime);
    bool isAnimating() const;
    /// True while the layout phase runs (children built during layout don't dirty ancestors).
    bool isInLayout() const { return inLayout_; }
    bool isInUpdate() const { return inUpdate_; }

    struct Statistics {
        std::uint64_t updates = 0;
        std::uint64_t bodyEvaluations = 0;
        std::uint64_t elementsCreated = 0;
        std::uint64_t elementsDestroyed = 0;
    };
    Statistics& statistics() { return statistics_; }

  private:
    void buildPhase();
    void layoutPhase();
    void afterLayoutPhase();
    void runActions();
    void revealFocusedElement();
    /// Which hovered views hear of the pointer's location: all of them (the pointer moved), or
    /// only those it entered or that moved under it (the content moved, the pointer did not).
    enum class HoverReport { everyView, changedViews };
    void updateHover(const PointerEvent& event, const std::vector<Element*>& path, HoverReport report);
    std::vector<Element*> hoverCandidates(Point point) const;
    void notePointer(const PointerEvent& event);
    /// Hover at the last known pointer location against the current layout, as if the pointer
    /// had moved there: content that moves under a still pointer (a scroll, a layout change)
    /// takes the hover with it. Nothing while the pointer is outside or a press holds it.
    void refreshHover();

    View root_;
    ElementRef root_element_;
    Size size_{0, 0};
    EdgeInsets safeAreaInsets_;
    CGFloat displayScale_ = 1;
    bool appearsActive_ = true;
    EnvironmentValues baseEnvironment_;
    EnvironmentValues rootEnvironment_;
    bool rootChanged_ = true;
    bool environmentChanged_ = true;

    std::function<void()> requestUpdate_;
    std::shared_ptr<ViewHost*> alive_;
    bool updateRequested_ = false;
    /// The text measurement generation of the last update.
    unsigned measurementGeneration_ = 0;
    bool inUpdate_ = false;
    bool inLayout_ = false;
    Transaction transaction_;
    std::optional<Transaction> pendingTransaction_;
    std::uint64_t updateSerial_ = 0;
    double animationEnd_ = 0;
    bool frameScheduled_ = false;
    void scheduleFrame();
    std::vector<std::weak_ptr<Element>> dirty_;
    std::vector<std::function<void()>> actions_;
    std::vector<std::weak_ptr<Element>> layoutObservers_;
    std::vector<std::weak_ptr<Element>> invalidatedInLayout_;

    DisplayList displayList_;
    bool needsDisplay_ = true;
    std::function<void()> displayCallback_;

    std::weak_ptr<Element> captured_;
    struct HoveredView {
        std::weak_ptr<Element> element;
        Point origin; // the view's frame origin when last told where the pointer is
    };
    std::vector<HoveredView> hovered_;
    /// The last pointer event over the content (its location, modifiers, time).
    std::optional<PointerEvent> lastPointer_;
    std::weak_ptr<Element> focused_;
    /// The focus moved and is not yet scrolled into view.
    bool revealsFocus_ = false;
    PresentationHost* presentationHost_ = nullptr;
    std::function<bool(bool)> focusMover_;
    std::function<void(Element*)> focusObserver_;
    Statistics statistics_;
};

} // namespace ui
