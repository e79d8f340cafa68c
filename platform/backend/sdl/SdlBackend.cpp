#include "platform/backend/sdl/SdlBackend.h"

#include "platform/appkit/application/ServiceProcess.h"
#include "platform/backend/sdl/CacheFolder.h"
#include "platform/backend/sdl/FirstFrameReport.h"
#include "platform/backend/sdl/SdlKeyPressFilter.h"
#include "platform/backend/sdl/SdlLibrary.h"
#include "platform/backend/sdl/SdlPressureEvents.h"
#include "platform/backend/x11/X11Transparency.h"
#include "platform/dispatch/RunLoop.h"

#include <X11/Xlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <future>
#include <locale.h>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace backend {
namespace {

std::atomic<bool> videoStarted{false};
// Set when the thread that starts the video has done so, or failed to.
std::atomic<bool> videoStartEnded{false};
std::atomic<uint32_t> wakeEventType{0};

} // namespace

// MARK: - Displays and the event loop

bool isDisplayDriver(const char* driverName) {
    if (!driverName)
        return false;
    const std::string name = driverName;
    return name != "offscreen" && name != "dummy";
}

namespace {

/// Lets the X11 messages of drags from other applications through as window-system events,
/// for the positions SDL does not report.
void watchDragPositions() {
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

/// Starts SDL's video once, on whichever thread asks first; the others wait for it.
bool startVideo() {
    static const bool available = [] {
        if (!sdl::load())
            return false;
        // Keep the default signal behaviour: a terminated app ends instead of queueing a quit event.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // The window surface is the X server's shared memory, never a GL texture: we rasterise
        // with Cairo anyway, and loading GL would start a pool of driver threads in every process.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        // Without a display SDL falls back to drivers that draw into memory; windows there
        // are seen by nobody, so they count as no display at all.
        if (!isDisplayDriver(SDL_GetCurrentVideoDriver())) {
            SDL_SetError("no display (only SDL's \"%s\" video driver)", SDL_GetCurrentVideoDriver());
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        wakeEventType = SDL_RegisterEvents(1);
        watchDragPositions();
        watchPressure();
        videoStarted = true;
        return true;
    }();
    return available;
}

std::mutex videoStartMutex;
std::thread videoStart;
// The scale the video thread reads first, when it runs; set before it starts.
std::optional<std::shared_future<double>> scaleBeingRead;
std::optional<std::thread::id> heldLocaleThread;

/// Joins the thread that starts SDL's video, if one runs, and gives the thread that started it
/// the process's locale back.
void finishVideoStart() {
    std::lock_guard lock(videoStartMutex);
    if (videoStart.joinable())
        videoStart.join();
    if (heldLocaleThread == std::this_thread::get_id()) {
        uselocale(LC_GLOBAL_LOCALE);
        heldLocaleThread.reset();
    }
}

} // namespace

void disableUnreachableSessionBus() {
    // An empty address is no address: D-Bus then looks for a bus, and launches one, as without it.
    if (const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS"); named && *named)
        return;
    struct stat bus {};
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && stat((std::string(runtime) + "/bus").c_str(), &bus) == 0)
        return;
    if (appkit::ServiceProcess::findOnPath("dbus-launch"))
        return;
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

std::optional<std::string> composeCacheFolder(const std::string& cacheHome) {
    if (cacheHome.empty() || cacheHome.front() != '/')
        return std::nullopt;
    const std::string folder = cacheHome + "/tarnu/compose";
    if (!makePrivateFolder(folder))
        return std::nullopt;
    return folder;
}

void cacheParsedComposeTable() {
    if (const char* named = std::getenv("XCOMPOSECACHE"); named && *named)
        return;
    if (geteuid() == 0)
        return;
    if (const auto folder = composeCacheFolder(userCacheHome().value_or("")))
        setenv("XCOMPOSECACHE", folder->c_str(), 1);
}

void startVideoInBackground() {
    std::lock_guard lock(videoStartMutex);
    if (videoStart.joinable() || videoStarted)
        return;
    // SDL's keyboard start sets the process's locale to the environment's and back around
    // opening the input method: meanwhile this thread formats and reads numbers in a copy of the
    // locale it has now.
    static const locale_t kept = duplocale(LC_GLOBAL_LOCALE);
    if (kept) {
        uselocale(kept);
        heldLocaleThread = std::this_thread::get_id();
    }
    std::atexit([] { finishVideoStart(); });
    // The display's scale comes from the X resources, read over a connection of their own before
    // SDL connects, on the same thread: Xlib is never called from two threads at once. A thread
    // that asks for the scale meanwhile waits for it.
    std::promise<double> scale;
    scaleBeingRead = scale.get_future().share();
    videoStart = std::thread([scale = std::move(scale)]() mutable {
        scale.set_value(readDisplayScale());
        startVideo();
        videoStartEnded = true;
    });
}

bool videoStillStarting() {
    std::lock_guard lock(videoStartMutex);
    return videoStart.joinable() && !videoStartEnded;
}

bool videoAvailable() {
    finishVideoStart();
    return startVideo();
}

double displayScale() {
    static const double scale = scaleBeingRead ? scaleBeingRead->get() : readDisplayScale();
    return scale;
}

std::vector<DisplayInfo> displays() {
    std::vector<DisplayInfo> result;
    if (!videoAvailable())
        return result;
    const double scale = displayScale();
    auto points = [&](const SDL_Rect& r) {
        return ui::Rect{r.x / scale, r.y / scale, r.w / scale, r.h / scale};
    };
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds{}, usable{};
        if (SDL_GetDisplayBounds(i, &bounds) != 0)
            continue;
        if (SDL_GetDisplayUsableBounds(i, &usable) != 0)
            usable = bounds;
        result.push_back({points(bounds), points(usable)});
    }
    return result;
}

std::vector<Event> pollEvents(dispatch::Duration maxWait) {
    std::vector<Event> events;
    if (!videoAvailable())
        return events;
    const double scale = displayScale();
    static SdlKeyPressFilter keyPresses;
    std::vector<std::uint32_t> exposed; // each window once, however many exposures it had
    auto take = [&](const SDL_Event& e) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED &&
            std::find(exposed.begin(), exposed.end(), e.window.windowID) == exposed.end())
            exposed.push_back(e.window.windowID);
        if (e.type == wakeEventType || !keyPresses.admits(e))
            return;
        if (auto translated = translateEvent(e, scale)) {
            NativeWindow::toContentCoordinates(*translated);
            events.push_back(std::move(*translated));
        }
        // The dropped path is SDL's to allocate and ours to free.
        if ((e.type == SDL_DROPFILE || e.type == SDL_DROPTEXT) && e.drop.file)
            SDL_free(e.drop.file);
    };
    const auto milliseconds =
        std::chrono::ceil<std::chrono::milliseconds>(std::max(maxWait, dispatch::Duration::zero()));
    const int timeout =
        static_cast<int>(std::min<int64_t>(milliseconds.count(), std::numeric_limits<int>::max()));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeout)) {
        take(e);
        while (SDL_PollEvent(&e))
            take(e);
    }
    // Before the events are handled: handling them can draw for a while, and until the exposed
    // windows show their pixels again, the screen there shows what covered them.
    for (const std::uint32_t windowID : exposed)
        NativeWindow::windowExposed(windowID);
    return events;
}

void wakeEventWait() {
    if (!videoStarted)
        return;
    SDL_Event wake{};
    wake.type = wakeEventType;
    SDL_PushEvent(&wake);
}

void installRunLoopIntegration(std::function<void(const Event&)> handler) {
    dispatch::RunLoop::main().setIdleHandler(
        [handler = std::move(handler)](dispatch::Duration maxWait) {
            for (const Event& e : pollEvents(maxWait))
                handler(e);
        },
        [] { wakeEventWait(); });
}

} // namespace backend
