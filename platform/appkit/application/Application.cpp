#include "platform/appkit/application/Application.h"

#include "platform/appkit/application/Backend.h"
#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/events/EventMonitors.h"
#include "platform/appkit/windows/Panel.h"
#include "platform/appkit/windows/Window.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/RunLoop.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace appkit {

namespace {

bool isPress(EventType type) {
    return type == EventType::leftMouseDown || type == EventType::rightMouseDown ||
           type == EventType::otherMouseDown;
}

/// Keeps a window alive until the current main-queue turn has finished, so that code still
/// running inside one of its methods (a close button's handler, a delegate) is safe.
void releaseLater(std::shared_ptr<Window> window) {
    dispatch::DispatchQueue::main().async([window = std::move(window)] {});
}

/// Every window's active look depends on whether the application is active, not only on its
/// own key and main state: a window made key while the application was inactive (restored by
/// the window manager before it gave the focus back) hears of no key change when the focus
/// comes, nor does a main window behind a key panel when it goes. So all are drawn again.
void redrawForActivation(const std::vector<std::shared_ptr<Window>>& windows) {
    for (const auto& window : windows)
        window->viewsNeedDisplay();
}

bool isPointerEvent(const Event& event) {
    switch (event.type()) {
    case EventType::scrollWheel:
    case EventType::magnify:
    case EventType::pressure:
        return true;
    default:
        return event.isMouseEvent();
    }
}

/// Whether a press at the window's `location` grabs a resizable edge or corner: the window
/// keeps resizing from its border while a sheet is attached, even where the sheet reaches it.
bool pressesResizeBorder(const Window& window, const Event& event) {
    return event.type() == EventType::leftMouseDown && window.resizeEdgesAt(event.locationInWindow()).any();
}

/// A window with a sheet attached shows the sheet as a layer over its content, so what reaches
/// the window belongs to the sheet: keys, and pointer events in the sheet's coordinates. A press
/// outside the sheet, or on the window's resizable border, stays with the window, which refuses
/// it (its title bar still moves it, and its border resizes it).
Event routeToAttachedSheet(const Event& event) {
    Event routed = event;
    for (std::shared_ptr<Window> window = event.window(); window;) {
        Window* sheet = window->attachedSheet();
        if (!sheet || !sheet->isVisible())
            break;
        if (isPointerEvent(routed)) {
            const Point inSheet = window->convertPointToAttachedSheet(routed.locationInWindow());
            const Rect bounds{0, 0, sheet->frame().width(), sheet->frame().height()};
            if (isPress(routed.type()) && (!bounds.contains(inSheet) || pressesResizeBorder(*window, routed)))
                break;
            routed = routed.withWindow(sheet->sharedWindow(), inSheet);
        } else if (routed.isKeyEvent() || routed.type() == EventType::flagsChanged) {
            routed = routed.withWindow(sheet->sharedWindow(), routed.locationInWindow());
        } else {
            break;
        }
        window = routed.window();
    }
    return routed;
}

/// The window that takes the keyboard for `window`: its attached sheet (and that sheet's) while
/// one is shown.
Window* keyTakerFor(Window* window) {
    while (window && window->attachedSheet() && window->attachedSheet()->isVisible())
        window = window->attachedSheet();
    return window;
}

} // namespace

Application& Application::shared() {
    static Application* application = new Application(); // never destroyed: windows may outlive statics
    return *application;
}

// MARK: Windows

void Application::registerWindow(Window* window) {
    allWindows_.push_back(window);
}

void Application::unregisterWindow(Window* window) {
    std::erase(allWindows_, window);
    std::erase_if(ordered_, [&](const auto& w) { return w.get() == window; });
    if (keyWindow_ == window)
        keyWindow_ = nullptr;
    if (mainWindow_ == window)
        mainWindow_ = nullptr;
    if (keyBeforeDeactivation_ == window)
        keyBeforeDeactivation_ = nullptr;
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> result = ordered_;
    for (Window* window : allWindows_) {
        if (window->isVisible())
            continue;
        if (auto shared = window->sharedWindow())
            result.push_back(std::move(shared));
    }
    return result;
}

std::vector<std::shared_ptr<Window>> Application::orderedWindows() const {
    return ordered_;
}

std::shared_ptr<Window> Application::windowWithIdentifier(const std::string& identifier) const {
    for (const auto& window : windows())
        if (window->identifier() == identifier)
            return window;
    return nullptr;
}

void Application::orderWindow(Window& window, WindowOrderingMode place, const Window* relativeTo) {
    std::shared_ptr<Window> shared = window.sharedWindow();
    if (!shared) {
        std::fprintf(stderr, "appkit: a window must be owned by a std::shared_ptr to be shown\n");
        return;
    }
    const bool wasVisible = window.visible_;
    std::erase_if(ordered_, [&](const auto& w) { return w.get() == &window; });

    auto sameLevelAsRelative = [&] { return relativeTo && relativeTo->level() == window.level(); };
    auto position = ordered_.end();
    if (sameLevelAsRelative()) {
        position = std::find_if(ordered_.begin(), ordered_.end(),
                                [&](const auto& w) { return w.get() == relativeTo; });
        if (position != ordered_.end() && place == WindowOrderingMode::below)
            ++position;
    }
    if (position == ordered_.end() || !sameLevelAsRelative()) {
        if (place == WindowOrderingMode::below)
            position = std::find_if(ordered_.begin(), ordered_.end(),
                                    [&](const auto& w) { return w->level() < window.level(); });
        else
            position = std::find_if(ordered_.begin(), ordered_.end(),
                                    [&](const auto& w) { return w->level() <= window.level(); });
    }
    ordered_.insert(position, shared);
    window.visible_ = true;
    window.ensurePresenter();
    window.notify(wasVisible ? WindowChange::order : WindowChange::visibility);
    if (!wasVisible) {
        if (window.contentView_)
            window.contentView_->updateAppearanceInSubtree(); // view controllers appear
        window.needsDisplay_ = true;
        scheduleDisplay();
    }
    restackChildren(window);
}

void Application::restackChildren(Window& window) {
    for (const auto& child : window.childWindows()) {
        if (!child->visible_)
            continue;
        auto childPosition = std::find(ordered_.begin(), ordered_.end(), child);
        auto keep = *childPosition;
        ordered_.erase(childPosition);
        auto parentPosition =
            std::find_if(ordered_.begin(), ordered_.end(), [&](const auto& w) { return w.get() == &window; });
        // A child stays in front of its parent, unless its level puts it further back.
        auto position = parentPosition;
        while (position != ordered_.begin() && (*(position - 1))->level() < child->level())
            --position;
        ordered_.insert(position, keep);
        child->notify(WindowChange::order);
        restackChildren(*child);
    }
}

void Application::removeFromScreen(Window& window) {
    if (!window.visible_)
        return;
    std::shared_ptr<Window> keep = window.sharedWindow();
    std::erase_if(ordered_, [&](const auto& w) { return w.get() == &window; });
    window.visible_ = false;
    window.notify(WindowChange::visibility);
    for (const auto& child : window.childWindows())
        removeFromScreen(*child);
    if (window.contentView_)
        window.contentView_->updateAppearanceInSubtree(); // view controllers disappear
    const bool wasKey = keyWindow_ == &window;
    const bool wasMain = mainWindow_ == &window;
    if (wasKey)
        setKeyWindow(nullptr);
    if (wasMain)
        setMainWindow(nullptr);
    if (wasKey || wasMain)
        chooseNewKeyAndMainWindows();
    if (keep)
        releaseLater(std::move(keep));
}

void Application::setKeyWindow(Window* window) {
    window = keyTakerFor(window); // a window waiting for its sheet passes the keyboard to it
    if (window == keyWindow_)
        return;
    Window* old = keyWindow_;
    keyWindow_ = window;
    if (old) {
        auto keep = old->sharedWindow();
        old->resignKeyWindow();
        old->postKeyChange(false);
    }
    if (window && keyWindow_ == window) {
        auto keep = window->sharedWindow();
        window->becomeKeyWindow();
        window->postKeyChange(true);
    }
}

void Application::setMainWindow(Window* window) {
    if (window == mainWindow_)
        return;
    Window* old = mainWindow_;
    mainWindow_ = window;
    if (old) {
        auto keep = old->sharedWindow();
        old->resignMainWindow();
        old->postMainChange(false);
    }
    if (window && mainWindow_ == window) {
        auto keep = window->sharedWindow();
        window->becomeMainWindow();
        window->postMainChange(true);
    }
}

void Application::chooseNewKeyAndMainWindows() {
    if (!active_)
        return;
    const auto candidates = ordered_;
    if (!mainWindow_) {
        for (const auto& window : candidates) {
            if (window->canBecomeMainWindow()) {
                setMainWindow(window.get());
                break;
            }
        }
    }
    if (!keyWindow_) {
        if (mainWindow_ && mainWindow_->canBecomeKeyWindow()) {
            setKeyWindow(mainWindow_);
            return;
        }
        for (const auto& window : candidates) {
            if (window->canBecomeKeyWindow()) {
                setKeyWindow(window.get());
                return;
            }
        }
    }
}

void Application::closeAllWindows() {
    for (auto& window : windows())
        window->close();
    setKeyWindow(nullptr);
    setMainWindow(nullptr);
    ordered_.clear();
    active_ = true;
}

// MARK: Events

void Application::sendEvent(const Event& event) {
    std::optional<Event> previous = std::exchange(currentEvent_, event);
    struct Restore {
        std::optional<Event>& slot;
        std::optional<Event> value;
        ~Restore() { slot = std::move(value); }
    } restore{currentEvent_, std::move(previous)};

    // The window knows where the pointer rests even when its sheet or a monitor takes the event,
    // to hover there once they are done.
    if (const auto& window = event.window())
        window->notePointer(event);
    currentEvent_ = routeToAttachedSheet(event);
    std::optional<Event> processed = EventMonitors::process(*currentEvent_);
    if (!processed)
        return;
    currentEvent_ = *processed;
    if (handleKeyEquivalent(*processed))
        return;
    std::shared_ptr<Window> window = processed->window();
    if (!window)
        return;
    if (isPress(processed->type()))
        pressWindow(*window, *processed);
    window->sendEvent(*processed);
}

void Application::pressWindow(Window& window, const Event& event) {
    const bool nonactivating = window.styleMask().contains(WindowStyleMask::nonactivatingPanel());
    if (!active_ && !nonactivating)
        activate();
    Window* target = keyTakerFor(&window);
    if (!target->isVisible() || target->isKeyWindow())
        return;
    if (auto* panel = dynamic_cast<Panel*>(target); panel && panel->becomesKeyOnlyIfNeeded()) {
        PlatformView* hit = target->hitTestContent(event.locationInWindow());
        if (!hit || !hit->needsPanelToBecomeKey())
            return;
    }
    // The window pressed comes forward; a sheet's parent does, with the sheet drawn over it.
    Window* front = &window;
    while (front->sheetParent())
        front = front->sheetParent();
    front->orderFront();
    target->makeKeyWindow();
}

namespace {

/// The character a key equivalent matches: what the key types ignoring modifiers, in lower case
/// (Shift-Command-W is still Command-W's key). A layout without Latin letters (Cyrillic, Greek)
/// keeps the letters of the ANSI keyboard for its command keys, as the platform does.
std::string keyEquivalentCharacter(const Event& event) {
    std::string key = event.charactersIgnoringModifiers();
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z')
        key[0] = static_cast<char>(key[0] - 'A' + 'a');
    const bool latin = key.size() == 1 && static_cast<unsigned char>(key[0]) < 0x80;
    if (!latin && event.keyCode() == KeyCode::q)
        return "q";
    if (!latin && event.keyCode() == KeyCode::w)
        return "w";
    return key;
}

} // namespace

bool Application::handleKeyEquivalent(const Event& event) {
    if (event.type() != EventType::keyDown || !event.modifierFlags().contains(EventModifierFlags::command()))
        return false;
    // Key equivalents name characters, not key positions: on another layout Command-Q is the
    // key that types "q" there, wherever it sits.
    const std::string key = keyEquivalentCharacter(event);
    if (key == "q") {
        terminate();
        return true;
    }
    if (key == "w" && keyWindow_) {
        const WindowStyleMask style = keyWindow_->styleMask();
        if (style.contains(WindowStyleMask::titled()) && style.contains(WindowStyleMask::closable())) {
            keyWindow_->performClose();
            return true;
        }
    }
    return false;
}

// MARK: Activation

void Application::activate() {
    if (active_)
        return;
    active_ = true;
    for (auto& weak : hiddenOnDeactivate_)
        if (auto window = weak.lock())
            window->orderFront();
    hiddenOnDeactivate_.clear();
    if (Window* previous = std::exchange(keyBeforeDeactivation_, nullptr); previous && previous->isVisible())
        previous->makeKeyWindow();
    chooseNewKeyAndMainWindows();
    redrawForActivation(ordered_);
    NotificationCenter::defaultCenter().post(didBecomeActiveNotification, this);
}

void Application::deactivate() {
    if (!active_)
        return;
    active_ = false;
    keyBeforeDeactivation_ = keyWindow_;
    setKeyWindow(nullptr);
    for (const auto& window : std::vector(ordered_)) {
        if (window->hidesOnDeactivate()) {
            hiddenOnDeactivate_.push_back(window);
            window->orderOut();
        }
    }
    redrawForActivation(ordered_);
    NotificationCenter::defaultCenter().post(didResignActiveNotification, this);
}

// MARK: Run loop

void Application::run() {
    if (running_)
        return;
    running_ = true;
    dispatch::RunLoop& loop = dispatch::RunLoop::main();
    loop.setIdleHandler([](dispatch::Duration maxWait) { currentBackend().processEvents(maxWait); },
                        [] { currentBackend().wakeUp(); });
    displayWindowsIfNeeded();
    loop.run();
    loop.clearIdleHandler();
    running_ = false;
}

void Application::stop() {
    if (running_)
        dispatch::RunLoop::main().stop();
}

void Application::terminate() {
    NotificationCenter::defaultCenter().post(willTerminateNotification, this);
    stop();
}

void Application::scheduleDisplay() {
    // The pass is pending while its ticket lives; a pass dropped unrun (a test fixture
    // discarding the run loop's work) releases its ticket, so the next request schedules again.
    if (!displayTicket_.expired())
        return;
    auto ticket = std::make_shared<int>(0);
    displayTicket_ = ticket;
    dispatch::DispatchQueue::main().async([ticket] { Application::shared().displayWindowsIfNeeded(); });
}

void Application::displayWindowsIfNeeded() {
    displayTicket_.reset();
    for (const auto& window : std::vector(ordered_))
        window->displayIfNeeded();
}

} // namespace appkit
