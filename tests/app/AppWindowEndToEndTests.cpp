// The application's window on a real display (Xvfb in the test run): files dropped on the Icons
// page through the window system's drop events end up in the library. Skipped without a display.
#include "AppTestSupport.h"

#include "app/folderApp.h"
#include "platform/appkit/application/Backend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlWindowBackend.h"
#include "platform/dispatch/RunLoop.h"

#include <SDL.h>
#include <chrono>
#include <cstdlib>

using namespace apptest;
using namespace std::chrono_literals;

namespace {

class AppWindowEndToEnd : public AppFixture {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") || !backend::installSdlBackend())
            GTEST_SKIP() << "no X display";
    }
    void TearDown() override {
        if (window)
            window->close();
        window.reset();
        dispatch::RunLoop::main().runFor(50ms);
        appkit::setBackend(nullptr);
        dispatch::RunLoop::main().clearIdleHandler();
    }
    std::shared_ptr<appkit::Window> window;
};

TEST_F(AppWindowEndToEnd, icnsFilesDroppedOnTheIconsPageJoinTheLibrary) {
    suite()->set(true, "tarnu_onboarding_completed"); // no introduction over the window
    std::filesystem::create_directories(iconsFolder());
    testsupport::writeFile(temp / "Downloads/Dropped.icns", "icon");

    app::folderApp application(app::ExtensionTool{foundation::URL::fileURLWithPath(temp / "no-tool"), {}});
    window = application.buildScene(app::SettingsTab::icons()).open();
    dispatch::RunLoop::main().runFor(300ms);
    auto* presenter = backend::SdlWindowBackend::presenterOf(*window);
    ASSERT_NE(presenter, nullptr);
    SDL_Window* native = SDL_GetWindowFromID(presenter->native()->id());
    ASSERT_NE(native, nullptr);

    // The pointer over the page's grid area, then a drop of two files as the window system
    // reports one: a begin, one event per file, a complete.
    const double scale = backend::displayScale();
    SDL_WarpMouseInWindow(native, static_cast<int>(420 * scale), static_cast<int>(200 * scale));
    dispatch::RunLoop::main().runFor(100ms);
    const std::string paths[] = {temp / "Downloads/Dropped.icns", temp / "Downloads/notes.txt"};
    SDL_Event begin{};
    begin.type = SDL_DROPBEGIN;
    begin.drop.windowID = SDL_GetWindowID(native);
    SDL_PushEvent(&begin);
    for (const std::string& path : paths) {
        SDL_Event file = begin;
        file.type = SDL_DROPFILE;
        file.drop.file = SDL_strdup(path.c_str()); // freed by the backend
        SDL_PushEvent(&file);
    }
    SDL_Event complete = begin;
    complete.type = SDL_DROPCOMPLETE;
    SDL_PushEvent(&complete);

    for (int i = 0; i < 50 && !std::filesystem::exists(iconsFolder() / "Dropped.icns"); ++i)
        dispatch::RunLoop::main().runFor(100ms);
    EXPECT_TRUE(std::filesystem::exists(iconsFolder() / "Dropped.icns"));
    EXPECT_FALSE(std::filesystem::exists(iconsFolder() / "notes.txt"));
}

} // namespace
