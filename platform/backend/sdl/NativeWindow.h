#pragma once
// A real window on the display through SDL2: its frame, its state, and the pixels it shows.
#include "platform/backend/render/CairoRenderer.h"
#include "platform/backend/render/WindowOutline.h"
#include "platform/backend/sdl/SdlEvent.h"
#include "platform/views/core/Geometry.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct _XDisplay;

namespace backend {

class X11SharedImage;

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
    /// The window system exposed part of the window with SDL id `windowID`: it shows again, at
    /// once, the whole frame it last showed, when it keeps one. What the exposed part showed
    /// until then is left over from whatever covered it: a window of ours that shrank or moved
    /// away, when a window manager carried that out after the copy sent for it was clipped away
    /// (`uncover`). The window's next drawing can come long after.
    static void windowExposed(std::uint32_t windowID);
    /// Cuts the window to `mask` (in pixels), for drawing and input; the window system is told
    /// only when the shape changes. A full mask keeps the whole rectangle.
    void setShape(const OutlineMask& mask);
    /// Where the whole native window is on the screen, in pixels (the shadow margin included).
    PixelRect screenArea() const;
    /// Whether the window has the place and size in pixels that `setFrame(frame)` asks for.
    bool hasFrame(const ui::Rect& frame) const;
    /// The window system reported the window's place or size: a window manager has carried out
    /// the moves and resizes asked of it so far, and what they uncovered is shown again now.
    void windowSystemPlacedWindow();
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
    /// Has every other window of the process show again what it last showed in `screenArea`
    /// (pixels on the screen), which this window covered until now. Those windows are not
    /// asked to draw anything: they put back pixels they hold.
    ///
    /// The window system would tell them to (an exposure) once the area is uncovered, but that
    /// word comes late: while a window shrinks or moves step by step, the windows behind it
    /// showed the old pixels of every step until the steps ended. Sent right after the change,
    /// on the same connection, the copy lands as soon as the area is uncovered; the window
    /// system clips it to what each window shows, so the parts still covered stay as they are.
    void uncover(const PixelRect& screenArea) const;
    /// Shows again the part of `screenArea` (pixels on the screen) this window covers, from the
    /// pixels it last showed; false when it keeps none it can show again that way.
    bool showAgain(const PixelRect& screenArea);
    bool presentThroughSdl(const RasterImage& image, const Finish& finish);
    /// Notes that the window's surface holds the whole of the frame just shown through SDL.
    void noteSurfaceShown();
    /// Writes the presented frame, finished, where TARNU_SCREENSHOT asks.
    void writeScreenshot(const RasterImage& image, const Finish& finish) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool rendererFailed_ = false;
    std::unique_ptr<X11SharedImage> sharedImage_;
    bool sharedImageRefused_ = false;
    bool sharedImageCurrent_ = false; // it holds the whole of the last frame shown
    // The window surface SDL's software renderer last showed a whole frame from, and its size;
    // null when the last frame was shown another way, or the window got a new size since (SDL
    // then makes a new, empty surface).
    SDL_Surface* surfaceShown_ = nullptr;
    int surfaceShownWidth_ = 0, surfaceShownHeight_ = 0;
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
    // Where the window was since the window system last reported its place and size: a window
    // manager may carry out a move or resize after the windows behind were asked to show again
    // what it uncovers, when that copy is still clipped away.
    std::optional<PixelRect> vacated_;
};

} // namespace backend
