#include "platform/backend/sdl/NativeWindow.h"

#include "platform/backend/render/Screenshot.h"
#include "platform/backend/sdl/FirstFrameReport.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlLibrary.h"
#include "platform/backend/x11/X11SharedImage.h"
#include "platform/backend/x11/X11Transparency.h"
#include "platform/backend/x11/X11WindowActivation.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace backend {

namespace {

int pixels(double points, double scale) {
    return static_cast<int>(std::lround(points * scale));
}

/// The pixels a window's frame of `points` needs across: as many as the image drawn for it has, so
/// that a frame with a fraction of a pixel (a popup as wide as its text) is shown as it was drawn,
/// not stretched onto a window a pixel smaller.
int pixelLength(double points, double scale) {
    return static_cast<int>(std::ceil(points * scale - 1e-9));
}

/// The smallest rectangle around both.
PixelRect bounds(const PixelRect& a, const PixelRect& b) {
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width),
              bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

/// Holds the X server, when no window manager runs, from a change of a window's place until what
/// the change uncovers shows again, so that no other client draws or reads the screen between
/// the two. Without a window manager the server carries out a resize at once and leaves the area
/// the window left as it was (windows here have no background to clear it with): until the
/// windows below show their pixels again, the old content stays on the screen there. A window
/// manager carries out the change on its own time and shows the uncovered area again itself, and
/// must not be kept from running.
class HeldUnlessManaged {
  public:
    explicit HeldUnlessManaged(_XDisplay* display)
        : display_(display && !windowManagerAnnounced(display) ? display : nullptr) {
        if (display_)
            XGrabServer(display_);
    }
    ~HeldUnlessManaged() {
        if (!display_)
            return;
        XUngrabServer(display_);
        XFlush(display_);
    }
    HeldUnlessManaged(const HeldUnlessManaged&) = delete;
    HeldUnlessManaged& operator=(const HeldUnlessManaged&) = delete;

  private:
    _XDisplay* display_;
};

} // namespace

// MARK: - Windows

struct HitTestBridge {
    static SDL_HitTestResult hitTest(SDL_Window*, const SDL_Point* area, void* data) {
        const auto* window = static_cast<const NativeWindow*>(data);
        if (!window->hitTest_)
            return SDL_HITTEST_NORMAL;
        const ui::Point point{area->x / window->scale_ - window->margin_,
                              area->y / window->scale_ - window->margin_};
        return window->hitTest_(point) == HitTestResult::draggable ? SDL_HITTEST_DRAGGABLE
                                                                   : SDL_HITTEST_NORMAL;
    }
};

namespace {

/// The name under which each SDL window keeps its NativeWindow.
constexpr const char* nativeWindowKey = "backend.NativeWindow";

/// Makes the next window SDL creates use a visual with an alpha channel; false when the display
/// has none.
bool requestAlphaVisual() {
    const auto visual = alphaVisualID();
    return visual && SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(*visual).c_str());
}

/// Has the window keep its pixels, from its top left corner, when it gets a new size. By default
/// the X server drops them, and the window shows what was under it (a compositor's copy of the
/// screen there, taken before the move that often comes with the resize, so a strip of the old
/// shadow or text shows out of place) until it is shown again. A window manager resizes the
/// window after the frame of its new size was sent: dropped, that frame would be lost until the
/// exposure that follows is answered.
void keepPixelsOnResize(_XDisplay* display, std::uint64_t xWindow) {
    if (!display)
        return;
    XSetWindowAttributes attributes{};
    attributes.bit_gravity = NorthWestGravity;
    XChangeWindowAttributes(display, static_cast<::Window>(xWindow), CWBitGravity, &attributes);
}

} // namespace

std::unique_ptr<NativeWindow> NativeWindow::create(const WindowOptions& options) {
    if (!videoAvailable())
        return nullptr;
    static int created = 0;
    std::unique_ptr<NativeWindow> window(new NativeWindow);
    window->scale_ = displayScale();
    uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.borderless)
        flags |= SDL_WINDOW_BORDERLESS;
    if (options.alwaysOnTop)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options.utility)
        flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_UTILITY;
    window->composited_ = compositorRunning();
    const bool askedForAlpha = options.transparent && window->composited_ && requestAlphaVisual();
    window->margin_ = askedForAlpha ? std::max(0.0, options.shadowMargin) : 0;
    const SDL_Rect r = window->nativeRect(options.frame);
    window->window_ = SDL_CreateWindow(options.title.c_str(), r.x, r.y, r.w, r.h, flags);
    if (askedForAlpha)
        SDL_ResetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID);
    if (!window->window_)
        return nullptr;
    SDL_SetWindowData(window->window_, nativeWindowKey, window.get());
    if (const auto xWindow = window->x11WindowID()) {
        const WindowVisual visual = windowVisual(window->x11Display(), *xWindow);
        window->visualDepth_ = visual.depth;
        window->visualID_ = visual.id;
        window->alphaChannel_ = visual.depth == 32;
        keepPixelsOnResize(window->x11Display(), *xWindow);
    }
    if (!window->alphaChannel_ && window->margin_ > 0) {
        window->margin_ = 0; // no alpha channel after all: no room for a shadow either
        window->setFrame(options.frame);
    }
    window->markContentWithinMargin();
    window->id_ = SDL_GetWindowID(window->window_);
    window->serial_ = ++created;
    if (const auto x11 = window->x11WindowID())
        x11Windows()[static_cast<unsigned long>(*x11)] = window->id_;
    return window;
}

NativeWindow::~NativeWindow() {
    std::erase_if(x11Windows(), [&](const auto& entry) { return entry.second == id_; });
    sharedImage_.reset(); // its requests go before the window's destruction
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
}

SDL_Rect NativeWindow::nativeRect(const ui::Rect& content) const {
    const int margin = pixels(margin_, scale_);
    return {pixels(content.minX(), scale_) - margin, pixels(content.minY(), scale_) - margin,
            std::max(1, pixelLength(content.width(), scale_)) + 2 * margin,
            std::max(1, pixelLength(content.height(), scale_)) + 2 * margin};
}

void NativeWindow::markContentWithinMargin() {
    const auto xWindow = x11WindowID();
    if (margin_ <= 0 || !xWindow)
        return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    setContentWithinMargin(x11Display(), *xWindow, pixels(margin_, scale_), width, height);
}

void NativeWindow::toContentCoordinates(Event& event) {
    SDL_Window* sdlWindow = event.windowID ? SDL_GetWindowFromID(event.windowID) : nullptr;
    const auto* window =
        sdlWindow ? static_cast<const NativeWindow*>(SDL_GetWindowData(sdlWindow, nativeWindowKey)) : nullptr;
    if (!window || window->margin_ <= 0)
        return;
    const double m = window->margin_;
    event.location = {event.location.x - m, event.location.y - m};
    if (event.type == EventType::windowMoved)
        event.position = {event.position.x + m, event.position.y + m};
    if (event.type == EventType::windowResized)
        event.size = {std::max(0.0, event.size.width - 2 * m), std::max(0.0, event.size.height - 2 * m)};
}

void NativeWindow::windowExposed(std::uint32_t windowID) {
    SDL_Window* sdlWindow = SDL_GetWindowFromID(windowID);
    auto* window =
        sdlWindow ? static_cast<NativeWindow*>(SDL_GetWindowData(sdlWindow, nativeWindowKey)) : nullptr;
    if (window && window->isVisible())
        window->showAgain(window->screenArea());
}

void NativeWindow::setFrame(const ui::Rect& frame) {
    const PixelRect before = screenArea();
    const HeldUnlessManaged held(isVisible() ? x11Display() : nullptr);
    const SDL_Rect r = nativeRect(frame);
    const int width = r.w, height = r.h;
    int currentWidth = 0, currentHeight = 0;
    SDL_GetWindowSize(window_, &currentWidth, &currentHeight);
    // A window manager keeps windows on screen one request at a time: a large window moved
    // before it shrinks (or a small one grown before it moves) would be pushed back in.
    const bool shrinking = width < currentWidth || height < currentHeight;
    if (shrinking)
        SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, r.x, r.y);
    if (!shrinking)
        SDL_SetWindowSize(window_, width, height);
    if (width != currentWidth || height != currentHeight) {
        surfaceShown_ = nullptr;
        markContentWithinMargin();
    }
    if (!isVisible() || screenArea() == before)
        return;
    vacated_ = vacated_ ? bounds(*vacated_, before) : before;
    uncover(*vacated_);
}

void NativeWindow::windowSystemPlacedWindow() {
    if (vacated_ && isVisible())
        uncover(*vacated_);
    vacated_.reset();
}

PixelRect NativeWindow::screenArea() const {
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &width, &height);
    return {x, y, width, height};
}

bool NativeWindow::hasFrame(const ui::Rect& frame) const {
    const SDL_Rect r = nativeRect(frame);
    return screenArea() == PixelRect{r.x, r.y, r.w, r.h};
}

void NativeWindow::uncover(const PixelRect& area) const {
    for (const auto& [xWindow, sdlID] : x11Windows()) {
        SDL_Window* other = sdlID == id_ ? nullptr : SDL_GetWindowFromID(sdlID);
        auto* native =
            other ? static_cast<NativeWindow*>(SDL_GetWindowData(other, nativeWindowKey)) : nullptr;
        if (native && native->isVisible())
            native->showAgain(area);
    }
}

bool NativeWindow::showAgain(const PixelRect& area) {
    const PixelRect own = screenArea();
    const auto overlap = area.intersection(own);
    if (!overlap)
        return true;
    const PixelRect inWindow{overlap->x - own.x, overlap->y - own.y, overlap->width, overlap->height};
    if (sharedImage_ && sharedImageCurrent_ && sharedImage_->width() == own.width &&
        sharedImage_->height() == own.height)
        return sharedImage_->show({inWindow});
    // SDL's software renderer keeps the window's last frame in the window's surface, until the
    // window gets a new size: the surface SDL makes then holds nothing yet, and shown it would
    // blank the window until its next frame.
    if (!surfaceShown_ || surfaceShownWidth_ != own.width || surfaceShownHeight_ != own.height)
        return false;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface != surfaceShown_ || surface->w != own.width || surface->h != own.height)
        return false;
    const SDL_Rect rect{inWindow.x, inWindow.y, inWindow.width, inWindow.height};
    return SDL_UpdateWindowSurfaceRects(window_, &rect, 1) == 0;
}

ui::Rect NativeWindow::frame() const {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    const double m = margin_;
    return {x / scale_ + m, y / scale_ + m, std::max(0.0, w / scale_ - 2 * m),
            std::max(0.0, h / scale_ - 2 * m)};
}

void NativeWindow::setTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

void NativeWindow::setMinimumSize(ui::Size size) {
    const int margin = 2 * pixels(margin_, scale_);
    SDL_SetWindowMinimumSize(window_, std::max(1, pixels(size.width, scale_)) + margin,
                             std::max(1, pixels(size.height, scale_)) + margin);
}

void NativeWindow::setMaximumSize(ui::Size size) {
    constexpr int unlimited = 32767; // X11's largest window; SDL takes no "none"
    auto limit = [&](double points) {
        return std::isfinite(points) && points * scale_ < unlimited
                   ? std::max(1, pixels(points, scale_)) + 2 * pixels(margin_, scale_)
                   : unlimited;
    };
    SDL_SetWindowMaximumSize(window_, limit(size.width), limit(size.height));
}

void NativeWindow::minimize() {
    SDL_MinimizeWindow(window_);
}

void NativeWindow::restore() {
    SDL_RestoreWindow(window_);
}

bool NativeWindow::isMinimized() const {
    return SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED;
}

void NativeWindow::show() {
    SDL_ShowWindow(window_);
}
void NativeWindow::hide() {
    const bool wasVisible = isVisible();
    const HeldUnlessManaged held(wasVisible ? x11Display() : nullptr);
    SDL_HideWindow(window_);
    if (wasVisible)
        uncover(screenArea());
}
bool NativeWindow::isVisible() const {
    return SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN;
}

void NativeWindow::raise() {
    SDL_RaiseWindow(window_);
}

void NativeWindow::restack() {
    if (const auto xWindow = x11WindowID()) {
        XRaiseWindow(x11Display(), static_cast<::Window>(*xWindow));
        XFlush(x11Display());
    }
}

void NativeWindow::lower() {
    // SDL can raise a window but not lower one: ask the X server directly. A window manager that
    // reparented the window gets this as a stacking request for the window's frame.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    XLowerWindow(info.info.x11.display, info.info.x11.window);
    XFlush(info.info.x11.display);
}

void NativeWindow::setAlwaysOnTop(bool onTop) {
    SDL_SetWindowAlwaysOnTop(window_, onTop ? SDL_TRUE : SDL_FALSE);
}
void NativeWindow::setBorderless(bool borderless) {
    SDL_SetWindowBordered(window_, borderless ? SDL_FALSE : SDL_TRUE);
}
void NativeWindow::setResizable(bool resizable) {
    SDL_SetWindowResizable(window_, resizable ? SDL_TRUE : SDL_FALSE);
}

void NativeWindow::setOpacity(double opacity) {
    SDL_SetWindowOpacity(window_,
                         static_cast<float>(std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0));
}

void NativeWindow::setHitTest(std::function<HitTestResult(ui::Point)> hitTest) {
    hitTest_ = std::move(hitTest);
    SDL_SetWindowHitTest(window_, hitTest_ ? &HitTestBridge::hitTest : nullptr, this);
}

namespace {

/// A copy of `image` with `finish` drawn over the whole of it.
RasterImage finishedCopy(const RasterImage& image, const NativeWindow::Finish& finish) {
    RasterImage finished(image.width(), image.height());
    const PixelRect whole{0, 0, image.width(), image.height()};
    copyPixels(image, finished, whole);
    finish(finished, whole);
    return finished;
}

/// Writes `rects` (pixels) of `image` straight into the window's surface, finishes them there,
/// and sends them to the window system: the software renderer draws into that surface itself,
/// so nothing else shows there in between. Nothing when the window has no such surface of the
/// image's size and layout; otherwise whether the rectangles were shown.
std::optional<bool> writeIntoWindowSurface(SDL_Window* window, SDL_Renderer* renderer,
                                           const RasterImage& image, const std::vector<PixelRect>& rects,
                                           const NativeWindow::Finish& finish) {
    SDL_RendererInfo info;
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    SDL_Surface* surface = software ? SDL_GetWindowSurface(window) : nullptr;
    const bool sameLayout = surface && surface->w == image.width() && surface->h == image.height() &&
                            (surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                             surface->format->format == SDL_PIXELFORMAT_RGB888);
    if (!sameLayout || image.isEmpty())
        return std::nullopt;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return std::nullopt;
    RasterImage pixels =
        RasterImage::over(static_cast<uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch);
    std::vector<SDL_Rect> shown;
    const PixelRect whole{0, 0, image.width(), image.height()};
    for (const PixelRect& rect : rects) {
        const auto inside = rect.intersection(whole);
        if (!inside || pixels.isEmpty())
            continue;
        copyPixels(image, pixels, *inside);
        if (finish)
            finish(pixels, *inside);
        shown.push_back({inside->x, inside->y, inside->width, inside->height});
    }
    pixels = {};
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return shown.empty() ||
           SDL_UpdateWindowSurfaceRects(window, shown.data(), static_cast<int>(shown.size())) == 0;
}

} // namespace

SDL_Renderer* NativeWindow::renderer() {
    if (renderer_ || rendererFailed_)
        return renderer_;
    // The software renderer draws into the window's own surface, which reads back reliably.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    rendererFailed_ = !renderer_;
    return renderer_;
}

X11SharedImage* NativeWindow::sharedImageFor(int width, int height) {
    if (sharedImage_ && X11SharedImage::failed())
        dropSharedImage();
    if (sharedImageRefused_)
        return nullptr;
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (width != windowWidth || height != windowHeight)
        return nullptr; // SDL's renderer stretches it to the window
    if (!sharedImage_) {
        const auto xWindow = x11WindowID();
        if (xWindow)
            sharedImage_ = X11SharedImage::create(x11Display(), static_cast<unsigned long>(*xWindow),
                                                  visualID_, visualDepth_, width, height);
        sharedImageRefused_ = !sharedImage_;
        sharedImageCurrent_ = false;
    } else if (sharedImage_->width() != width || sharedImage_->height() != height) {
        sharedImageCurrent_ = false;
        if (!sharedImage_->resize(width, height))
            dropSharedImage();
    }
    return sharedImage_.get();
}

void NativeWindow::dropSharedImage() {
    sharedImage_.reset();
    sharedImageRefused_ = true;
    sharedImageCurrent_ = false;
}

void NativeWindow::writeScreenshot(const RasterImage& image, const Finish& finish) const {
    const auto path = screenshotPath(serial_);
    if (!path)
        return;
    if (!finish) {
        image.writePNG(*path);
        return;
    }
    finishedCopy(image, finish).writePNG(*path);
}

bool NativeWindow::present(const RasterImage& image, const Finish& finish) {
    if (image.isEmpty())
        return false;
    const PixelRect whole{0, 0, image.width(), image.height()};
    if (X11SharedImage* shared = sharedImageFor(image.width(), image.height())) {
        RasterImage& pixels = shared->pixels();
        copyPixels(image, pixels, whole);
        if (finish)
            finish(pixels, whole);
        if (shared->show({whole})) {
            sharedImageCurrent_ = true;
            surfaceShown_ = nullptr;
            noteFramePresented();
            writeScreenshot(image, finish);
            return true;
        }
        dropSharedImage();
    }
    sharedImageCurrent_ = false;
    if (!presentThroughSdl(image, finish)) {
        surfaceShown_ = nullptr;
        return false;
    }
    noteSurfaceShown();
    noteFramePresented();
    writeScreenshot(image, finish);
    return true;
}

bool NativeWindow::presentThroughSdl(const RasterImage& image, const Finish& finish) {
    SDL_Renderer* sdlRenderer = renderer();
    if (!sdlRenderer)
        return false;
    // An image of the window's own size goes straight into its surface, without a texture to
    // fill and copy on the way (three passes over the pixels and a buffer of their size).
    const PixelRect whole{0, 0, image.width(), image.height()};
    if (const std::optional<bool> shown =
            writeIntoWindowSurface(window_, sdlRenderer, image, {whole}, finish))
        return *shown;
    const RasterImage finished = finish ? finishedCopy(image, finish) : RasterImage();
    const RasterImage& source = finish ? finished : image;
    if (!texture_ || textureWidth_ != image.width() || textureHeight_ != image.height()) {
        if (texture_)
            SDL_DestroyTexture(texture_);
        // Cairo's ARGB32 is native-endian 0xAARRGGBB words, which is SDL's ARGB8888.
        texture_ = SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     image.width(), image.height());
        if (!texture_)
            return false;
        textureWidth_ = image.width();
        textureHeight_ = image.height();
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    }
    if (SDL_UpdateTexture(texture_, nullptr, source.data(), source.stride()) != 0)
        return false;
    SDL_SetRenderDrawColor(sdlRenderer, 0, 0, 0, alphaChannel_ ? 0 : 255);
    SDL_RenderClear(sdlRenderer);
    SDL_RenderCopy(sdlRenderer, texture_, nullptr, nullptr);
    SDL_RenderPresent(sdlRenderer);
    return true;
}

bool NativeWindow::presentRegion(const RasterImage& image, const std::vector<PixelRect>& rects,
                                 const Finish& finish) {
    if (image.isEmpty())
        return false;
    const PixelRect whole{0, 0, image.width(), image.height()};
    if (X11SharedImage* shared = sharedImageFor(image.width(), image.height())) {
        // The rest of the window shows what the shared image holds: all of the last frame, or
        // (after a new size or a frame shown another way) nothing known, and then all is shown.
        if (!sharedImageCurrent_)
            return present(image, finish);
        RasterImage& pixels = shared->pixels();
        for (const PixelRect& rect : rects) {
            const auto inside = rect.intersection(whole);
            if (!inside)
                continue;
            copyPixels(image, pixels, *inside);
            if (finish)
                finish(pixels, *inside);
        }
        if (shared->show(rects)) {
            surfaceShown_ = nullptr;
            writeScreenshot(image, finish);
            return true;
        }
        dropSharedImage();
        return present(image, finish);
    }
    sharedImageCurrent_ = false;
    SDL_Renderer* sdlRenderer = renderer();
    const std::optional<bool> shown =
        sdlRenderer ? writeIntoWindowSurface(window_, sdlRenderer, image, rects, finish) : std::nullopt;
    if (!shown)
        return present(image, finish);
    if (!*shown) {
        surfaceShown_ = nullptr;
        return false;
    }
    // The rest of the surface holds the last frame only if all of it did before.
    if (surfaceShown_)
        noteSurfaceShown();
    writeScreenshot(image, finish);
    return true;
}

void NativeWindow::noteSurfaceShown() {
    SDL_RendererInfo info;
    const bool software =
        renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    SDL_Surface* surface = software ? SDL_GetWindowSurface(window_) : nullptr;
    surfaceShown_ = surface;
    surfaceShownWidth_ = surface ? surface->w : 0;
    surfaceShownHeight_ = surface ? surface->h : 0;
}

void NativeWindow::setTextInputRect(const ui::Rect& caret) {
    SDL_Rect area{pixels(caret.minX(), scale_), pixels(caret.minY(), scale_),
                  std::max(1, pixels(caret.width(), scale_)), std::max(1, pixels(caret.height(), scale_))};
    SDL_SetTextInputRect(&area);
}

std::optional<std::uint64_t> NativeWindow::x11WindowID() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.info.x11.window);
}

_XDisplay* NativeWindow::x11Display() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
}

void NativeWindow::setShape(const OutlineMask& mask) {
    if (mask == shape_ || (mask.isFull() && shape_.isFull()))
        return;
    const auto xWindow = x11WindowID();
    if (xWindow && setWindowShape(x11Display(), *xWindow, mask)) {
        shape_ = mask;
        if (isVisible())
            uncover(screenArea()); // what the old shape covered and the new one does not
    }
}

RasterImage NativeWindow::screenUnder() const {
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &width, &height);
    return screenPixels(x, y, width, height);
}

RasterImage NativeWindow::capture() const {
    if (sharedImage_ && sharedImageCurrent_) {
        const RasterImage& shown = sharedImage_->shownPixels();
        RasterImage image(shown.width(), shown.height());
        copyPixels(shown, image, {0, 0, shown.width(), shown.height()});
        return image;
    }
    int width = 0, height = 0;
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
        return {};
    RasterImage image(width, height);
    if (image.isEmpty())
        return image;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, image.mutableData(),
                             image.stride()) != 0)
        return {};
    image.markDirty();
    return image;
}

} // namespace backend
