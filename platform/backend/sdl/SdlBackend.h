#pragma once
// Real windows and input through SDL2 (X11, and Xvfb in tests). A window shows rasterised
// images; input arrives as neutral backend events carrying the platform's key codes and
// modifier flags, so the window layer never sees SDL.
//
// Scale: windows draw at the desktop's density: `Xft.dpi` from the X resources divided by 96, or
// else GDK_SCALE, rounded to a whole scale from 1 to 4. TARNU_SCALE (a number from 1 to 4)
// overrides both. At scale 2 every window renders at 2x into a window twice its size in pixels
// (and the screen is half its size in points). TARNU_SCREENSHOT=<path> writes each
// presented frame of the first window to <path> (others to <stem>-2<ext>, <stem>-3<ext>, ...).
#include "platform/backend/render/CairoRenderer.h"
#include "platform/backend/render/WindowOutline.h"
#include "platform/dispatch/ContinuousClock.h"
#include "platform/views/core/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
struct _XDisplay;

namespace backend {

class X11SharedImage;

// MARK: - Events

/// The platform's modifier flags.
namespace ModifierFlags {
inline constexpr uint64_t capsLock = 1 << 16;
inline constexpr uint64_t shift = 1 << 17;
inline constexpr uint64_t control = 1 << 18;
inline constexpr uint64_t option = 1 << 19;
inline constexpr uint64_t command = 1 << 20;
inline constexpr uint64_t numericPad = 1 << 21;
inline constexpr uint64_t function = 1 << 23;
} // namespace ModifierFlags

enum class EventType {
    pointerMoved,
    pointerDown,
    pointerUp,
    pointerEntered,
    pointerExited,
    wheel,
    keyDown,
    keyUp,
    textInput,
    textEditing, // an input method's composition changed (empty characters: it ended)
    windowClose,
    windowFocusGained,
    windowFocusLost,
    windowResized,
    windowMoved,
    windowExposed,
    windowMinimized, // the window system iconified the window
    windowRestored,  // ... and brought it back
    // Files dragged in from another application: a begin, one dropFile per file, a complete.
    dropBegin,
    dropFile,
    dropText, // dropped text instead of files (between a begin and a complete)
    dropComplete,
    // While another application drags over a window (XDND): it entered, the pointer moved, it
    // left without dropping.
    dropEntered,
    dropMoved,
    dropExited,
    displaysChanged, // a screen was connected, disconnected or changed
    quit,
};

enum class PointerButton { none, left, right, middle, other };

struct Event {
    EventType type = EventType::pointerMoved;
    uint32_t windowID = 0; // NativeWindow::id(); 0 for events of no window
    double timestamp = 0;  // seconds since the backend started
    uint64_t modifierFlags = 0;

    ui::Point location; // pointer and wheel events: in the window, in points
    PointerButton button = PointerButton::none;
    int clickCount = 0; // 1 for a single click, 2 for a double click, ...

    /// Wheel: like the platform's scrolling deltas, positive y scrolls toward the top of the
    /// content and positive x toward its leading edge. In lines unless `hasPreciseDeltas`
    /// (then in points, from a touchpad).
    double deltaX = 0, deltaY = 0;
    bool hasPreciseDeltas = false;

    uint16_t keyCode = 0; // key events: the platform's virtual key code (unknownKeyCode if none)
    int32_t sdlKeycode = 0;
    bool isRepeat = false;
    /// Key events: the key's characters ignoring modifiers ("a", "\r", an arrow's function-key
    /// character); text input: the typed text with its shift and compose state applied. UTF-8.
    std::string characters;
    /// textEditing: the input method's caret or selection within `characters`, in bytes.
    std::size_t compositionStart = 0;
    std::size_t compositionLength = 0;

    ui::Size size;      // windowResized: the new content size in points
    ui::Point position; // windowMoved: the new top-left corner on the screen, in points

    /// dropFile: the dropped file's path. Drop events carry the pointer's place in the window
    /// in `location` (SDL reports none; it is read from the pointer when the event arrives);
    /// dropMoved the place the dragging application reports. dropText: the text in `characters`.
    std::string path;
    /// dropEntered: what the drag will drop, as the dragging application offers it: files, or
    /// else text (the kinds the window system takes, in the order the drag prefers).
    bool dragOffersFiles = false, dragOffersText = false;
};

inline constexpr uint16_t unknownKeyCode = 0xffff;

/// The platform's virtual key code for an SDL scancode (key position on an ANSI keyboard);
/// nullopt for keys the platform has no code for.
std::optional<uint16_t> macKeyCode(int sdlScancode);

/// The platform's modifier flags for SDL's key modifier state. Ctrl is the platform's Command
/// (so Ctrl+C copies), Alt is Option, Shift is Shift, and the Super ("Windows") key stands in
/// for the platform's Control, which keeps control-click reachable. Caps lock and the numeric
/// pad's num lock are passed as caps lock and nothing.
uint64_t macModifierFlags(unsigned sdlKeymod);

/// The characters of a key ignoring modifiers: the keycode's character for printable keys,
/// "\r", "\t", "\x1b", "\x7f" for Return, Tab, Escape and Backspace, and the platform's
/// function-key characters (U+F700 ...) for arrows, function keys and the navigation block.
std::string keyCharacters(int32_t sdlKeycode);

/// Translates one SDL event; nullopt for events the window layer does not use. Points are the
/// event's pixels divided by `scale`.
std::optional<Event> translateEvent(const SDL_Event& event, double scale);

// MARK: - Displays and the event loop

/// Starts SDL's video subsystem once; false when there is no display to talk to, including
/// when SDL could only start a driver that shows nothing (offscreen, dummy). Waits for a start
/// begun by `startVideoInBackground`.
bool videoAvailable();
/// When the environment names no D-Bus session bus (or an empty one) and none can be reached or started (no
/// user bus socket in XDG_RUNTIME_DIR, no dbus-launch on the PATH), names the "disabled:" one, so that SDL's
/// video start (which asks for the session bus, for input methods) fails at once instead of forking the
/// process to run a dbus-launch that is not there. A fork while other threads run can leave the child stuck
/// on a lock one of them held (the sanitizers' allocator does), and the start waits on that child. Changes
/// the environment: call it first in `main`, before any thread starts.
void disableUnreachableSessionBus();
/// The folder libX11 may keep the parsed compose table in for this user: `<cacheHome>/tarnu/compose`,
/// made with the rights libX11 asks of it (owned by the effective user, written by nobody else).
/// Nothing when it cannot be made so.
std::optional<std::string> composeCacheFolder(const std::string& cacheHome);
/// Opening the X input method parses the locale's compose table (half a megabyte of text, read one
/// character at a time; several milliseconds, more once other threads run) unless XCOMPOSECACHE
/// names a folder that holds its parsed form. Points it at the application's own cache folder when
/// the environment names none. libX11 keeps no such cache for root, so neither does this. Changes
/// the environment: call it first in `main`, before any thread starts.
void cacheParsedComposeTable();
/// Begins starting SDL's video on a thread of its own (connecting to the display, opening the
/// input method and reading its compose table), so that the calling thread can lay out the
/// first frame meanwhile. The thread reads the display's scale first (`displayScale` waits for
/// it). Until `videoAvailable` returns on the calling thread, that thread keeps a copy of the
/// locale it had (SDL switches the process's locale for a moment) and makes no SDL or Xlib
/// call. Later calls do nothing.
void startVideoInBackground();
/// Whether the thread `startVideoInBackground` began still starts the video, without waiting.
bool videoStillStarting();
/// Whether SDL's video driver `driverName` shows windows on a display someone can see.
bool isDisplayDriver(const char* driverName);

/// The scale windows draw at, decided once per process from the environment and the X
/// resources (see `desktopScale`).
double displayScale();

/// What the desktop says about its density; each is absent when not set.
struct ScaleSettings {
    std::optional<std::string> tarnuScale; // TARNU_SCALE
    std::optional<std::string> xResources; // the root window's RESOURCE_MANAGER text
    std::optional<std::string> gdkScale;   // GDK_SCALE
};

/// The backing scale for `settings`: TARNU_SCALE when it is a number from 1 to 4; else the
/// X resources' `Xft.dpi` over 96, or else GDK_SCALE, rounded to the nearest supported scale
/// (1, 2, 3 or 4; halves round up); 1 when none of them says anything usable.
double desktopScale(const ScaleSettings& settings);

/// The value of `Xft.dpi` in an X resource database text ("Xft.dpi:\t192\n..."), if present.
std::optional<double> xftDpi(const std::string& resources);

struct DisplayInfo {
    ui::Rect frame;       // in points, top-left origin, the first display at (0, 0)
    ui::Rect usableFrame; // less panels and docks
};
std::vector<DisplayInfo> displays();

/// Waits at most `maxWait` for events, then returns them and everything else pending.
/// Main thread only.
std::vector<Event> pollEvents(dispatch::Duration maxWait);

/// Makes a `pollEvents` waiting on the main thread return early. Any thread.
void wakeEventWait();

/// Makes the main run loop wait in `pollEvents` when it is idle, passing each event to
/// `handler` on the main thread.
void installRunLoopIntegration(std::function<void(const Event&)> handler);

// MARK: - Windows

struct WindowOptions {
    ui::Rect frame{100, 100, 400, 300}; // content rectangle on the screen, in points
    std::string title;
    bool borderless = false;
    bool alwaysOnTop = false;
    bool resizable = false;
    bool utility = false; // kept off the task bar (panels, pop-ups)
    /// A window with a clear background: it gets an alpha channel where a compositor shows it.
    bool transparent = false;
    /// Room for a drawn shadow, in points on every side of the content, which a transparent
    /// window with an alpha channel gets around its content (see `shadowMargin`).
    double shadowMargin = 0;
};

/// Where a window's own drawing lets the pointer move the window (title bars, backgrounds
/// that move the window).
enum class HitTestResult { normal, draggable };

class NativeWindow {
  public:
    /// A hidden window; nullptr when there is no display or SDL refuses.
    static std::unique_ptr<NativeWindow> create(const WindowOptions& options);
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    uint32_t id() const { return id_; }
    double scale() const { return scale_; }

    void setFrame(const ui::Rect& frame);
    /// The content rectangle as the window system has it now, in points.
    ui::Rect frame() const;
    void setTitle(const std::string& title);
    void setMinimumSize(ui::Size size);
    /// The largest size the window system lets the user give the window; infinite: no limit.
    void setMaximumSize(ui::Size size);
    /// Asks the window manager to iconify the window (without one, the window stays as it is).
    void minimize();
    /// Brings an iconified window back.
    void restore();
    bool isMinimized() const;
    void show();
    void hide();
    bool isVisible() const;
    /// Brings the window to the front and asks for keyboard focus.
    void raise();
    /// Puts the window in front of the others without asking for focus.
    void restack();
    /// Sends the window behind every other window (without a window manager, to the bottom of
    /// the screen's stack; with one, it restacks the window's frame). Keyboard focus stays where it is.
    void lower();
    void setAlwaysOnTop(bool onTop);
    void setBorderless(bool borderless);
    void setResizable(bool resizable);
    void setOpacity(double opacity);
    void setHitTest(std::function<HitTestResult(ui::Point)> hitTest);
    /// Where the text caret is, in points from the window's top left, so that an input method
    /// shows its candidates beside it.
    void setTextInputRect(const ui::Rect& caret);

    /// What is done to the pixels a window shows between their copy from the presented image
    /// and the window system: called with the window's own pixels (the whole window) and each
    /// rectangle copied, to draw over it there (an edge shadow, say) without a copy of the image.
    using Finish = std::function<void(RasterImage& shown, const PixelRect& rect)>;

    /// Shows `image` as the window's content, stretched to the window if its size differs
    /// (it should be the frame's size times `scale()`). With an alpha channel the image's alpha
    /// shows; without one it is drawn opaque: render it over the window's background colour, or
    /// cut the window to the pixels it covers (`setShape`).
    ///
    /// On X11 the pixels go into memory the X server reads itself (see X11SharedImage.h), and
    /// nothing waits for the server to show them; where that memory cannot be had (no MIT-SHM, a
    /// remote display, a refused request), through SDL's window surface.
    bool present(const RasterImage& image, const Finish& finish = {});
    /// Shows only `rects` (pixels) of `image`, which is the window's whole raster; the rest of
    /// the window keeps what it shows. Falls back to `present` where the window's pixels
    /// cannot be written in place.
    bool presentRegion(const RasterImage& image, const std::vector<PixelRect>& rects,
                       const Finish& finish = {});

    /// Whether the window's pixels are shown from memory it shares with the X server (see
    /// X11SharedImage.h) rather than through SDL.
    bool showsFromSharedMemory() const { return sharedImage_ != nullptr; }

    /// Whether a compositing manager ran when the window was made: it shows alpha channels and
    /// window opacity.
    bool isComposited() const { return composited_; }
    /// Whether the window's pixels have an alpha channel the screen shows (a 32-bit visual).
    bool hasAlphaChannel() const { return alphaChannel_; }
    /// The transparent border around the content where the shadow is drawn, in points on every
    /// side; 0 unless the window has an alpha channel. The native window is larger by it, the
    /// pointer passes through it (only the content takes input), and the window manager is told
    /// of it (`_GTK_FRAME_EXTENTS`). Frames, sizes and event locations are the content's;
    /// `present` takes an image of the whole window, margin included.
    double shadowMargin() const { return margin_; }
    /// Moves an event of the window with SDL id `event.windowID` from the native window's
    /// coordinates into its content's (less the shadow margin); other events stay as they are.
    static void toContentCoordinates(Event& event);
    /// Cuts the window to `mask` (in pixels), for drawing and input; the window system is told
    /// only when the shape changes. A full mask keeps the whole rectangle.
    void setShape(const OutlineMask& mask);
    /// What the screen shows now where the window is, in pixels (the window itself included
    /// while it is on screen).
    RasterImage screenUnder() const;
    /// What the window was last given to show: the pixels the window system reads (with what
    /// `Finish` drew on them).
    RasterImage capture() const;
    /// The X11 window id behind it; nothing on another window system.
    std::optional<std::uint64_t> x11WindowID() const;
    /// The connection SDL talks to the X server through; null on another window system.
    _XDisplay* x11Display() const;

  private:
    NativeWindow() = default;
    friend struct HitTestBridge;
    /// The native window's rectangle for a content rectangle, in pixels (with the margin).
    SDL_Rect nativeRect(const ui::Rect& content) const;
    /// Lets only the content take the pointer, and tells the window manager where it is.
    void markContentWithinMargin();
    /// SDL's software renderer, made when first needed (it makes SDL's window surface).
    SDL_Renderer* renderer();
    /// The window's shared image, `width` x `height` pixels, when the window is that size and
    /// the X server shares memory with us.
    X11SharedImage* sharedImageFor(int width, int height);
    /// Shows the window's pixels through SDL from now on.
    void dropSharedImage();
    bool presentThroughSdl(const RasterImage& image, const Finish& finish);
    /// Writes the presented frame, finished, where TARNU_SCREENSHOT asks.
    void writeScreenshot(const RasterImage& image, const Finish& finish) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool rendererFailed_ = false;
    std::unique_ptr<X11SharedImage> sharedImage_;
    bool sharedImageRefused_ = false;
    bool sharedImageCurrent_ = false; // it holds the whole of the last frame shown
    int visualDepth_ = 0;
    unsigned long visualID_ = 0;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    uint32_t id_ = 0;
    double scale_ = 1;
    int serial_ = 0; // creation order, for screenshot names
    bool composited_ = false;
    bool alphaChannel_ = false;
    double margin_ = 0;
    OutlineMask shape_; // full until the window is cut
    std::function<HitTestResult(ui::Point)> hitTest_;
};

} // namespace backend
