/*
 * Shows a magnifying loupe over the whole X screen and reports the colour of the pixel the user
 * clicks. A `Loupe` opens its own display connection and window, then a repeating main-queue timer
 * calls `frame`, which retries the pointer grab, drains pending events into `handle`, and moves
 * and redraws the loupe at the pointer. Every ending goes through `finish`, which clears the
 * static `current` slot, releases the X resources in `close` and calls the handler at most once.
 * `sampleScreenColor` cancels any sampling still running before it opens a new one.
 */
#include "platform/backend/x11/X11ColorSampler.h"

#include "platform/backend/sdl/SdlLibrary.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/Timer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace backend {

namespace {

constexpr int gridPixels = 11;  // screen pixels across the loupe, the picked one in the middle
constexpr int zoom = 10;        // each shown that many times larger
constexpr int stripHeight = 20; // the colour and its hex value, under the pixels
// 11 × 10 gives a grid 110 pixels wide; with the strip the loupe is 130 high, its 1-pixel window
// border not included.
constexpr int loupeWidth = gridPixels * zoom;
constexpr int loupeHeight = gridPixels * zoom + stripHeight;
// From the pointer to the loupe's near corner: far enough that the loupe never covers the
// pixels it shows.
constexpr int pointerGap = 24;
// About 60 frames a second; the same tick also paces the grab attempts below.
constexpr auto frameInterval = std::chrono::milliseconds(16);
// How long to keep asking for the pointer while another client still holds it.
constexpr int grabAttempts = 60;

// Owned by `current()` (and briefly by `finish`); the timer holds only a weak reference, so
// dropping `current()` ends the loupe.
class Loupe : public std::enable_shared_from_this<Loupe> {
  public:
    explicit Loupe(appkit::ColorSampler::SelectionHandler handler) : handler_(std::move(handler)) {}
    ~Loupe() { close(); }

    bool open() {
        display_ = XOpenDisplay(nullptr);
        if (!display_)
            return false;
        const int screen = DefaultScreen(display_);
        root_ = RootWindow(display_, screen);
        screenWidth_ = DisplayWidth(display_, screen);
        screenHeight_ = DisplayHeight(display_, screen);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = BlackPixel(display_, screen);
        attributes.border_pixel = WhitePixel(display_, screen);
        // Override-redirect keeps the window manager from framing or moving the window; the white
        // border surrounds the 110 × 130 content.
        loupe_ = XCreateWindow(display_, root_, 0, 0, loupeWidth, loupeHeight, 1, CopyFromParent, InputOutput,
                               CopyFromParent, CWOverrideRedirect | CWBackPixel | CWBorderPixel, &attributes);
        XStoreName(display_, loupe_, "Colour sampler");
        gc_ = XCreateGC(display_, loupe_, 0, nullptr);
        cursor_ = XCreateFontCursor(display_, XC_crosshair);
        // Placed at the pointer before mapping, so it appears there at once rather than at the
        // corner.
        int x = 0, y = 0;
        pointer(x, y);
        place(x, y);
        XMapRaised(display_, loupe_);
        XFlush(display_);
        return true;
    }

    void start() {
        // Weak, so the repeating timer does not keep the loupe alive; once no owner is left, a
        // pending tick does nothing.
        std::weak_ptr<Loupe> weak = weak_from_this();
        timer_ = dispatch::Timer::scheduled(frameInterval, true, [weak] {
            if (auto self = weak.lock())
                self->frame();
        });
        // Draws the first frame now instead of after the first interval.
        frame();
    }

  private:
    // Grabbing the root with owner_events false sends every button and motion event on the screen
    // to this connection, with the crosshair cursor, so clicks never reach the windows underneath.
    // This fails while another client holds the pointer, and `frame` retries it.
    bool grab() {
        if (grabbed_)
            return true;
        const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        if (XGrabPointer(display_, root_, False, mask, GrabModeAsync, GrabModeAsync, None, cursor_,
                         CurrentTime) != GrabSuccess)
            return false;
        XGrabKeyboard(display_, root_, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        grabbed_ = true;
        return true;
    }

    void pointer(int& x, int& y) const {
        Window rootReturn = 0, child = 0;
        int windowX = 0, windowY = 0;
        unsigned buttons = 0;
        XQueryPointer(display_, root_, &rootReturn, &child, &x, &y, &windowX, &windowY, &buttons);
    }

    // On a screen 1920 wide with the pointer at x = 1850, the right side would need 1874 + 110 + 2
    // = 1986 > 1920, so the loupe flips to 1850 − 24 − 110 − 2 = 1714, left of the pointer; the 2
    // counts the border on both sides. The vertical case works the same way.
    void place(int x, int y) {
        int left = x + pointerGap, top = y + pointerGap;
        if (left + loupeWidth + 2 > screenWidth_)
            left = x - pointerGap - loupeWidth - 2;
        if (top + loupeHeight + 2 > screenHeight_)
            top = y - pointerGap - loupeHeight - 2;
        XMoveWindow(display_, loupe_, left, top);
        XRaiseWindow(display_, loupe_);
    }

    // The colour of the root window's pixel at (x, y), in sRGB.
    std::optional<ui::RGBA> colorAt(int x, int y) const {
        // Coordinates off the screen have no pixel to read.
        if (x < 0 || y < 0 || x >= screenWidth_ || y >= screenHeight_)
            return std::nullopt;
        XImage* image = XGetImage(display_, root_, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return std::nullopt;
        XColor color{};
        color.pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        // The colormap turns the raw pixel value into 16-bit channels (0 to 65535), which are
        // scaled to 0 to 1.
        XQueryColor(display_, DefaultColormap(display_, DefaultScreen(display_)), &color);
        return ui::RGBA{color.red / 65535.0, color.green / 65535.0, color.blue / 65535.0, 1};
    }

    void frame() {
        if (!display_)
            return;
        // Each failed grab counts one try; after 60 failed tries, about a second of frames,
        // sampling ends with no colour. Until the grab succeeds, the loupe still follows the
        // pointer and draws.
        if (!grabbed_ && !grab() && ++grabTries_ > grabAttempts) {
            std::fprintf(stderr, "backend: the colour sampler could not take the pointer\n");
            finish(std::nullopt);
            return;
        }
        // `handle` may call `finish`, which closes the display, so the loop checks `display_`
        // before each read and the frame stops after it.
        while (display_ && XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            handle(event);
        }
        if (!display_)
            return;
        int x = 0, y = 0;
        pointer(x, y);
        place(x, y);
        draw(x, y);
        XFlush(display_);
    }

    void handle(const XEvent& event) {
        // Button 1 picks the pixel at the event's root coordinates, button 3 cancels, and other
        // buttons are ignored.
        if (event.type == ButtonPress) {
            if (event.xbutton.button == Button1)
                finish(colorAt(event.xbutton.x_root, event.xbutton.y_root));
            else if (event.xbutton.button == Button3)
                finish(std::nullopt);
        } else if (event.type == KeyPress) {
            // `XLookupKeysym` takes a non-const event, hence the copy; index 0 asks for the
            // unshifted keysym.
            XKeyEvent key = event.xkey;
            if (XLookupKeysym(&key, 0) == XK_Escape)
                finish(std::nullopt);
        }
    }

    void draw(int x, int y) {
        // With half = 5 the square runs from x − 5 to x + 5. Near the left edge, at x = 2, it is
        // read from 0 up to 8 (exclusive), and the three columns left of 0 are filled black.
        const int half = gridPixels / 2;
        // Only the part of the square that lies on the screen can be read.
        const int left = std::max(0, x - half), top = std::max(0, y - half);
        const int right = std::min(screenWidth_, x + half + 1),
                  bottom = std::min(screenHeight_, y + half + 1);
        if (right <= left || bottom <= top)
            return;
        // One read of the whole visible square instead of one per cell; if the read fails, every
        // cell is drawn black.
        XImage* image = XGetImage(display_, root_, left, top, static_cast<unsigned>(right - left),
                                  static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
        const int screen = DefaultScreen(display_);
        for (int row = 0; row < gridPixels; ++row)
            for (int column = 0; column < gridPixels; ++column) {
                const int sx = x - half + column, sy = y - half + row;
                const bool inside = image && sx >= left && sx < right && sy >= top && sy < bottom;
                XSetForeground(display_, gc_,
                               inside ? XGetPixel(image, sx - left, sy - top) : BlackPixel(display_, screen));
                XFillRectangle(display_, loupe_, gc_, column * zoom, row * zoom, zoom, zoom);
            }
        if (image)
            XDestroyImage(image);
        // The pixel a click picks, outlined in black and white so it shows on any colour.
        XSetForeground(display_, gc_, BlackPixel(display_, screen));
        // X draws a rectangle one pixel larger than its width and height, so the black frame
        // covers 49 to 60 and the white one 50 to 59, the edge pixels of the middle cell.
        XDrawRectangle(display_, loupe_, gc_, half * zoom - 1, half * zoom - 1, zoom + 1, zoom + 1);
        XSetForeground(display_, gc_, WhitePixel(display_, screen));
        XDrawRectangle(display_, loupe_, gc_, half * zoom, half * zoom, zoom - 1, zoom - 1);
        drawStrip(colorAt(x, y));
    }

    void drawStrip(std::optional<ui::RGBA> color) {
        const int screen = DefaultScreen(display_);
        // The strip sits under the 110-pixel grid and is cleared to white each frame, so with no
        // colour it stays empty.
        const int top = gridPixels * zoom;
        XSetForeground(display_, gc_, WhitePixel(display_, screen));
        XFillRectangle(display_, loupe_, gc_, 0, top, loupeWidth, stripHeight);
        if (!color)
            return;
        const auto channel = [](double v) {
            return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
        };
        XColor swatch{};
        // 255 × 257 = 65535, so 0 to 255 spans the full 16-bit range; 128 becomes 32896.
        swatch.red = static_cast<unsigned short>(channel(color->red) * 257);
        swatch.green = static_cast<unsigned short>(channel(color->green) * 257);
        swatch.blue = static_cast<unsigned short>(channel(color->blue) * 257);
        swatch.flags = DoRed | DoGreen | DoBlue;
        // The swatch is drawn only when the colormap can supply the colour; the hex text is drawn
        // either way.
        if (XAllocColor(display_, DefaultColormap(display_, screen), &swatch)) {
            XSetForeground(display_, gc_, swatch.pixel);
            XFillRectangle(display_, loupe_, gc_, 2, top + 2, stripHeight - 4, stripHeight - 4);
        }
        // "#RRGGBB" is 7 characters plus the terminator, and all 7 are drawn.
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", channel(color->red), channel(color->green),
                      channel(color->blue));
        XSetForeground(display_, gc_, BlackPixel(display_, screen));
        XDrawString(display_, loupe_, gc_, stripHeight + 4, top + stripHeight - 6, hex, 7);
    }

  public:
    void cancel() { finish(std::nullopt); }

  private:
    void finish(std::optional<ui::RGBA> color) {
        // Keeps the loupe alive while `current()`, possibly its last owner, is reset and the
        // handler runs.
        auto keep = shared_from_this();
        if (current().get() == this)
            current().reset();
        close();
        // Moving the handler out leaves it empty, so any later `finish` calls nothing and the
        // handler runs at most once.
        if (auto handler = std::move(handler_))
            handler(color);
    }

    // Once `display_` is null, repeated calls release nothing more. The destructor calls this, not
    // `finish`, so destroying a loupe never calls the handler.
    void close() {
        if (timer_)
            timer_->invalidate();
        timer_.reset();
        if (!display_)
            return;
        if (grabbed_) {
            XUngrabPointer(display_, CurrentTime);
            XUngrabKeyboard(display_, CurrentTime);
        }
        XFreeCursor(display_, cursor_);
        XFreeGC(display_, gc_);
        XDestroyWindow(display_, loupe_);
        XCloseDisplay(display_);
        display_ = nullptr;
    }

  public:
    // The sampling under way; a new one ends it first.
    static std::shared_ptr<Loupe>& current() {
        static std::shared_ptr<Loupe> loupe;
        return loupe;
    }

  private:
    appkit::ColorSampler::SelectionHandler handler_;
    Display* display_ = nullptr;
    Window root_ = 0, loupe_ = 0;
    GC gc_ = nullptr;
    Cursor cursor_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;
    bool grabbed_ = false;
    int grabTries_ = 0;
    std::shared_ptr<dispatch::Timer> timer_;
};

} // namespace

void sampleScreenColor(appkit::ColorSampler::SelectionHandler handler) {
    // Ending the previous sampling calls its handler with no colour before the new loupe opens.
    if (auto previous = Loupe::current())
        previous->cancel();
    // The handler is copied, not moved, because the failure path below still needs it.
    auto loupe = std::make_shared<Loupe>(handler);
    if (!loupe->open()) {
        std::fprintf(stderr, "backend: the colour sampler cannot open the X display\n");
        // Reported later on the main queue, so the handler never runs inside this call.
        dispatch::DispatchQueue::main().async([handler] { handler(std::nullopt); });
        return;
    }
    Loupe::current() = loupe;
    loupe->start();
}

bool installX11ColorSampler() {
    // The sampler is installed only when SDL runs on its X11 driver; under another driver, or
    // none, this returns false.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) != "x11")
        return false;
    appkit::ColorSampler::setSampler(sampleScreenColor);
    return true;
}

} // namespace backend
