#include "platform/backend/sdl/SdlWindowBackend.h"

#include "platform/backend/sdl/SdlClipboard.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/events/FileDrop.h"
#include "platform/appkit/windows/Panel.h"
#include "platform/appkit/windows/Screen.h"
#include "platform/appkit/windows/Window.h"
#include "platform/appkit/windows/WindowOverlays.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/render/WindowOutline.h"
#include "platform/backend/sdl/SdlLibrary.h"
#include "platform/backend/sdl/SdlPressureEvents.h"
#include "platform/backend/x11/X11ColorSampler.h"
#include "platform/backend/x11/X11HelperWindows.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Timer.h"
#include "platform/views/drawing/TextEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace backend {

namespace {

using appkit::EventModifierFlags;
using PlatformEventType = appkit::EventType;

bool isModifierKey(uint16_t keyCode) {
    namespace K = appkit::KeyCode;
    switch (keyCode) {
    case K::command:
    case K::rightCommand:
    case K::shift:
    case K::rightShift:
    case K::option:
    case K::rightOption:
    case K::control:
    case K::rightControl:
    case K::capsLock:
    case K::function:
        return true;
    default:
        return false;
    }
}

int buttonNumber(PointerButton button) {
    switch (button) {
    case PointerButton::left:
        return 0;
    case PointerButton::right:
        return 1;
    case PointerButton::middle:
        return 2;
    default:
        return 3;
    }
}

PlatformEventType pressType(PointerButton button, bool down) {
    switch (button) {
    case PointerButton::left:
        return down ? PlatformEventType::leftMouseDown : PlatformEventType::leftMouseUp;
    case PointerButton::right:
        return down ? PlatformEventType::rightMouseDown : PlatformEventType::rightMouseUp;
    default:
        return down ? PlatformEventType::otherMouseDown : PlatformEventType::otherMouseUp;
    }
}

PlatformEventType moveType(PointerButton held) {
    switch (held) {
    case PointerButton::none:
        return PlatformEventType::mouseMoved;
    case PointerButton::left:
        return PlatformEventType::leftMouseDragged;
    case PointerButton::right:
        return PlatformEventType::rightMouseDragged;
    default:
        return PlatformEventType::otherMouseDragged;
    }
}

bool isDrop(backend::EventType type) {
    return type == backend::EventType::dropBegin || type == backend::EventType::dropFile ||
           type == backend::EventType::dropText || type == backend::EventType::dropComplete;
}

bool isDragOver(backend::EventType type) {
    return type == backend::EventType::dropEntered || type == backend::EventType::dropMoved ||
           type == backend::EventType::dropExited;
}

bool isPointer(backend::EventType type) {
    switch (type) {
    case backend::EventType::pointerMoved:
    case backend::EventType::pointerDown:
    case backend::EventType::pointerUp:
    case backend::EventType::pointerEntered:
    case backend::EventType::pointerExited:
    case backend::EventType::wheel:
        return true;
    default:
        return false;
    }
}

/// Height of the first screen, which the model's y axis is flipped against.
double firstScreenHeight() {
    const auto screens = appkit::Screen::screens();
    return screens.empty() ? 0 : screens.front().frame.height();
}

ui::Rect flipped(ui::Rect r, double height) {
    return {r.minX(), height - r.maxY(), r.width(), r.height()};
}

} // namespace

// MARK: - Presenter

SdlWindowPresenter::SdlWindowPresenter(SdlWindowBackend& backend, appkit::Window& window)
    : backend_(backend), window_(window) {}

SdlWindowPresenter::~SdlWindowPresenter() {
    backend_.unregisterPresenter(this);
}

NativeWindow* SdlWindowPresenter::ensureNative() {
    if (window_.isSheet())
        return nullptr; // an attached sheet is drawn into its parent's window
    if (native_ || createFailed_)
        return native_.get();
    const bool auxiliary = dynamic_cast<appkit::Panel*>(&window_) || window_.isSheet() || window_.parent() ||
                           !window_.canBecomeMainWindow();
    WindowOptions options;
    options.frame = SdlWindowBackend::toNative(window_.frame());
    options.frame.size.width = std::max<double>(1, options.frame.width());
    options.frame.size.height = std::max<double>(1, options.frame.height());
    options.title = window_.title();
    options.borderless = true; // the model draws its own title bar
    options.alwaysOnTop = window_.level() >= appkit::WindowLevel::floating();
    options.resizable = window_.styleMask().contains(appkit::WindowStyleMask::resizable());
    options.utility = auxiliary;
    options.transparent = !window_.isOpaque();
    options.shadowMargin = DropShadow::margin;
    native_ = NativeWindow::create(options);
    if (!native_) {
        createFailed_ = true;
        std::fprintf(stderr, "backend: could not create a window for \"%s\": %s\n", window_.title().c_str(),
                     SDL_GetError());
        return nullptr;
    }
    backend_.registerPresenter(native_->id(), this);
    applyStyle();
    return native_.get();
}

void SdlWindowPresenter::applyFrame() {
    if (!native_)
        return;
    ui::Rect target = SdlWindowBackend::toNative(window_.frame());
    if (target.width() < 1 || target.height() < 1)
        return; // a window with no size yet keeps its native size until it gets one
    if (native_->hasFrame(target))
        return;
    screenBehind_ = {};
    native_->setFrame(target);
    if (!native_->hasFrame(target))
        adoptNativeFrameSoon();
}

void SdlWindowPresenter::adoptNativeFrameSoon() {
    if (adoptionScheduled_)
        return;
    adoptionScheduled_ = true;
    // Not at once: the model is in the middle of telling its presenter about a frame of its own.
    std::weak_ptr<appkit::Window> weak = window_.sharedWindow();
    dispatch::DispatchQueue::main().async([weak] {
        auto window = weak.lock();
        if (SdlWindowPresenter* presenter = window ? SdlWindowBackend::presenterOf(*window) : nullptr) {
            presenter->adoptionScheduled_ = false;
            presenter->nativeFrameChanged();
        }
    });
}

void SdlWindowPresenter::applyStyle() {
    if (!native_)
        return;
    native_->setTitle(window_.title());
    native_->setResizable(window_.styleMask().contains(appkit::WindowStyleMask::resizable()));
    native_->setAlwaysOnTop(window_.level() >= appkit::WindowLevel::floating());
    native_->setOpacity(fadesByDrawing() ? 1 : window_.alphaValue());
    const ui::Size minimum = window_.minSize();
    if (minimum.width >= 1 && minimum.height >= 1)
        native_->setMinimumSize(minimum);
    native_->setMaximumSize(window_.maxSize());
}

void SdlWindowPresenter::applyMiniaturization() {
    if (!native_ || !window_.isVisible())
        return;
    if (!window_.isMiniaturized()) {
        if (native_->isMinimized())
            native_->restore();
        native_->raise();
        return;
    }
    if (native_->isMinimized())
        return;
    native_->minimize();
    // Iconifying is the window manager's work. Without one the request goes unanswered and the
    // window stays on screen: then it is not miniaturized either, and the user can go on with it.
    std::weak_ptr<appkit::Window> weak = window_.sharedWindow();
    dispatch::DispatchQueue::main().asyncAfter(dispatch::seconds(1), [weak] {
        auto window = weak.lock();
        SdlWindowPresenter* presenter = window ? SdlWindowBackend::presenterOf(*window) : nullptr;
        if (!presenter || !presenter->native() || !window->isMiniaturized() ||
            presenter->native()->isMinimized())
            return;
        std::fprintf(stderr, "backend: no window manager iconified \"%s\"; it stays on screen\n",
                     window->title().c_str());
        window->deminiaturize();
    });
}

void SdlWindowPresenter::applyVisibility() {
    if (!window_.isVisible() || window_.isSheet()) {
        if (native_)
            native_->hide();
        return;
    }
    if (!ensureNative())
        return;
    applyFrame();
    rememberScreenBehind();
    native_->show();
    applyStacking();
}

void SdlWindowPresenter::applyStacking() {
    if (!native_ || !window_.isVisible())
        return;
    const auto ordered = appkit::Application::shared().orderedWindows(); // front to back
    const auto self =
        std::find_if(ordered.begin(), ordered.end(), [&](const auto& w) { return w.get() == &window_; });
    if (self == ordered.end())
        return;
    const bool frontOfLevel =
        std::all_of(ordered.begin(), self, [&](const auto& w) { return w->level() > window_.level(); });
    if (frontOfLevel)
        native_->raise();
    else if (self + 1 == ordered.end())
        native_->lower();
}

void SdlWindowPresenter::windowDidChange(appkit::Window& window, appkit::WindowChange change) {
    if (&window != &window_)
        return;
    using appkit::WindowChange;
    switch (change) {
    case WindowChange::frame:
        applyFrame();
        restoreWindowsInFront();
        break;
    case WindowChange::visibility:
        applyVisibility();
        break;
    case WindowChange::order:
        applyStacking();
        break;
    case WindowChange::level:
    case WindowChange::style:
    case WindowChange::sizeLimits:
        applyStyle();
        restoreWindowsInFront();
        break;
    case WindowChange::alpha:
        applyStyle();
        restoreWindowsInFront();
        if (fadesByDrawing())
            window_.viewsNeedDisplay();
        break;
    case WindowChange::closed:
        if (native_) {
            native_->hide();
            backend_.unregisterPresenter(this);
            native_.reset();
        }
        break;
    case WindowChange::miniaturization:
        applyMiniaturization();
        break;
    case WindowChange::shadow:
        window_.viewsNeedDisplay(); // the shadow is drawn with the next frame, from its outline
        break;
    case WindowChange::keyState:
        break; // key state shows in the model's own drawing
    }
}

void SdlWindowPresenter::present(appkit::Window& window, const ui::DisplayList& displayList) {
    if (&window != &window_ || !ensureNative())
        return;
    const ui::Size size = window_.frame().size;
    if (size.width < 1 || size.height < 1)
        return;
    // A frame drawn ahead for this window is begun from, or let go, by its first drawing.
    const bool firstShown = presents_ == 0;
    if (firstShown)
        adoptFrameDrawnAhead(!drawsOverTheScreen());
    if (drawsOverTheScreen()) {
        // Clear, fading or composited windows are prepared whole for the screen each time.
        retained_.invalidate();
        RasterImage image = CairoRenderer::render(displayList, size, native_->scale(), drawingBackground());
        prepareForScreen(image);
        if (native_->present(image))
            ++presents_;
    } else if (showDrawing(displayList, size, *drawingBackground(), firstShown)) {
        ++presents_;
    }
    updateTextInputArea();
}

void SdlWindowPresenter::updateTextInputArea() {
    // The caret only moves with a change that is drawn, so each drawing checks it. The input
    // method serves the window with the keyboard.
    if (!native_ || !window_.isKeyWindow())
        return;
    const std::optional<ui::Rect> caret = window_.textInputCaretRect();
    if (!caret || caret == textInputArea_)
        return;
    textInputArea_ = caret;
    native_->setTextInputRect(*caret);
}

bool SdlWindowPresenter::drawsOverTheScreen() const {
    return native_->hasAlphaChannel() || !window_.isOpaque() || window_.alphaValue() < 1 ||
           !screenBehind_.isEmpty();
}

bool SdlWindowPresenter::showDrawing(const ui::DisplayList& displayList, ui::Size size, ui::RGBA background,
                                     bool firstShown) {
    // The edge shadow is drawn over the window's own pixels as they are shown, so that the
    // raster itself stays what the display list draws and a partial redraw can be shaded again
    // in place.
    const bool shaded = window_.hasShadow();
    if (shaded != shownShaded_ && !firstShown)
        retained_.invalidate();
    const RetainedRaster::Changes changes = retained_.update(displayList, size, native_->scale(), background);
    const RasterImage& drawn = retained_.image();
    NativeWindow::Finish shade;
    if (shaded)
        shade = [scale = native_->scale()](RasterImage& shown, const PixelRect& rect) {
            drawRectangleEdgeShadow(shown, scale, rect);
        };
    if (changes.whole || firstShown) {
        shownShaded_ = shaded;
        native_->setShape(OutlineMask::full(drawn.width(), drawn.height()));
        screenBehind_ = {};
        return native_->present(drawn, shade);
    }
    if (changes.rects.empty())
        return true;
    return native_->presentRegion(drawn, changes.rects, shade);
}

void SdlWindowPresenter::restoreWindowsInFront() {
    if (!native_ || !window_.isVisible())
        return;
    const auto ordered = appkit::Application::shared().orderedWindows(); // front first
    auto self =
        std::find_if(ordered.begin(), ordered.end(), [&](const auto& w) { return w.get() == &window_; });
    if (self == ordered.end())
        return;
    while (self != ordered.begin()) { // from the nearest in front to the frontmost
        --self;
        const SdlWindowPresenter* presenter = SdlWindowBackend::presenterOf(**self);
        if (presenter && presenter->native() && presenter->native()->isVisible())
            presenter->native()->restack();
    }
}

namespace {

/// What a window's frames are drawn over: nothing for a window that is not opaque, else its
/// background colour made opaque.
std::optional<ui::RGBA> drawingBackgroundOf(const appkit::Window& window) {
    if (!window.isOpaque())
        return std::nullopt;
    const ui::RGBA background = window.backgroundColor();
    return background.alpha > 0 ? ui::RGBA{background.red, background.green, background.blue, 1}
                                : ui::RGBA{1, 1, 1, 1};
}

struct FrameDrawnAhead {
    const appkit::Window* window = nullptr;
    RetainedRaster raster;
};

/// Main thread only.
std::optional<FrameDrawnAhead>& frameDrawnAhead() {
    static std::optional<FrameDrawnAhead> frame;
    return frame;
}

} // namespace

std::optional<ui::RGBA> SdlWindowPresenter::drawingBackground() const {
    return drawingBackgroundOf(window_);
}

void SdlWindowPresenter::adoptFrameDrawnAhead(bool beginFromIt) {
    std::optional<FrameDrawnAhead>& ahead = frameDrawnAhead();
    if (!ahead || ahead->window != &window_)
        return;
    if (beginFromIt)
        retained_ = std::move(ahead->raster);
    ahead.reset();
}

void SdlWindowPresenter::prepareForScreen(RasterImage& image) {
    if (!native_ || image.isEmpty())
        return;
    if (native_->hasAlphaChannel()) {
        // A compositor shows the frame's own alpha, and the shadow in the margin around it.
        if (const double margin = native_->shadowMargin(); margin > 0)
            image = withShadowMargin(image, static_cast<int>(std::lround(margin * native_->scale())),
                                     native_->scale(),
                                     window_.hasShadow() ? std::optional(DropShadow{}) : std::nullopt);
        return;
    }
    const bool clear = !window_.isOpaque();
    const OutlineMask outline =
        clear ? OutlineMask::of(image) : OutlineMask::full(image.width(), image.height());
    native_->setShape(outline);
    if (clear)
        flattenInside(image, outline, ui::RGBA{1, 1, 1, 1}); // what is translucent shows over white
    if (window_.hasShadow())
        drawEdgeShadow(image, outline, native_->scale());
    if (window_.alphaValue() >= 1)
        screenBehind_ = {}; // once faded in, what was behind is no longer known
    else if (screenBehind_.width() == image.width() && screenBehind_.height() == image.height())
        fadeOver(image, screenBehind_, outline, window_.alphaValue());
}

bool SdlWindowPresenter::fadesByDrawing() const {
    return native_ && !native_->isComposited();
}

void SdlWindowPresenter::rememberScreenBehind() {
    screenBehind_ = {};
    if (fadesByDrawing() && window_.alphaValue() < 1 && !native_->isVisible())
        screenBehind_ = native_->screenUnder();
}

ui::Point SdlWindowPresenter::pressOnScreen(appkit::Point location) const {
    const ui::Rect native = SdlWindowBackend::toNative(window_.frame());
    return {native.minX() + location.x, native.minY() + window_.frame().height() - location.y};
}

void SdlWindowPresenter::beginWindowDrag(appkit::Window& window, const appkit::Event& mouseDown) {
    if (&window != &window_)
        return;
    // The move follows the pointer from where the press was on the screen.
    backend_.beginDrag(window_, pressOnScreen(mouseDown.locationInWindow()));
}

void SdlWindowPresenter::beginWindowResize(appkit::Window& window, const appkit::Event& mouseDown,
                                           appkit::ResizeEdges edges) {
    if (&window != &window_ || !edges.any())
        return;
    // Tracked here rather than handed to the window manager, so that it works under none too;
    // the size limits are the model's, which the window manager also has as hints.
    backend_.beginDrag(window_, pressOnScreen(mouseDown.locationInWindow()), edges);
}

void SdlWindowPresenter::showResizePointer(appkit::ResizeEdges edges) {
    // Edges are in the model's orientation (y upwards), so `top` is the top of the screen too.
    SDL_SystemCursor shape = SDL_SYSTEM_CURSOR_ARROW;
    if ((edges.left && edges.top) || (edges.right && edges.bottom))
        shape = SDL_SYSTEM_CURSOR_SIZENWSE;
    else if ((edges.right && edges.top) || (edges.left && edges.bottom))
        shape = SDL_SYSTEM_CURSOR_SIZENESW;
    else if (edges.left || edges.right)
        shape = SDL_SYSTEM_CURSOR_SIZEWE;
    else if (edges.top || edges.bottom)
        shape = SDL_SYSTEM_CURSOR_SIZENS;
    // The system cursors live as long as the process; one of each is made on first use.
    static std::array<SDL_Cursor*, SDL_NUM_SYSTEM_CURSORS> cursors{};
    SDL_Cursor*& cursor = cursors[static_cast<std::size_t>(shape)];
    if (!cursor)
        cursor = SDL_CreateSystemCursor(shape);
    if (cursor && SDL_GetCursor() != cursor)
        SDL_SetCursor(cursor);
}

void SdlWindowPresenter::nativeFrameChanged() {
    if (!native_)
        return;
    if (native_->hasFrame(SdlWindowBackend::toNative(window_.frame())))
        return;
    const ui::Rect shown = native_->frame();
    // The window system moved or resized the window (a window manager, or another client, did):
    // the model follows, place and size together, and the frame it sets is already the native
    // one, so nothing goes back to the window system. Taking only what one notification carries
    // would set the model to a frame the window no longer has, and send that back.
    screenBehind_ = {};
    window_.setFrame(SdlWindowBackend::fromNative(shown), true);
}

// MARK: - Backend

SdlWindowBackend::SdlWindowBackend() = default;

SdlWindowBackend::~SdlWindowBackend() {
    *alive_ = false;
}

std::unique_ptr<appkit::WindowPresenter> SdlWindowBackend::makePresenter(appkit::Window& window) {
    return std::make_unique<SdlWindowPresenter>(*this, window);
}

std::vector<appkit::Screen> SdlWindowBackend::screens() {
    const std::vector<DisplayInfo> infos = displays();
    std::vector<appkit::Screen> result;
    if (infos.empty())
        return result;
    const double height = infos.front().frame.height();
    for (std::size_t i = 0; i < infos.size(); ++i) {
        appkit::Screen screen;
        screen.frame = flipped(infos[i].frame, height);
        screen.visibleFrame = flipped(infos[i].usableFrame, height);
        screen.backingScaleFactor = displayScale();
        const char* name = SDL_GetDisplayName(static_cast<int>(i));
        screen.localizedName = name ? name : "Display " + std::to_string(i + 1);
        result.push_back(std::move(screen));
    }
    return result;
}

ui::Rect SdlWindowBackend::toNative(ui::Rect modelFrame) {
    return flipped(modelFrame, firstScreenHeight());
}

ui::Rect SdlWindowBackend::fromNative(ui::Rect nativeFrame) {
    return flipped(nativeFrame, firstScreenHeight());
}

void SdlWindowBackend::processEvents(std::chrono::nanoseconds maxWait) {
    if (drag_.active())
        maxWait = std::min<std::chrono::nanoseconds>(maxWait, SdlWindowDrag::holdInterval);
    deliver(pollEvents(maxWait));
    if (drag_.holdPointer().ended)
        buttonsDown_ = 0;
}

void SdlWindowBackend::wakeUp() {
    wakeEventWait();
}

std::optional<std::uint64_t> SdlWindowBackend::nativeWindowIdentifier(const appkit::Window& window) {
    const SdlWindowPresenter* presenter = presenterOf(window);
    const NativeWindow* native = presenter ? presenter->native() : nullptr;
    return native ? native->x11WindowID() : std::nullopt;
}

std::shared_ptr<void> SdlWindowBackend::lookAfterHelperWindows(int pid, const appkit::Window& window) {
    const auto parent = nativeWindowIdentifier(window);
    if (!parent)
        return nullptr;
    std::vector<ScreenArea> screens;
    const double scale = displayScale();
    for (const DisplayInfo& display : displays()) {
        const ui::Rect area = display.usableFrame;
        screens.push_back({static_cast<int>(std::lround(area.minX() * scale)),
                           static_cast<int>(std::lround(area.minY() * scale)),
                           static_cast<int>(std::lround(area.width() * scale)),
                           static_cast<int>(std::lround(area.height() * scale))});
    }
    std::shared_ptr<HelperWindows> windows = HelperWindows::open(*parent, pid, std::move(screens));
    if (!windows)
        return nullptr;
    // Often enough that a dialog is placed and focused before the user reaches for it.
    auto looking = dispatch::Timer::scheduled(std::chrono::milliseconds(100), true,
                                              [weak = std::weak_ptr(windows)](dispatch::Timer& timer) {
                                                  auto alive = weak.lock();
                                                  if (!alive || !alive->look())
                                                      timer.invalidate();
                                              });
    return std::shared_ptr<void>(nullptr, [windows, looking](void*) mutable {
        looking->invalidate();
        windows.reset(); // gives the keyboard back
    });
}

SdlWindowPresenter* SdlWindowBackend::presenterOf(const appkit::Window& window) {
    return dynamic_cast<SdlWindowPresenter*>(window.presenter());
}

void SdlWindowBackend::registerPresenter(uint32_t nativeID, SdlWindowPresenter* presenter) {
    presenters_[nativeID] = presenter;
}

void SdlWindowBackend::unregisterPresenter(SdlWindowPresenter* presenter) {
    std::erase_if(presenters_, [&](const auto& entry) { return entry.second == presenter; });
}

SdlWindowPresenter* SdlWindowBackend::presenterFor(uint32_t nativeID) const {
    auto found = presenters_.find(nativeID);
    return found == presenters_.end() ? nullptr : found->second;
}

// MARK: - Events

void SdlWindowBackend::deliver(const std::vector<Event>& events) {
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        if (continueDrag(e))
            continue;
        switch (e.type) {
        case backend::EventType::keyDown: {
            // The text a key press typed comes right after it; together they are one key event.
            const bool typed = i + 1 < events.size() && events[i + 1].type == backend::EventType::textInput;
            deliverKey(e, typed ? &events[i + 1].characters : nullptr);
            if (typed)
                ++i;
            break;
        }
        case backend::EventType::keyUp:
        case backend::EventType::textInput:
            deliverKey(e, nullptr);
            break;
        case backend::EventType::textEditing:
            deliverComposition(e);
            break;
        case backend::EventType::quit:
            appkit::Application::shared().terminate();
            break;
        case backend::EventType::displaysChanged:
            noticeDisplaysChanged();
            break;
        case backend::EventType::pointerMovedOnScreen:
            break; // for window moves and resizes only
        default:
            if (SdlWindowPresenter* presenter = presenterFor(e.windowID)) {
                auto keep = presenter->window().sharedWindow();
                if (!keep)
                    break;
                if (isPointer(e.type))
                    deliverPointer(e, *keep);
                else if (isDrop(e.type))
                    deliverDrop(e, *keep);
                else if (isDragOver(e.type))
                    deliverDragOver(e, *keep);
                else
                    deliverWindowEvent(e, *presenter);
            }
            break;
        }
    }
}

void SdlWindowBackend::deliverPointer(const Event& e, appkit::Window& window) {
    // Pointer locations are flipped within the window: the model's y grows upwards.
    const appkit::Point location{e.location.x, window.frame().height() - e.location.y};
    const EventModifierFlags flags{e.modifierFlags};
    auto shared = window.sharedWindow();
    appkit::Event::Mouse mouse{
        .location = location, .modifierFlags = flags, .timestamp = e.timestamp, .window = shared};
    switch (e.type) {
    case backend::EventType::pointerDown:
        ++buttonsDown_;
        mouse.type = pressType(e.button, true);
        mouse.clickCount = e.clickCount;
        mouse.buttonNumber = buttonNumber(e.button);
        break;
    case backend::EventType::pointerUp:
        buttonsDown_ = std::max(0, buttonsDown_ - 1);
        mouse.type = pressType(e.button, false);
        mouse.clickCount = e.clickCount;
        mouse.buttonNumber = buttonNumber(e.button);
        break;
    case backend::EventType::pointerMoved:
        mouse.type = moveType(e.button);
        mouse.clickCount = 0;
        mouse.buttonNumber = e.button == PointerButton::none ? 0 : buttonNumber(e.button);
        mouse.deltaX = e.deltaX;
        mouse.deltaY = e.deltaY;
        break;
    case backend::EventType::pointerExited:
        if (buttonsDown_ > 0)
            return; // the pointer is captured while a button is down
        mouse.type = PlatformEventType::mouseExited;
        mouse.clickCount = 0;
        break;
    case backend::EventType::wheel:
        wheelPhases_.send(appkit::Event::scrollEvent({
            .scrollingDeltaX = e.deltaX,
            .scrollingDeltaY = e.deltaY,
            .hasPreciseScrollingDeltas = e.hasPreciseDeltas,
            .location = location,
            .modifierFlags = flags,
            .timestamp = e.timestamp,
            .window = shared,
        }));
        return;
    default:
        return; // entering is seen through the first move inside
    }
    appkit::Application::shared().sendEvent(appkit::Event::mouseEvent(mouse));
}

std::shared_ptr<appkit::Window> SdlWindowBackend::keyboardWindow(uint32_t windowID) {
    if (appkit::Window* key = appkit::Application::shared().keyWindow())
        if (auto window = key->sharedWindow())
            return window;
    if (SdlWindowPresenter* presenter = presenterFor(windowID))
        return presenter->window().sharedWindow();
    return nullptr;
}

void SdlWindowBackend::deliverKey(const Event& e, const std::string* typedText) {
    // Keys go to the key window, as on the platform, whichever native window the system says
    // has the keyboard.
    const std::shared_ptr<appkit::Window> window = keyboardWindow(e.windowID);
    if (!window)
        return;
    appkit::Event::Key key{.modifierFlags = EventModifierFlags{e.modifierFlags},
                           .isARepeat = e.isRepeat,
                           .timestamp = e.timestamp,
                           .window = window};
    if (e.type == backend::EventType::textInput) {
        // Text without a key press of its own (an input method composed it).
        key.type = PlatformEventType::keyDown;
        key.keyCode = unknownKeyCode;
        key.characters = key.charactersIgnoringModifiers = e.characters;
    } else {
        key.keyCode = e.keyCode;
        key.type = isModifierKey(e.keyCode)                ? PlatformEventType::flagsChanged
                   : e.type == backend::EventType::keyDown ? PlatformEventType::keyDown
                                                           : PlatformEventType::keyUp;
        if (key.type != PlatformEventType::flagsChanged) {
            key.charactersIgnoringModifiers = e.characters;
            key.characters = typedText ? *typedText : e.characters;
        }
    }
    appkit::Application::shared().sendEvent(appkit::Event::keyEvent(key));
}

void SdlWindowBackend::deliverComposition(const Event& e) {
    // Compositions go where typed text goes: to the key window.
    if (const std::shared_ptr<appkit::Window> window = keyboardWindow(e.windowID))
        window->setMarkedText({e.characters, e.compositionStart, e.compositionLength});
}

void SdlWindowBackend::deliverWindowEvent(const Event& e, SdlWindowPresenter& presenter) {
    appkit::Window& window = presenter.window();
    switch (e.type) {
    case backend::EventType::windowClose:
        window.performClose();
        break;
    case backend::EventType::windowFocusGained:
        noticeFocusGained(window);
        restackChildWindows(window);
        break;
    case backend::EventType::windowMinimized:
    case backend::EventType::windowRestored:
        // The window's state as the window system reports it now: a report read in the same turn
        // as a later one is out of date, and taking it would iconify a window just restored.
        window.windowSystemDidMiniaturize(presenter.native() ? presenter.native()->isMinimized()
                                                             : e.type == backend::EventType::windowMinimized);
        break;
    case backend::EventType::windowFocusLost:
        noticeFocusLost();
        break;
    case backend::EventType::windowResized:
    case backend::EventType::windowMoved:
        if (presenter.native())
            presenter.native()->windowSystemPlacedWindow();
        presenter.nativeFrameChanged();
        break;
    case backend::EventType::windowExposed:
        presenter.invalidateDrawing();
        window.viewsNeedDisplay();
        break;
    case backend::EventType::pressure:
        appkit::Application::shared().sendEvent(platformPressureEvent(e, window.sharedWindow()));
        break;
    default:
        break;
    }
}

void SdlWindowBackend::deliverDrop(const Event& e, appkit::Window& window) {
    switch (e.type) {
    case backend::EventType::dropBegin:
        droppedPaths_.clear();
        droppedText_.reset();
        break;
    case backend::EventType::dropFile:
        droppedPaths_.push_back(e.path);
        break;
    case backend::EventType::dropText:
        droppedText_ = droppedText_ ? *droppedText_ + "\n" + e.characters : e.characters;
        break;
    case backend::EventType::dropComplete: {
        std::vector<ui::DropItem> items;
        for (const std::string& path : droppedPaths_)
            if (!path.empty())
                items.push_back(ui::DropItem::file(foundation::URL::fileURLWithPath(path)));
        if (droppedText_)
            items.push_back(ui::DropItem::plainText(*droppedText_));
        droppedPaths_.clear();
        droppedText_.reset();
        // Where the dragging application last said the pointer was; else where it is now.
        // Locations are flipped within the window, as for the pointer.
        const appkit::Point pointer{e.location.x, window.frame().height() - e.location.y};
        auto drag = std::move(externalDrag_);
        const appkit::Point location = drag && drag->lastLocation() ? *drag->lastLocation() : pointer;
        if (drag)
            drag->drop(items, location);
        else
            appkit::deliverDrop(window, items, location);
        break;
    }
    default:
        break;
    }
}

void SdlWindowBackend::deliverDragOver(const Event& e, appkit::Window& window) {
    switch (e.type) {
    case backend::EventType::dropEntered:
        externalDrag_ = std::make_unique<appkit::ExternalDrag>(
            window, appkit::ExternalDrag::Offer{.files = e.dragOffersFiles, .text = e.dragOffersText});
        break;
    case backend::EventType::dropMoved:
        if (externalDrag_)
            externalDrag_->moveTo({e.location.x, window.frame().height() - e.location.y});
        break;
    case backend::EventType::dropExited:
        externalDrag_.reset(); // tells the target under it that it left
        break;
    default:
        break;
    }
}

void SdlWindowBackend::noticeDisplaysChanged() {
    appkit::Screen::setScreens(screens());
    appkit::NotificationCenter::defaultCenter().post(
        appkit::Application::didChangeScreenParametersNotification, &appkit::Application::shared());
}

void SdlWindowBackend::noticeFocusLost() {
    // Focus often moves between two of our own windows: decide once the other one has it.
    std::weak_ptr<bool> alive = alive_;
    dispatch::DispatchQueue::main().async([this, alive] {
        if (!alive.lock())
            return;
        SDL_Window* focused = SDL_GetKeyboardFocus();
        if (focused && presenterFor(SDL_GetWindowID(focused)))
            return;
        appkit::Application::shared().deactivate();
    });
}

void SdlWindowBackend::noticeFocusGained(appkit::Window& window) {
    // The window manager gave this window the keyboard: the application is active and the window
    // (or the sheet it waits for) is key, unless a popover or panel it holds had the keyboard when
    // the user went elsewhere and has it back: the window system knows only their holder.
    appkit::Application& application = appkit::Application::shared();
    application.activate();
    for (const appkit::Window* held = application.keyWindow(); held && held->parent(); held = held->parent())
        if (held->parent() == &window)
            return;
    appkit::Window* target = &window;
    while (target->attachedSheet())
        target = target->attachedSheet();
    if (target->isVisible() && !target->isMiniaturized() && !target->isKeyWindow() &&
        target->canBecomeKeyWindow())
        target->makeKeyWindow();
}

void SdlWindowBackend::restackChildWindows(const appkit::Window& window) {
    for (const std::shared_ptr<appkit::Window>& child : window.childWindows()) {
        if (const auto* shown = presenterOf(*child); shown && shown->native() && child->isVisible())
            shown->native()->restack();
        restackChildWindows(*child);
    }
}

// MARK: - Moving and resizing windows

void SdlWindowBackend::beginDrag(appkit::Window& window, ui::Point pointerOnScreen,
                                 appkit::ResizeEdges edges) {
    SdlWindowPresenter* presenter = presenterOf(window);
    drag_.begin(window, presenter ? presenter->native() : nullptr, pointerOnScreen, edges);
}

bool SdlWindowBackend::continueDrag(const Event& e) {
    const SdlWindowDrag::Step step = drag_.follow(e);
    if (step.ended)
        buttonsDown_ = 0;
    return step.partOfDrag;
}

// MARK: - Installation

void startSdlBackendInBackground() {
    HeadlessBackend::installTextEngine();
    startVideoInBackground();
    appkit::Screen standIn = appkit::Screen::defaultScreen();
    standIn.backingScaleFactor = displayScale();
    appkit::Screen::setScreens({standIn});
}

void drawFirstFrameAheadWhileVideoStarts(appkit::Window& window) {
    const unsigned generation = ui::textMeasurementGeneration();
    window.layoutContentForDrawing();
    // Once the window system is there, the window is shown and drawn at once (drawn ahead, it
    // would be drawn again for the key window's look). A window laid out from measurements
    // found wrong is sized again before it is shown.
    if (videoStillStarting() && ui::textMeasurementGeneration() == generation)
        drawFirstFrameAhead(window);
}

void drawFirstFrameAhead(appkit::Window& window) {
    window.layoutContentForDrawing();
    const ui::Size size = window.frame().size;
    const std::optional<ui::RGBA> background = drawingBackgroundOf(window);
    if (!background || size.width < 1 || size.height < 1)
        return;
    FrameDrawnAhead ahead{&window, {}};
    ahead.raster.update(window.drawingWithOverlays(), size, displayScale(), *background);
    frameDrawnAhead() = std::move(ahead);
}

bool installSdlBackend() {
    HeadlessBackend::installTextEngine();
    if (!videoAvailable()) {
        std::fprintf(stderr, "backend: no display available (%s); windows are kept in memory only\n",
                     sdl::load() ? SDL_GetError() : sdl::loadError().c_str());
        frameDrawnAhead().reset();
        appkit::setBackend(nullptr);
        return false;
    }
    appkit::setBackend(std::make_shared<SdlWindowBackend>());
    installSdlClipboard();
    appkit::installWindowOverlays();
    installX11ColorSampler();
    dispatch::RunLoop::main().setIdleHandler(
        [](dispatch::Duration maxWait) { appkit::currentBackend().processEvents(maxWait); },
        [] { appkit::currentBackend().wakeUp(); });
    return true;
}

} // namespace backend
