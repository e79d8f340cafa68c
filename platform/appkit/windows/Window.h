#pragma once
// Windows: the model that is the source of truth for what a backend shows. A window's frame is
// in global screen coordinates with the origin at the bottom left of the first screen and y
// upwards, as on the platform (see Backend.h for the conversion). Windows are reference
// objects owned by shared pointers: create them with `std::make_shared`; the application
// keeps every visible window alive until it is ordered out or closed.
#include "platform/appkit/application/AnimationContext.h"
#include "platform/appkit/application/Backend.h"
#include "platform/appkit/events/Event.h"
#include "platform/appkit/events/Responder.h"
#include "platform/appkit/views/PlatformView.h"
#include "platform/appkit/windows/Screen.h"
#include "platform/views/drawing/Color.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {

class ViewController;
class WindowController;
class WindowPresenter;
class Toolbar;

/// Window styles, with the platform's bit values.
struct WindowStyleMask {
    std::uint64_t rawValue = 0;
    static constexpr WindowStyleMask borderless() { return {0}; }
    static constexpr WindowStyleMask titled() { return {1}; }
    static constexpr WindowStyleMask closable() { return {2}; }
    static constexpr WindowStyleMask miniaturizable() { return {4}; }
    static constexpr WindowStyleMask resizable() { return {8}; }
    static constexpr WindowStyleMask utilityWindow() { return {16}; }
    static constexpr WindowStyleMask docModalWindow() { return {64}; }
    static constexpr WindowStyleMask nonactivatingPanel() { return {128}; }
    static constexpr WindowStyleMask unifiedTitleAndToolbar() { return {4096}; }
    static constexpr WindowStyleMask hudWindow() { return {8192}; }
    static constexpr WindowStyleMask fullScreen() { return {16384}; }
    static constexpr WindowStyleMask fullSizeContentView() { return {32768}; }
    constexpr bool contains(WindowStyleMask m) const {
        return (rawValue & m.rawValue) == m.rawValue && m.rawValue;
    }
    constexpr WindowStyleMask operator|(WindowStyleMask m) const { return {rawValue | m.rawValue}; }
    constexpr WindowStyleMask removing(WindowStyleMask m) const { return {rawValue & ~m.rawValue}; }
    friend constexpr bool operator==(WindowStyleMask, WindowStyleMask) = default;
};

/// Stacking levels, with the platform's raw values; higher levels stay in front.
struct WindowLevel {
    int rawValue = 0;
    static constexpr WindowLevel normal() { return {0}; }
    static constexpr WindowLevel floating() { return {3}; }
    static constexpr WindowLevel submenu() { return {3}; }
    static constexpr WindowLevel tornOffMenu() { return {3}; }
    static constexpr WindowLevel modalPanel() { return {8}; }
    static constexpr WindowLevel mainMenu() { return {24}; }
    static constexpr WindowLevel statusBar() { return {25}; }
    static constexpr WindowLevel popUpMenu() { return {101}; }
    static constexpr WindowLevel screenSaver() { return {1000}; }
    friend constexpr auto operator<=>(WindowLevel, WindowLevel) = default;
};

/// How a window takes part in spaces and full screen, with the platform's bit values.
struct WindowCollectionBehavior {
    std::uint64_t rawValue = 0;
    static constexpr WindowCollectionBehavior defaultBehavior() { return {0}; }
    static constexpr WindowCollectionBehavior canJoinAllSpaces() { return {1}; }
    static constexpr WindowCollectionBehavior moveToActiveSpace() { return {2}; }
    static constexpr WindowCollectionBehavior managed() { return {4}; }
    static constexpr WindowCollectionBehavior transient() { return {8}; }
    static constexpr WindowCollectionBehavior stationary() { return {16}; }
    static constexpr WindowCollectionBehavior participatesInCycle() { return {32}; }
    static constexpr WindowCollectionBehavior ignoresCycle() { return {64}; }
    static constexpr WindowCollectionBehavior fullScreenPrimary() { return {128}; }
    static constexpr WindowCollectionBehavior fullScreenAuxiliary() { return {256}; }
    static constexpr WindowCollectionBehavior fullScreenNone() { return {512}; }
    constexpr bool contains(WindowCollectionBehavior b) const {
        return (rawValue & b.rawValue) == b.rawValue;
    }
    constexpr WindowCollectionBehavior operator|(WindowCollectionBehavior b) const {
        return {rawValue | b.rawValue};
    }
    friend constexpr bool operator==(WindowCollectionBehavior, WindowCollectionBehavior) = default;
};

/// The platform's window animation behaviours and their raw values.
enum class WindowAnimationBehavior : int {
    defaultBehavior = 0,
    none = 2,
    documentWindow = 3,
    utilityWindow = 4,
    alertPanel = 5,
};

enum class WindowTitleVisibility : int { visible = 0, hidden = 1 };
enum class WindowToolbarStyle : int {
    automatic = 0,
    expanded = 1,
    preference = 2,
    unified = 3,
    unifiedCompact = 4
};
enum class BackingStoreType : int { retained = 0, nonretained = 1, buffered = 2 };
enum class WindowButton : int { closeButton = 0, miniaturizeButton = 1, zoomButton = 2 };

/// The result of a modal session or sheet, with the platform's raw values.
struct ModalResponse {
    std::int64_t rawValue = 0;
    static constexpr ModalResponse OK() { return {1}; }
    static constexpr ModalResponse cancel() { return {0}; }
    static constexpr ModalResponse stop() { return {-1000}; }
    static constexpr ModalResponse abort() { return {-1001}; }
    static constexpr ModalResponse continueSession() { return {-1002}; }
    friend constexpr bool operator==(ModalResponse, ModalResponse) = default;
};

/// Receives a window's life-cycle calls. A window holds its delegate weakly.
class WindowDelegate {
  public:
    virtual ~WindowDelegate() = default;
    virtual bool windowShouldClose(Window&) { return true; }
    virtual void windowWillClose(Window&) {}
    virtual void windowDidBecomeKey(Window&) {}
    virtual void windowDidResignKey(Window&) {}
    virtual void windowDidBecomeMain(Window&) {}
    virtual void windowDidResignMain(Window&) {}
    virtual void windowDidResize(Window&) {}
    virtual void windowDidMove(Window&) {}
};

/// A traffic-light button of a titled window; drawn by the window over its content.
class WindowButtonView final : public PlatformView {
  public:
    WindowButtonView(Window& window, WindowButton type);
    WindowButton buttonType() const { return type_; }
    bool isEnabled() const;
    void draw(ui::DisplayList& list) const override;
    void mouseDown(const Event& event) override;

  private:
    Window* owner_;
    WindowButton type_;
};

/// The record of the last animated frame change, for tests and backends.
struct FrameAnimationRecord {
    Rect from, to;
    double duration = 0;
};

class Window;

/// The animator proxy of a window: changes made through it animate with the current
/// animation context's duration.
class WindowAnimator {
  public:
    explicit WindowAnimator(Window& window) : window_(window) {}
    void setFrame(Rect frame, bool display);
    void setAlphaValue(double alpha);

  private:
    Window& window_;
};

class Window : public Responder {
  public:
    inline static const std::string didBecomeKeyNotification = "NSWindowDidBecomeKeyNotification";
    inline static const std::string didResignKeyNotification = "NSWindowDidResignKeyNotification";
    inline static const std::string didBecomeMainNotification = "NSWindowDidBecomeMainNotification";
    inline static const std::string didResignMainNotification = "NSWindowDidResignMainNotification";
    inline static const std::string willCloseNotification = "NSWindowWillCloseNotification";
    inline static const std::string didResizeNotification = "NSWindowDidResizeNotification";
    inline static const std::string didMoveNotification = "NSWindowDidMoveNotification";
    inline static const std::string willMiniaturizeNotification = "NSWindowWillMiniaturizeNotification";
    inline static const std::string didMiniaturizeNotification = "NSWindowDidMiniaturizeNotification";
    inline static const std::string didDeminiaturizeNotification = "NSWindowDidDeminiaturizeNotification";

    /// Height of a title bar without a toolbar.
    static constexpr CGFloat standardTitlebarHeight = 28;

    /// A window whose content area is `contentRect` (screen coordinates).
    explicit Window(Rect contentRect = {},
                    WindowStyleMask style = WindowStyleMask::titled() | WindowStyleMask::closable() |
                                            WindowStyleMask::miniaturizable() | WindowStyleMask::resizable(),
                    BackingStoreType backing = BackingStoreType::buffered, bool defer = false);
    ~Window() override;

    std::shared_ptr<Window> sharedWindow() { return sharedAs<Window>(); }

    // MARK: Frame
    Rect frame() const { return frame_; }
    /// Moves and sizes the window; `animate` animates over `animationResizeTime`.
    void setFrame(Rect frame, bool display, bool animate = false);
    void setFrameOrigin(Point origin);
    void setFrameTopLeftPoint(Point topLeft);
    /// Resizes the content area, keeping the window's top left corner.
    void setContentSize(Size size);
    /// Places the window centred horizontally on its screen's visible frame and somewhat
    /// above the middle: a third of the free height above it, two thirds below.
    void center();
    Rect frameRectForContentRect(Rect contentRect) const;
    Rect contentRectForFrameRect(Rect frameRect) const;
    /// The area of the window not under the title bar or toolbar, in window coordinates.
    Rect contentLayoutRect() const;
    /// Height of the title bar (with its toolbar) for a titled window, else zero.
    CGFloat titlebarHeight() const;
    double animationResizeTime(Rect newFrame) const;
    WindowAnimator animator() { return WindowAnimator(*this); }
    const std::optional<FrameAnimationRecord>& lastFrameAnimation() const { return lastFrameAnimation_; }
    bool isAnimatingFrame() const;

    Size minSize() const { return minSize_; }
    void setMinSize(Size size);
    Size maxSize() const { return maxSize_; }
    void setMaxSize(Size size);
    Size contentMinSize() const;
    void setContentMinSize(Size size);
    Size contentMaxSize() const;
    void setContentMaxSize(Size size);
    /// `size` clamped into the minimum and maximum frame sizes (what a user resize may reach).
    Size constrainFrameSize(Size size) const;

    std::optional<Screen> screen() const;
    double backingScaleFactor() const;
    Point convertPointToScreen(Point point) const { return point + frame_.origin; }
    Point convertPointFromScreen(Point point) const { return point - frame_.origin; }
    Rect convertRectToScreen(Rect rect) const { return rect.offsetBy(frame_.origin.x, frame_.origin.y); }
    Rect convertRectFromScreen(Rect rect) const { return rect.offsetBy(-frame_.origin.x, -frame_.origin.y); }

    // MARK: Style
    WindowStyleMask styleMask() const { return styleMask_; }
    void setStyleMask(WindowStyleMask mask);
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    WindowTitleVisibility titleVisibility() const { return titleVisibility_; }
    void setTitleVisibility(WindowTitleVisibility visibility);
    bool titlebarAppearsTransparent() const { return titlebarTransparent_; }
    void setTitlebarAppearsTransparent(bool transparent);
    std::shared_ptr<Toolbar> toolbar() const { return toolbar_; }
    void setToolbar(std::shared_ptr<Toolbar> toolbar);
    WindowToolbarStyle toolbarStyle() const { return toolbarStyle_; }
    void setToolbarStyle(WindowToolbarStyle style);
    std::shared_ptr<WindowButtonView> standardWindowButton(WindowButton button);

    WindowLevel level() const { return level_; }
    void setLevel(WindowLevel level);
    double alphaValue() const { return alpha_; }
    void setAlphaValue(double alpha);
    bool hasShadow() const { return hasShadow_; }
    void setHasShadow(bool hasShadow);
    /// Recomputes the shadow from the current shape; counted for tests.
    void invalidateShadow();
    int invalidateShadowCount() const { return invalidateShadowCount_; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque);
    ui::RGBA backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(ui::RGBA color);
    bool ignoresMouseEvents() const { return ignoresMouseEvents_; }
    void setIgnoresMouseEvents(bool ignores) { ignoresMouseEvents_ = ignores; }
    bool isMovable() const { return movable_; }
    void setMovable(bool movable) { movable_ = movable; }
    bool isMovableByWindowBackground() const { return movableByBackground_; }
    void setMovableByWindowBackground(bool movable);
    WindowAnimationBehavior animationBehavior() const { return animationBehavior_; }
    void setAnimationBehavior(WindowAnimationBehavior behavior) { animationBehavior_ = behavior; }
    WindowCollectionBehavior collectionBehavior() const { return collectionBehavior_; }
    void setCollectionBehavior(WindowCollectionBehavior behavior) { collectionBehavior_ = behavior; }
    bool isReleasedWhenClosed() const { return releasedWhenClosed_; }
    void setReleasedWhenClosed(bool released) { releasedWhenClosed_ = released; }
    bool hidesOnDeactivate() const { return hidesOnDeactivate_; }
    void setHidesOnDeactivate(bool hides) { hidesOnDeactivate_ = hides; }
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    // MARK: Content
    std::shared_ptr<PlatformView> contentView() const { return contentView_; }
    void setContentView(std::shared_ptr<PlatformView> view);
    std::shared_ptr<ViewController> contentViewController() const { return contentViewController_; }
    /// Makes the controller's view the content view and sizes the window to that view.
    void setContentViewController(std::shared_ptr<ViewController> controller);
    WindowController* windowController() const { return windowController_; }
    std::shared_ptr<WindowDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WindowDelegate> delegate) { delegate_ = std::move(delegate); }
    Responder* firstResponder() const { return firstResponder_; }
    /// Makes `responder` (the window itself when null) receive key events; false when the
    /// current one refuses to resign or the new one to accept.
    bool makeFirstResponder(Responder* responder);
    /// Passes an input method's composition to the first responder; false when it takes none.
    bool setMarkedText(const ui::MarkedText& marked) override;
    /// The first responder's text caret, in points from the window's top left; nothing while no
    /// text is edited in the window.
    std::optional<Rect> textInputCaretRect() const override;

    // MARK: Ordering, key and main state
    bool isVisible() const { return visible_; }
    bool isKeyWindow() const;
    bool isMainWindow() const;
    virtual bool canBecomeKeyWindow() const;
    virtual bool canBecomeMainWindow() const;
    void makeKeyAndOrderFront();
    void makeKeyWindow();
    void makeMainWindow();
    void orderFront();
    virtual void orderFrontRegardless();
    void orderBack();
    void orderOut();
    void orderWindow(WindowOrderingMode place, const Window* relativeTo);
    /// Closes without asking the delegate: tells it and observers, orders the window out and
    /// lets the application release it. Closing again does nothing.
    virtual void close();
    /// Closes as the close button does: only when the window has one and the delegate agrees.
    void performClose();
    bool isClosed() const { return closed_; }
    void miniaturize();
    void deminiaturize();
    bool isMiniaturized() const { return miniaturized_; }
    /// The window system iconified the window, or brought it back, on its own (the user did so
    /// through the window manager): the model follows whatever the window's style, with the
    /// same notifications.
    void windowSystemDidMiniaturize(bool miniaturized);
    /// Whether the window is drawn as the active one: the application is active (one of its
    /// windows has the window system's focus) and the window is key or main, or its sheet is.
    bool appearsActive() const;

    // MARK: Zooming
    /// The frame zooming gives: as large as the size limits allow within the screen's visible
    /// frame, keeping the top-left corner where the window still fits.
    Rect standardFrame() const;
    bool isZoomed() const;
    /// Switches between the standard frame and the frame the user gave the window.
    void zoom();

    // MARK: Resizing from the border
    /// Width of the band along a resizable window's border that resizes it.
    static constexpr CGFloat resizeBorderWidth = 5;
    /// The edges a press at `point` (window coordinates) resizes; none when the window is not
    /// resizable, not within the band, or over a traffic-light button.
    ResizeEdges resizeEdgesAt(Point point) const;
    /// `start` with `edges` moved by the pointer's travel (dx, dy in screen points, y up), kept
    /// within the size limits with the opposite edges fixed.
    Rect resizedFrame(Rect start, ResizeEdges edges, CGFloat dx, CGFloat dy) const;
    /// Resizes the window with the pointer until the button is released.
    void performWindowResize(const Event& event, ResizeEdges edges);

    // MARK: Overlays drawn over the content
    /// Shows `text` as a help tooltip near `pointer` (top-left window coordinates); nothing
    /// while a sheet is attached, and beginning a sheet hides the tooltip shown.
    void showTooltip(std::string text, Point pointer);
    void hideTooltip();
    const std::optional<std::string>& tooltipText() const { return tooltipText_; }
    /// Shows `image` (top-left window coordinates) moved by `offset`, as the image of a drag.
    void showDragImage(ui::DisplayList image, Point offset);
    void hideDragImage();
    bool isShowingDragImage() const { return dragImage_.has_value(); }
    /// Whether the pointer is over the traffic-light buttons (they show their marks then).
    bool isPointerOverTitlebarButtons() const { return pointerOverButtons_; }

    // Hooks run after the application changed the state (the state is already updated).
    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}
    virtual void becomeMainWindow() {}
    virtual void resignMainWindow() {}

    // MARK: Child windows and sheets
    void addChildWindow(std::shared_ptr<Window> child, WindowOrderingMode place);
    void removeChildWindow(Window& child);
    std::vector<std::shared_ptr<Window>> childWindows() const;
    Window* parent() const { return parent_; }
    /// Attaches `sheet` under the title bar and makes it key; the completion receives the
    /// response given to `endSheet`. A second sheet waits until the first ends.
    void beginSheet(std::shared_ptr<Window> sheet, std::function<void(ModalResponse)> completion = {});
    void endSheet(Window& sheet, ModalResponse response = ModalResponse::stop());
    Window* attachedSheet() const { return attachedSheet_.get(); }
    Window* sheetParent() const { return sheetParent_; }
    bool isSheet() const { return sheetParent_ != nullptr; }
    /// Where the attached sheet shows, in this window's coordinates, and the scale it is drawn
    /// at. A sheet has no window of its own on screen: it is a layer of its parent's drawing,
    /// centred just below the title bar, so that no stacking order or compositor can separate
    /// them. The parent grows to hold it (within its screen and its maximum size); what still
    /// does not fit is drawn smaller, never cut off.
    struct SheetLayer {
        Rect rect;
        CGFloat scale = 1;
    };
    std::optional<SheetLayer> attachedSheetLayer() const;
    /// A point of this window in its attached sheet's coordinates (for routing input to it).
    Point convertPointToAttachedSheet(Point point) const;
    static constexpr CGFloat sheetCornerRadius = 10;

    // MARK: Events
    /// Routes an event that reached this window: pointer events to the view under the
    /// pointer (drags and releases to the view that got the press), keys to the first
    /// responder; gesture recognisers of the target and its ancestors see them first.
    virtual void sendEvent(const Event& event);
    /// Runs hover again where the pointer rests, as if it had moved there (not a drag): the
    /// views under it learn that it entered or left them, after content moved under a still
    /// pointer or a sheet or modal session that held the pointer ended. Nothing happens while
    /// the pointer is outside the window, a sheet is attached or a press is held.
    void updateHoverAtPointer();
    /// Views moved or scrolled: hover runs again after the window's next layout.
    void setNeedsHoverUpdate() { needsHoverUpdate_ = true; }
    /// Where the pointer was last seen over the window (window coordinates, as events give
    /// them); nothing once it left.
    std::optional<Point> pointerLocation() const;
    /// Moves the window with the pointer until the button is released.
    void performWindowDrag(const Event& event);
    void mouseDown(const Event& event) override;
    void keyDown(const Event& event) override;
    Responder* nextResponder() const override;

    // MARK: Drawing
    /// Lays out pending content and presents a new drawing when something changed.
    void displayIfNeeded();
    void display();
    /// Lays out pending content, first checking the texts measured before the fonts were ready
    /// (laying the content out anew when any was wrong), as a display does before it draws.
    void layoutContentForDrawing();
    bool viewsNeedDisplay() const { return needsDisplay_; }
    /// Called by views of this window when they need drawing; schedules a display pass.
    void viewsNeedDisplay(bool needs = true);
    /// The whole window as a display list in its top-left logical coordinates: background,
    /// content and title-bar decorations.
    ui::DisplayList drawing() const;
    /// `drawing()` with the tooltip and drag image on top: what the window shows.
    ui::DisplayList drawingWithOverlays() const;
    WindowPresenter* presenter() const { return presenter_.get(); }
    /// Recreates the native side (after a backend change).
    void resetPresenter();

  protected:
    /// Called for every change a backend needs to mirror.
    void notify(WindowChange change);

  private:
    friend class Application;
    friend class WindowController;
    friend class WindowAnimator;
    friend class PlatformView;

    void applyFrame(Rect frame, bool fromAnimation);
    void animateFrame(Rect to, double duration, TimingFunction timing);
    void layoutContentView();
    void layoutTitlebar();
    void postKeyChange(bool becameKey);
    void postMainChange(bool becameMain);
    void positionSheet();
    void presentNextSheet();
    SheetLayer sheetLayerFor(Size sheetSize) const;
    /// The frame of an attached sheet of `size`, after growing this window to hold it.
    Rect attachedSheetFrame(Size size);
    void growToHoldSheet(Size size);
    void restoreFrameAfterSheet();
    /// This window's own drawing, without its attached sheet.
    ui::DisplayList drawWindow() const;
    void drawAttachedSheet(ui::DisplayList& list) const;
    void forgetView(const PlatformView* view);
    PlatformView* hitTestTitlebar(Point point);
    PlatformView* hitTestContent(Point point);
    void trackPointerOverTitlebarButtons(Point point);
    /// Keeps where the pointer is from a pointer event of this window.
    void notePointer(const Event& event);
    /// Tells the views the pointer left and the one now under it that it entered or moved.
    /// The pointer left the window: what it hovered is told so.
    void pointerLeft(const Event& event);
    void trackHover(const Event& event);
    /// Lays the content out, then runs hover again when views moved.
    void layoutContentAndHover();
    void drawOverlays(ui::DisplayList& list) const;
    void ensurePresenter();

    Rect frame_;
    WindowStyleMask styleMask_;
    std::string title_;
    WindowTitleVisibility titleVisibility_ = WindowTitleVisibility::visible;
    bool titlebarTransparent_ = false;
    std::shared_ptr<Toolbar> toolbar_;
    WindowToolbarStyle toolbarStyle_ = WindowToolbarStyle::automatic;
    WindowLevel level_;
    double alpha_ = 1;
    bool hasShadow_ = true;
    int invalidateShadowCount_ = 0;
    bool opaque_ = true;
    ui::RGBA backgroundColor_{0.925, 0.925, 0.925, 1};
    bool ignoresMouseEvents_ = false;
    bool movable_ = true;
    bool movableByBackground_ = false;
    WindowAnimationBehavior animationBehavior_ = WindowAnimationBehavior::defaultBehavior;
    WindowCollectionBehavior collectionBehavior_;
    bool releasedWhenClosed_ = true;
    bool hidesOnDeactivate_ = false;
    std::string identifier_;
    Size minSize_{0, 0};
    Size maxSize_{ui::infinity, ui::infinity};

    std::shared_ptr<PlatformView> contentView_;
    std::shared_ptr<ViewController> contentViewController_;
    std::shared_ptr<PlatformView> titlebarView_;
    WindowController* windowController_ = nullptr;
    std::weak_ptr<WindowDelegate> delegate_;
    Responder* firstResponder_ = nullptr;
    std::weak_ptr<PlatformView> mouseDownView_;
    std::weak_ptr<PlatformView> hoveredView_;
    // The pointer in screen coordinates, so that it stays put when the window moves under it.
    std::optional<Point> pointerOnScreen_;
    EventModifierFlags pointerModifiers_;
    double pointerTimestamp_ = 0;
    bool needsHoverUpdate_ = false;

    bool visible_ = false;
    bool closed_ = false;
    bool miniaturized_ = false;
    std::optional<Rect> userFrame_; // the frame before zooming
    bool pointerOverButtons_ = false;
    std::optional<std::string> tooltipText_;
    Point tooltipPointer_;
    struct DragImage {
        ui::DisplayList image;
        Point offset;
    };
    std::optional<DragImage> dragImage_;
    bool needsDisplay_ = true;

    Window* parent_ = nullptr;
    std::vector<std::weak_ptr<Window>> children_;
    std::shared_ptr<Window> attachedSheet_;
    std::function<void(ModalResponse)> attachedSheetCompletion_;
    struct PendingSheet {
        std::shared_ptr<Window> sheet;
        std::function<void(ModalResponse)> completion;
    };
    std::deque<PendingSheet> pendingSheets_;
    Window* sheetParent_ = nullptr;
    // The frame before growing to hold a sheet, and the grown one: restored when the sheet ends
    // unless the user changed it meanwhile.
    std::optional<Rect> frameBeforeSheet_, frameForSheet_;
    bool growingForSheet_ = false;

    std::shared_ptr<AnimationHandle> frameAnimation_;
    std::optional<FrameAnimationRecord> lastFrameAnimation_;
    std::unique_ptr<WindowPresenter> presenter_;
};

} // namespace appkit
