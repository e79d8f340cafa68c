#pragma once
// The window an application's alert attaches to, in tests of what the user is told: a key
// window whose content keeps every sheet it is asked to present.
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace testsupport {

// Keeps what the window's content was asked to present.
class RecordingHostingView final : public appkit::HostingView {
  public:
    using HostingView::HostingView;
    std::shared_ptr<ui::PresentedSheet> presentSheet(ui::SheetRequest request) override {
        presented.push_back(request.content);
        return HostingView::presentSheet(std::move(request));
    }
    std::vector<ui::View> presented;
};

struct AlertWindow {
    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<RecordingHostingView> content;
};

/// A titled, closable 650-by-500 window with white content that records its sheets, made key
/// and laid out.
inline AlertWindow openAlertWindow() {
    AlertWindow opened;
    opened.window = std::make_shared<appkit::Window>(appkit::Rect{100, 200, 650, 500},
                                                     appkit::WindowStyleMask::titled() |
                                                         appkit::WindowStyleMask::closable());
    opened.content =
        std::make_shared<RecordingHostingView>(ui::Rectangle().fill(ui::Color::white()).frame(650, 500));
    opened.window->setContentView(opened.content);
    opened.window->makeKeyAndOrderFront();
    dispatch::RunLoop::main().runUntilIdle();
    return opened;
}

/// Runs the main queue until `done` holds, for `seconds` of real time at most: for work that
/// ends on another thread and reports on the main queue.
inline bool pumpMainQueueUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        dispatch::RunLoop::main().runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace testsupport
