#pragma once
// A platform view that shows a declarative view: it runs the engine's ViewHost at its size,
// draws the host's display list, routes the events it receives to the host, and keeps the
// platform views of hosted representables and backed views below itself, nested as the view
// tree nests and in its order (PlatformBacking.h), so that the platform view tree can be
// searched from any hosted view, among its siblings and up through what encloses it.
//
// As a window's content view it also sizes the window from its content: the content's minimum
// and maximum sizes become the window's content size limits, and a window that has no size yet
// takes the content's ideal size.
#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/views/PlatformView.h"
#include "platform/views/core/ControlActiveState.h"
#include "platform/views/core/ViewHost.h"
#include "platform/views/presentation/Popover.h"
#include "platform/views/presentation/Sheet.h"

#include <memory>

namespace appkit {

class ViewController;

/// Which of the content's sizes the hosting view imposes on its window, with the platform's
/// bit values.
struct HostingSizingOptions {
    unsigned rawValue = 0;
    static constexpr HostingSizingOptions none() { return {0}; }
    static constexpr HostingSizingOptions minSize() { return {1}; }
    static constexpr HostingSizingOptions intrinsicContentSize() { return {2}; }
    static constexpr HostingSizingOptions maxSize() { return {4}; }
    static constexpr HostingSizingOptions standardBounds() { return {1 | 2 | 4}; }
    constexpr bool contains(HostingSizingOptions o) const {
        return (rawValue & o.rawValue) == o.rawValue && o.rawValue;
    }
    constexpr HostingSizingOptions operator|(HostingSizingOptions o) const { return {rawValue | o.rawValue}; }
    friend constexpr bool operator==(HostingSizingOptions, HostingSizingOptions) = default;
};

class HostingView : public PlatformView, public ui::PresentationHost, public ui::PopoverPresentationHost {
  public:
    explicit HostingView(ui::View rootView);
    ~HostingView() override;

    /// The hosting view that runs `host`, if any.
    static HostingView* forHost(const ui::ViewHost* host);

    const ui::View& rootView() const { return host_->root(); }
    void setRootView(ui::View rootView);
    ui::ViewHost& host() { return *host_; }

    HostingSizingOptions sizingOptions() const { return sizingOptions_; }
    void setSizingOptions(HostingSizingOptions options);
    /// The next layout sizes the window as if it had never been sized (for its ideal size when
    /// it has none).
    void sizeWindowAnew() { windowSized_ = false; }
    /// Values placed in the environment of the whole content (below the window's own ones).
    void setEnvironment(ui::EnvironmentValues environment);

    /// The controller whose children the hosted view controllers become: the hosting
    /// controller that owns this view, or one made for it.
    ViewController& rootController();

    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    /// The window has one first responder, whichever hosting view holds it: the content that
    /// gives it up loses its focused view (a field commits what was typed).
    bool resignFirstResponder() override;
    /// The content's ideal size.
    Size fittingSize() const override;
    Size sizeThatFits(ui::ProposedSize proposal);
    /// Runs a pending update of the content now (layout of the window runs it too).
    void updateIfNeeded();

    void layout() override;
    void drawHierarchy(ui::DisplayList& list, Point origin) const override;
    PlatformView* hitTest(Point pointInSuperview) override;

    void mouseDown(const Event& event) override;
    void mouseDragged(const Event& event) override;
    void mouseUp(const Event& event) override;
    void rightMouseDown(const Event& event) override;
    void rightMouseUp(const Event& event) override;
    void mouseMoved(const Event& event) override;
    void mouseExited(const Event& event) override;
    void scrollWheel(const Event& event) override;
    void keyDown(const Event& event) override;
    void keyUp(const Event& event) override;
    void flagsChanged(const Event& event) override;
    /// Presses the hosted button whose keyboard shortcut matches the key-down `event` (Return
    /// for the default action, Escape for cancel); true when one ran. The window asks each of its
    /// hosting views when no focused view handled a key.
    bool performKeyboardShortcut(const Event& event);
    bool setMarkedText(const ui::MarkedText& marked) override;
    std::optional<Rect> textInputCaretRect() const override;

    /// Shows a sheet of the hosted views attached to this view's window (HostedSheet.h).
    std::shared_ptr<ui::PresentedSheet> presentSheet(ui::SheetRequest request) override;
    /// Opens a pop-up menu of the hosted views at their control (Menu.h).
    std::shared_ptr<ui::PresentedMenu> presentMenu(ui::MenuRequest request) override;
    /// Shows a popover of the hosted views beside them, in a child window (PopoverWindow.h).
    std::shared_ptr<ui::PresentedPopover> presentPopover(ui::PopoverRequest request) override;

    void viewDidMoveToWindow() override;
    void frameDidChange(Rect oldFrame) override;
    /// A hosted platform view changed on its own (a clip view scrolled by an animation, say):
    /// the engine draws it again with the next update.
    void descendantNeedsDisplay() override;

  private:
    friend class HostingController;
    friend struct RepresentableSupport;

    bool sendPointer(const Event& event, ui::PointerEvent::Kind kind, ui::PointerButton button);
    bool sendKey(const Event& event, ui::KeyEvent::Kind kind);
    static ui::KeyEvent keyEvent(const Event& event, ui::KeyEvent::Kind kind);
    void requestUpdate();
    /// The content drew anew: so does every hosting view that draws this one into its own.
    void contentNeedsDisplay();
    /// The content focused `element` (null: it has no focus now).
    void focusChanged(const ui::Element* element);
    /// Tab and Shift-Tab through the focusable views of every hosting view of the window's
    /// content, nested ones included, in view order; true when the focus moved.
    bool moveKeyboardFocusAcrossHosts(bool forward);
    struct KeyStop {
        HostingView* view;
        ui::Element* element;
    };
    void collectKeyStops(std::vector<KeyStop>& stops);
    /// The stops of the hosting views in `view` and below it, in view order.
    static void collectKeyStopsIn(PlatformView& view, std::vector<KeyStop>& stops);
    HostingView* enclosingHostingView() const;
    void scheduleOffscreenLayout();
    void configureHost();
    void syncRepresentedViews();
    bool representedViewsNeedDisplay() const;
    void sizeWindowFromContent();
    /// Whether the window's key and main state changed what the content is told.
    bool updateWindowState();
    bool isWindowContentView() const;

    std::unique_ptr<ui::ViewHost> host_;
    HostingSizingOptions sizingOptions_ = HostingSizingOptions::standardBounds();
    ui::EnvironmentValues environment_;
    ui::ControlActiveState controlActiveState_ = ui::ControlActiveState::key;
    std::shared_ptr<ViewController> implicitController_;
    std::vector<ObserverToken> windowObservers_;
    bool windowSized_ = false;
    bool updating_ = false;
};

} // namespace appkit
