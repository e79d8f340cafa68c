#pragma once
// The platform view tree: every hosting view, every view behind a hosted representable and
// every scroll and table view is a `PlatformView`, so the tree can be searched and walked.
//
// Coordinates follow the platform. A view's frame is in its superview's coordinate system,
// its bounds in its own. A view is not flipped by default: its origin is at the bottom left
// and y grows upwards; a flipped view (hosting views, clip views, table views) has its
// origin at the top left. The content view's frame is in the window's base coordinate
// system (origin at the bottom left of the window). `convert` with a null view converts
// to or from window base coordinates.
#include "platform/appkit/events/Responder.h"
#include "platform/views/core/Geometry.h"
#include "platform/views/drawing/DisplayList.h"

#include <memory>
#include <string>
#include <vector>

namespace appkit {

using ui::CGFloat;
using ui::Point;
using ui::Rect;
using ui::Size;

class Window;
class ViewController;
class GestureRecognizer;

/// How a view follows its superview's size changes, with the platform's bit values.
struct AutoresizingMask {
    unsigned rawValue = 0;
    static constexpr AutoresizingMask none() { return {0}; }
    static constexpr AutoresizingMask minXMargin() { return {1}; }
    static constexpr AutoresizingMask width() { return {2}; }
    static constexpr AutoresizingMask maxXMargin() { return {4}; }
    static constexpr AutoresizingMask minYMargin() { return {8}; }
    static constexpr AutoresizingMask height() { return {16}; }
    static constexpr AutoresizingMask maxYMargin() { return {32}; }
    constexpr bool contains(AutoresizingMask m) const {
        return (rawValue & m.rawValue) == m.rawValue && m.rawValue;
    }
    constexpr AutoresizingMask operator|(AutoresizingMask m) const { return {rawValue | m.rawValue}; }
    friend constexpr bool operator==(AutoresizingMask, AutoresizingMask) = default;
};

enum class WindowOrderingMode { below = -1, out = 0, above = 1 };

class PlatformView : public Responder {
  public:
    inline static const std::string frameDidChangeNotification = "NSViewFrameDidChangeNotification";
    inline static const std::string boundsDidChangeNotification = "NSViewBoundsDidChangeNotification";

    PlatformView();
    explicit PlatformView(Rect frame);
    ~PlatformView() override;

    // Tree.
    PlatformView* superview() const { return superview_; }
    const std::vector<std::shared_ptr<PlatformView>>& subviews() const { return subviews_; }
    /// Adds `view` in front of the other subviews, taking it out of its former superview.
    void addSubview(std::shared_ptr<PlatformView> view);
    /// Adds `view` just above or below `relativeTo` (in front of or behind all when null).
    void addSubview(std::shared_ptr<PlatformView> view, WindowOrderingMode place,
                    const PlatformView* relativeTo);
    void insertSubview(std::shared_ptr<PlatformView> view, std::size_t index);
    void setSubviews(std::vector<std::shared_ptr<PlatformView>> views);
    void removeFromSuperview();
    /// True when this view is `other` or lies below it.
    bool isDescendantOf(const PlatformView* other) const;
    /// The closest view that both this view and `other` descend from.
    PlatformView* ancestorSharedWith(const PlatformView* other) const;
    std::shared_ptr<PlatformView> sharedView() { return sharedAs<PlatformView>(); }

    Window* window() const { return window_; }
    /// The controller whose view this is, if any.
    ViewController* viewController() const { return viewController_; }

    // Geometry.
    Rect frame() const { return frame_; }
    void setFrame(Rect frame);
    void setFrameOrigin(Point origin) { setFrame({origin, frame_.size}); }
    void setFrameSize(Size size) { setFrame({frame_.origin, size}); }
    Rect bounds() const { return {boundsOrigin_, frame_.size}; }
    /// Moves the visible part of the content (scrolling); the size follows the frame.
    virtual void setBoundsOrigin(Point origin);
    virtual bool isFlipped() const { return false; }
    AutoresizingMask autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(AutoresizingMask mask) { autoresizingMask_ = mask; }

    Point convertPointFromView(Point point, const PlatformView* view) const;
    Point convertPointToView(Point point, const PlatformView* view) const;
    Rect convertRectFromView(Rect rect, const PlatformView* view) const;
    Rect convertRectToView(Rect rect, const PlatformView* view) const;
    /// The view's bounds in the window's top-left coordinates (as display lists use).
    Rect frameInWindowTopLeft() const;

    // State.
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool isHiddenOrHasHiddenAncestor() const;
    double alphaValue() const { return alpha_; }
    void setAlphaValue(double alpha);
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool wantsLayer() const { return wantsLayer_; }
    void setWantsLayer(bool wants) { wantsLayer_ = wants; }
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizing_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool on) { translatesAutoresizing_ = on; }
    bool postsFrameChangedNotifications() const { return postsFrameChanges_; }
    void setPostsFrameChangedNotifications(bool on) { postsFrameChanges_ = on; }
    bool postsBoundsChangedNotifications() const { return postsBoundsChanges_; }
    void setPostsBoundsChangedNotifications(bool on) { postsBoundsChanges_ = on; }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }

    // Sizing and layout.
    /// The smallest size that fits the content; zero for a plain view.
    virtual Size fittingSize() const { return {}; }
    bool needsLayout() const { return needsLayout_; }
    void setNeedsLayout(bool needs);
    /// Lays out this view and then its subviews, where marked.
    void layoutSubtreeIfNeeded();
    virtual void layout() {}

    // Drawing.
    bool needsDisplay() const { return needsDisplay_; }
    void setNeedsDisplay(bool needs);
    /// Draws the view's own content into `list`, in a space whose origin is the view's top
    /// left corner and whose y grows downwards, whatever `isFlipped` says.
    virtual void draw(ui::DisplayList& list) const;
    /// Draws this view and its visible subviews, front-most last, the view's top left at
    /// `origin` of the list's space.
    virtual void drawHierarchy(ui::DisplayList& list, Point origin) const;
    /// Clears the needs-display marks of this subtree after a drawing pass.
    void markSubtreeDisplayed();
    /// A view below this one was marked as needing display (a view that records its subviews'
    /// drawing, as a hosting view does, records it again).
    virtual void descendantNeedsDisplay() {}

    // Hit-testing: the front-most visible descendant under `point` (in the superview's
    // coordinates), this view when none of its subviews is, or null.
    virtual PlatformView* hitTest(Point pointInSuperview);
    bool isMousePoint(Point pointInView) const { return bounds().contains(pointInView); }
    /// Whether a click on this view should make a panel that becomes key only if needed key.
    virtual bool needsPanelToBecomeKey() const { return false; }

    // Gesture recognisers see the events that reach this view before the view does.
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    Responder* nextResponder() const override;

    // Life-cycle hooks.
    virtual void viewWillMoveToWindow(Window* newWindow) { (void)newWindow; }
    virtual void viewDidMoveToWindow() {}
    virtual void viewWillMoveToSuperview(PlatformView* newSuperview) { (void)newSuperview; }
    virtual void viewDidMoveToSuperview() {}
    virtual void didAddSubview(PlatformView* subview) { (void)subview; }
    virtual void willRemoveSubview(PlatformView* subview) { (void)subview; }
    virtual void frameDidChange(Rect oldFrame) { (void)oldFrame; }

  protected:
    /// Between these calls view controllers are not told of appearance changes; a batch of
    /// tree changes ends with `updateAppearanceInSubtree` on its root.
    static void beginAppearanceBatch();
    static void endAppearanceBatch();
    void updateAppearanceInSubtree();

    /// Size changes of this view move and stretch the subviews by their autoresizing masks.
    virtual void resizeSubviewsWithOldSize(Size oldSize);

  private:
    friend class Window;
    friend class ViewController;
    friend class Application;

    Point pointToSuperview(Point p) const;
    Point pointFromSuperview(Point p) const;
    Point pointToWindow(Point p) const;
    Point pointFromWindow(Point p) const;
    void moveToWindow(Window* window);
    void detachFromSuperview();
    void attach(std::shared_ptr<PlatformView>& view, std::size_t index);
    void updateControllerAppearance();

    PlatformView* superview_ = nullptr;
    std::vector<std::shared_ptr<PlatformView>> subviews_;
    Window* window_ = nullptr;
    ViewController* viewController_ = nullptr;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    Rect frame_;
    Point boundsOrigin_;
    AutoresizingMask autoresizingMask_;
    std::string identifier_;
    int tag_ = 0;
    double alpha_ = 1;
    bool hidden_ = false;
    bool wantsLayer_ = false;
    bool translatesAutoresizing_ = true;
    bool postsFrameChanges_ = true;
    bool postsBoundsChanges_ = true;
    bool clipsToBounds_ = false;
    bool needsLayout_ = false;
    bool needsDisplay_ = true;
};

} // namespace appkit
