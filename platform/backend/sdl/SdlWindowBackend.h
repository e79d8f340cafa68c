#pragma once
// The window layer on real windows: each window of the model gets one SDL window (X11, or Xvfb
// in tests) that shows its drawing, and native input comes back as platform events delivered
// through `appkit::Application::sendEvent`, so local event monitors see them first.
//
// Native windows are always undecorated: the model draws its own title bars and traffic-light
// buttons, and a press on a title bar moves the window through `beginWindowDrag`. A window at
// the floating level or above stays on top; panels and child windows keep off the task bar. An
// attached sheet gets no native window: its parent draws it as a layer (see Window.h).
//
// Transparency: a window that is not opaque is drawn over nothing. Where a compositor runs it
// gets an alpha channel, its alpha value is passed on, and its shadow is drawn in a transparent
// margin around its content (see `NativeWindow::shadowMargin`). Without one, the window is cut to the
// outline its drawing covers, a window with a shadow gets a darker edge and a soft shade inside
// that outline, and a window shown at an alpha below one is blended over what the screen showed
// behind it when it appeared (a window that fades out, or moves while faded, shows at full alpha:
// never invisible).
//
// Coordinates: the model's frames have their origin at the bottom left of the first screen with
// y upwards; X11 has it at the top left with y downwards. `toNative` and `fromNative` convert
// with the first screen's height, and pointer locations are flipped within their window.
//
// Start-up: call `installSdlBackend()` before the first window is shown. Without a display it
// leaves the headless backend in place and says so on standard error. Calling
// `startSdlBackendInBackground()` first lets the display connect while the first window is laid
// out.
#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/Backend.h"
#include "platform/appkit/events/Event.h"
#include "platform/appkit/events/FileDrop.h"
#include "platform/appkit/events/ScrollWheelPhases.h"
#include "platform/backend/render/RetainedRaster.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlWindowDrag.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {
class Window;
}

namespace backend {

class SdlWindowBackend;

/// The native side of one window of the model.
class SdlWindowPresenter final : public appkit::WindowPresenter {
  public:
    SdlWindowPresenter(SdlWindowBackend& backend, appkit::Window& window);
    ~SdlWindowPresenter() override;

    void windowDidChange(appkit::Window& window, appkit::WindowChange change) override;
    void present(appkit::Window& window, const ui::DisplayList& displayList) override;
    void beginWindowDrag(appkit::Window& window, const appkit::Event& mouseDown) override;
    void beginWindowResize(appkit::Window& window, const appkit::Event& mouseDown,
                           appkit::ResizeEdges edges) override;
    void showResizePointer(appkit::ResizeEdges edges) override;

    appkit::Window& window() const { return window_; }
    /// The SDL window, while the model's window is on screen or was shown once and not closed.
    NativeWindow* native() const { return native_.get(); }
    int presentCount() const { return presents_; }
    /// What the window's raster did with its cache of composited groups so far.
    RenderCacheStatistics rasterCacheStatistics() const { return retained_.cacheStatistics(); }

    /// What the window showed was lost (exposed): the next drawing is shown whole.
    void invalidateDrawing() { retained_.invalidate(); }

    /// The window system says the window moved or was resized: the model takes the frame the
    /// native window has now. What a notification carries can be old by the time it is read
    /// (quick resizes, a move that comes with a resize), notifications come in no fixed order,
    /// and none comes for a change SDL already knew of, so the native window's own frame is what
    /// the model follows, whichever notification brought it.
    void nativeFrameChanged();

  private:
    NativeWindow* ensureNative();
    void applyFrame();
    /// Has the model take the native window's frame once the current work is done: a window
    /// manager can give the window another place or size than asked, which SDL takes in
    /// while asking, without a notification of its own.
    void adoptNativeFrameSoon();
    void applyStyle();
    void applyVisibility();
    /// Puts the native window where the model ordered it: raised when it is the front window of
    /// its level, lowered when it is behind all the others.
    void applyStacking();
    void applyMiniaturization();
    /// Tells the input method where the key window's text caret is, when it moved.
    void updateTextInputArea();
    /// Where a press at `location` (window coordinates) was on the screen, top-left points.
    ui::Point pressOnScreen(appkit::Point location) const;
    /// Rasterises what changed since the last drawing and shows just that, with the edge
    /// shadow of a window that has one. For opaque windows without a compositor. The window's
    /// first drawing (`firstShown`) is shown whole.
    bool showDrawing(const ui::DisplayList& displayList, ui::Size size, ui::RGBA background, bool firstShown);
    /// Whether each frame must be prepared whole: the window is clear, fading, or has an alpha
    /// channel with a shadow margin.
    bool drawsOverTheScreen() const;

    /// Puts back in front the windows the model has in front of this one. SDL raises a window
    /// whenever it changes its size or size limits, which without a window manager would cover
    /// its popovers, menus and panels.
    void restoreWindowsInFront();
    std::optional<ui::RGBA> drawingBackground() const;
    /// Takes the frame `drawFirstFrameAhead` drew for this window, if any, as the raster's own
    /// when `beginFromIt` (an opaque window's raster), else lets it go.
    void adoptFrameDrawnAhead(bool beginFromIt);
    /// Makes a rendered frame what the screen can show: under a compositor, surrounded by its
    /// shadow; without one, cut to its outline, opaque inside, with the edge shadow and the fade
    /// drawn in.
    void prepareForScreen(RasterImage& image);
    /// Whether the window's alpha value is drawn into its pixels rather than applied by a compositor.
    bool fadesByDrawing() const;
    /// Reads what is on the screen where the window is about to appear, for a fade drawn over it.
    void rememberScreenBehind();

    SdlWindowBackend& backend_;
    appkit::Window& window_;
    std::unique_ptr<NativeWindow> native_;
    bool createFailed_ = false;
    int presents_ = 0;
    RetainedRaster retained_;
    bool shownShaded_ = false;       // whether the window shows the edge shadow over the raster
    bool adoptionScheduled_ = false; // whether `adoptNativeFrameSoon` is waiting to run
    // What the screen showed behind the window when it appeared; empty once it is stale.
    RasterImage screenBehind_;
    std::optional<ui::Rect> textInputArea_; // the caret last passed to the input method
};

class SdlWindowBackend final : public appkit::Backend {
  public:
    SdlWindowBackend();
    ~SdlWindowBackend() override;

    std::unique_ptr<appkit::WindowPresenter> makePresenter(appkit::Window& window) override;
    std::vector<appkit::Screen> screens() override;
    void processEvents(std::chrono::nanoseconds maxWait) override;
    void wakeUp() override;
    bool isInteractive() const override { return true; }
    std::optional<std::uint64_t> nativeWindowIdentifier(const appkit::Window& window) override;
    std::shared_ptr<void> lookAfterHelperWindows(int pid, const appkit::Window& window) override;

    /// Delivers a batch of backend events as platform events, in order (a key press and the
    /// text it typed become one key event).
    void deliver(const std::vector<Event>& events);

    /// The presenter showing `window`, if the model's window has one from this backend.
    static SdlWindowPresenter* presenterOf(const appkit::Window& window);

    /// The model's rectangle (bottom-left origin, y up) as a top-left rectangle in points, and back.
    static ui::Rect toNative(ui::Rect modelFrame);
    static ui::Rect fromNative(ui::Rect nativeFrame);

  private:
    friend class SdlWindowPresenter;
    void registerPresenter(uint32_t nativeID, SdlWindowPresenter* presenter);
    void unregisterPresenter(SdlWindowPresenter* presenter);
    SdlWindowPresenter* presenterFor(uint32_t nativeID) const;

    void deliverPointer(const Event& e, appkit::Window& window);
    /// The window keys and typed text go to: the key window, else the one the event names.
    std::shared_ptr<appkit::Window> keyboardWindow(uint32_t nativeID);
    void deliverKey(const Event& e, const std::string* typedText);
    /// An input method's composition, for the key window's text input.
    void deliverComposition(const Event& e);
    void deliverWindowEvent(const Event& e, SdlWindowPresenter& presenter);
    /// Collects the files of one drop and hands them to the window when it completes.
    void deliverDrop(const Event& e, appkit::Window& window);
    /// Follows a drag from another application over `window` (XDND positions).
    void deliverDragOver(const Event& e, appkit::Window& window);
    /// Screens were connected, disconnected or changed: the model gets the new list.
    void noticeDisplaysChanged();
    void noticeFocusLost();
    void noticeFocusGained(appkit::Window& window);
    /// Puts the windows `window` holds (its popovers, panels and sheets) back in front of it,
    /// where a window manager that raised it on activating it left them behind.
    static void restackChildWindows(const appkit::Window& window);

    void beginDrag(appkit::Window& window, ui::Point pointerOnScreen, appkit::ResizeEdges edges = {});
    /// Moves or resizes the window being dragged to where the pointer event `e` says the
    /// pointer is; whether `e` was part of the drag.
    bool continueDrag(const Event& e);

    std::map<uint32_t, SdlWindowPresenter*> presenters_;
    int buttonsDown_ = 0;
    std::vector<std::string> droppedPaths_;
    std::optional<std::string> droppedText_;
    std::unique_ptr<appkit::ExternalDrag> externalDrag_; // while another application drags over us
    // The wheel's steps come without phases: they are given those of a gesture.
    appkit::ScrollWheelPhases wheelPhases_{
        [](const appkit::Event& e) { appkit::Application::shared().sendEvent(e); }};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    SdlWindowDrag drag_;
};

/// Installs the Pango text engine and begins starting SDL's video on a thread of its own
/// (`startVideoInBackground`); until `installSdlBackend` the screens are a stand-in with the
/// display's scale, so windows can be made and laid out (not shown) meanwhile.
void startSdlBackendInBackground();

/// Draws the first frame of a window that is laid out but not on the screen yet (once the fonts
/// are there, see `appkit::Window::layoutContentForDrawing`), to use the time the window system
/// takes to start: when the window is shown, it begins from that frame and draws only what
/// changed since (the key window's look, at least). A window drawn over the screen (not opaque)
/// is left to be drawn when shown.
void drawFirstFrameAhead(appkit::Window& window);
/// For the application's first window, laid out before the window system and the fonts are
/// there: waits for the fonts (settling the window's text measurements) and, if the window system
/// still starts then, draws the window's first frame ahead.
void drawFirstFrameAheadWhileVideoStarts(appkit::Window& window);

/// Installs the SDL backend (and the Pango text engine) when a display is available; returns
/// whether windows are real. Without a display the headless backend stays and one line on
/// standard error says why. The main run loop then waits for native input when idle.
bool installSdlBackend();

} // namespace backend
