#include "platform/appkit/windows/WindowFrameStore.h"

#include "platform/appkit/application/NotificationCenter.h"
#include "platform/dispatch/DispatchQueue.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace appkit {

namespace {

bool fitsWithin(Rect frame, Rect area) {
    return frame.minX() >= area.minX() && frame.minY() >= area.minY() && frame.maxX() <= area.maxX() &&
           frame.maxY() <= area.maxY();
}

/// Only the characters a file name can hold as they are; the rest become '_'.
std::string fileNameOf(const std::string& name) {
    std::string file;
    for (const char c : name)
        file += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ? c : '_';
    return file.empty() || file.front() == '.' ? "_" + file : file;
}

/// What a window keeps while its frame is watched: the observers, and whether a save waits.
struct FrameKeeping {
    std::vector<std::shared_ptr<void>> observers;
    bool saveScheduled = false;
};

} // namespace

std::optional<std::filesystem::path> WindowFrameStore::defaultFolder() {
    std::filesystem::path state;
    if (const char* named = std::getenv("XDG_STATE_HOME"); named && named[0] == '/')
        state = named;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        state = std::filesystem::path(home) / ".local/state";
    else
        return std::nullopt;
    return state / "tarnu" / "windows";
}

std::filesystem::path WindowFrameStore::fileOf(const std::string& name) const {
    return folder_ / (fileNameOf(name) + ".frame");
}

std::optional<Rect> WindowFrameStore::frame(const std::string& name) const {
    std::ifstream file(fileOf(name));
    double x = 0, y = 0, width = 0, height = 0;
    std::string rest;
    if (!(file >> x >> y >> width >> height) || (file >> rest))
        return std::nullopt;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) ||
        width <= 0 || height <= 0)
        return std::nullopt;
    return Rect{x, y, width, height};
}

bool WindowFrameStore::save(const std::string& name, Rect frame) const {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const std::filesystem::path target = fileOf(name);
    const std::filesystem::path temporary = target.string() + ".new-" + std::to_string(::getpid());
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << frame.minX() << ' ' << frame.minY() << ' ' << frame.width() << ' ' << frame.height() << '\n';
        if (!file.flush())
            return false;
    }
    std::filesystem::rename(temporary, target, error);
    if (error)
        std::filesystem::remove(temporary, error);
    return !error;
}

bool WindowFrameStore::restore(Window& window, const std::string& name) const {
    const auto kept = frame(name);
    if (!kept)
        return false;
    const Size size = window.constrainFrameSize(kept->size);
    // Kept from the top left, as the user sees the window: a size the window no longer allows
    // grows or shrinks it from there.
    const Rect frame{kept->minX(), kept->maxY() - size.height, size.width, size.height};
    for (const Screen& screen : Screen::screens()) {
        if (fitsWithin(frame, screen.frame)) {
            window.setFrame(frame, true);
            return true;
        }
    }
    return false;
}

std::shared_ptr<void> WindowFrameStore::keep(Window& window, const std::string& name) const {
    auto keeping = std::make_shared<FrameKeeping>();
    std::weak_ptr<Window> weakWindow = window.sharedWindow();
    std::weak_ptr<FrameKeeping> weakKeeping = keeping;
    const WindowFrameStore store = *this;
    // A frame grown to hold an attached sheet is not the user's, and a miniaturized one not shown.
    auto saveNow = [store, name, weakWindow] {
        if (auto shown = weakWindow.lock(); shown && !shown->attachedSheet() && !shown->isMiniaturized())
            store.save(name, shown->frame());
    };
    // A move or a resize comes as many small changes while the user drags: the frame is written
    // once it rests.
    auto saveSoon = [saveNow, weakKeeping](const Notification&) {
        auto kept = weakKeeping.lock();
        if (!kept || kept->saveScheduled)
            return;
        kept->saveScheduled = true;
        dispatch::DispatchQueue::main().asyncAfter(std::chrono::milliseconds(300), [saveNow, weakKeeping] {
            if (auto still = weakKeeping.lock()) {
                still->saveScheduled = false;
                saveNow();
            }
        });
    };
    auto& center = NotificationCenter::defaultCenter();
    keeping->observers.push_back(center.addObserver(Window::didMoveNotification, &window, saveSoon));
    keeping->observers.push_back(center.addObserver(Window::didResizeNotification, &window, saveSoon));
    keeping->observers.push_back(center.addObserver(Window::willCloseNotification, &window,
                                                    [saveNow](const Notification&) { saveNow(); }));
    return keeping;
}

} // namespace appkit
