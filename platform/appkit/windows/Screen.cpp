/*
 * Keeps one process-wide list of screens, which starts with a single default screen. screens()
 * returns a copy of the list, and setScreens replaces it without ever leaving it empty. main()
 * prefers the key window's screen over the first entry.
 */
#include "platform/appkit/windows/Screen.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/windows/Window.h"

namespace appkit {

namespace {
std::vector<Screen>& knownScreens() {
    // The list is built on first use, so the default screen exists before anything calls
    // setScreens.
    static std::vector<Screen> screens{Screen::defaultScreen()};
    return screens;
}
} // namespace

Screen Screen::defaultScreen() {
    return Screen{Rect{0, 0, 1600, 1000}, Rect{0, 0, 1600, 1000}, 2, "Default"};
}

std::vector<Screen> Screen::screens() {
    return knownScreens();
}

void Screen::setScreens(std::vector<Screen> screens) {
    if (screens.empty())
        screens.push_back(defaultScreen());
    knownScreens() = std::move(screens);
}

std::optional<Screen> Screen::main() {
    const auto& screens = knownScreens();
    if (screens.empty())
        return std::nullopt;
    if (Window* key = Application::shared().keyWindow()) {
        if (auto screen = key->screen())
            return screen;
    }
    return screens.front();
}

} // namespace appkit
