#pragma once
// A borderless 650 by 500 window at (100, 200) on the headless backend, hosting a view, with
// helpers to point, click and type at it and to find the views it hosts.
#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/views/core/Element.h"

#include "platform/backend/headless/HeadlessBackend.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

/// Several windows drawn as the screen shows them, the first one at the back: their drawings
/// placed at their frames within the rectangle that holds them all, with `margin` around.
struct ScreenPicture {
    ui::DisplayList list;
    ui::Rect area; // screen coordinates, y up
    /// The screen point `p` (y up) in the picture's top-left coordinates.
    ui::Point pointOf(ui::Point p) const { return {p.x - area.minX(), area.maxY() - p.y}; }
};

inline ScreenPicture picture(const std::vector<std::shared_ptr<appkit::Window>>& windows,
                             double margin = 16) {
    ScreenPicture result;
    result.area = windows.front()->frame();
    for (const auto& w : windows)
        result.area = result.area.unionWith(w->frame());
    result.area = {result.area.minX() - margin, result.area.minY() - margin, result.area.width() + 2 * margin,
                   result.area.height() + 2 * margin};
    for (const auto& w : windows) {
        w->displayIfNeeded();
        const ui::Point topLeft = result.pointOf({w->frame().minX(), w->frame().maxY()});
        if (w->hasShadow())
            result.list.add(ui::dl::PushLayer{
                .shadowColor = ui::RGBA{0, 0, 0, 0.3}, .shadowRadius = 8, .shadowOffset = {0, 3}});
        result.list.add(ui::dl::PushTransform{ui::AffineTransform::translation(topLeft.x, topLeft.y)});
        for (const auto& command : w->drawing().commands)
            result.list.add(command);
        result.list.add(ui::dl::Pop{});
        if (w->hasShadow())
            result.list.add(ui::dl::Pop{});
    }
    return result;
}

/// Renders the picture at twice the density; with TARNU_TEST_SCREENSHOT_DIR set it is also
/// written there as `name`, to be looked at.
inline backend::RasterImage render(const ScreenPicture& shot, const std::string& name) {
    backend::RasterImage image =
        backend::HeadlessBackend::render(shot.list, shot.area.size, 2, ui::RGBA{0.55, 0.6, 0.68, 1});
    if (const char* folder = std::getenv("TARNU_TEST_SCREENSHOT_DIR"); folder && *folder)
        image.writePNG(std::filesystem::path(folder) / name);
    return image;
}

class HostedWindowTest : public AppKitTest {
  protected:
    void TearDown() override {
        if (window)
            window->close();
        hosting.reset();
        window.reset();
        AppKitTest::TearDown();
    }

    void show(ui::View root) {
        window = std::make_shared<appkit::Window>(appkit::Rect{100, 200, 650, 500},
                                                  appkit::WindowStyleMask::borderless());
        hosting = std::make_shared<appkit::HostingView>(std::move(root));
        window->setContentView(hosting);
        window->makeKeyAndOrderFront();
        drain();
    }

    /// A point of `target` in window base coordinates, from a point in top-left coordinates.
    static appkit::Point basePoint(const appkit::Window& target, ui::Point topLeft) {
        return {topLeft.x, target.frame().height() - topLeft.y};
    }
    static void send(appkit::Event event) {
        appkit::Application::shared().sendEvent(event);
        drain();
    }
    static void moveMouse(const std::shared_ptr<appkit::Window>& target, ui::Point topLeft) {
        send(appkit::Event::mouseEvent({.type = appkit::EventType::mouseMoved,
                                        .location = basePoint(*target, topLeft),
                                        .window = target}));
    }
    static void leaveWindow(const std::shared_ptr<appkit::Window>& target) {
        send(appkit::Event::mouseEvent({.type = appkit::EventType::mouseExited, .window = target}));
    }
    static void click(const std::shared_ptr<appkit::Window>& target, ui::Point topLeft) {
        const appkit::Point at = basePoint(*target, topLeft);
        send(appkit::Event::mouseEvent(
            {.type = appkit::EventType::leftMouseDown, .location = at, .window = target}));
        send(appkit::Event::mouseEvent(
            {.type = appkit::EventType::leftMouseUp, .location = at, .window = target}));
    }
    static void pressEscape(const std::shared_ptr<appkit::Window>& target) {
        send(appkit::Event::keyEvent(
            {.keyCode = appkit::KeyCode::escape, .characters = "\x1b", .window = target}));
    }

    static ui::Element* find(ui::Element* element, const std::function<bool(const ui::Element&)>& match) {
        if (!element)
            return nullptr;
        if (match(*element))
            return element;
        for (const auto& child : element->children())
            if (ui::Element* found = find(child.get(), match))
                return found;
        return nullptr;
    }
    static ui::Element* findIdentifier(appkit::HostingView& view, const std::string& identifier) {
        view.updateIfNeeded();
        return find(view.host().rootElement(),
                    [&](const ui::Element& e) { return e.node().accessibilityIdentifier() == identifier; });
    }

    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<appkit::HostingView> hosting;
};
