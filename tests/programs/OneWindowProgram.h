// What the end-to-end tests' small programs share: one titled window of declarative content on
// the real backend, and the program ends when the window closes.
#pragma once

#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/backend/sdl/SdlWindowBackend.h"
#include "platform/dispatch/DispatchQueue.h"

#include <cstdio>
#include <memory>
#include <string>

namespace testprograms {

/// Shows `content` in a window titled `title` at `frame` and runs until the window is closed.
/// Returns the program's exit status: 1 when no display can be opened.
inline int runInOneWindow(const std::string& title, appkit::Rect frame, ui::View content) {
    if (!backend::installSdlBackend()) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    auto window = std::make_shared<appkit::Window>(frame, appkit::WindowStyleMask::titled() |
                                                              appkit::WindowStyleMask::closable());
    window->setTitle(title);
    window->setContentView(std::make_shared<appkit::HostingView>(std::move(content)));
    window->makeKeyAndOrderFront();
    auto closing = appkit::NotificationCenter::defaultCenter().addObserver(
        appkit::Window::willCloseNotification, window.get(), [](const appkit::Notification&) {
            dispatch::DispatchQueue::main().async([] { appkit::Application::shared().terminate(); });
        });
    appkit::Application::shared().run();
    return 0;
}

} // namespace testprograms
