#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/events/EventMonitors.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/backend/render/CairoRenderer.h"
#include "platform/views/core/Component.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/input/Gestures.h"
#include "platform/views/layout/Stack.h"
#include "platform/views/presentation/Sheet.h"

#include <string>
#include <vector>

using namespace appkit;

namespace {

struct Probe {
    ui::Binding<bool> isPresented;
    int dismissals = 0;
    int parentTaps = 0;
};

/// The sheet's content: 420 by 480 points that close the sheet when tapped.
class SheetContent final : public ui::Component<SheetContent> {
  public:
    ui::View body(ui::Context& cx) const {
        const ui::DismissAction dismiss = cx.environment(ui::env::dismiss);
        return ui::Rectangle().fill(ui::Color::blue()).frame(420, 480).onTapGesture([dismiss] { dismiss(); });
    }
};

class Presenter final : public ui::Component<Presenter> {
  public:
    explicit Presenter(std::shared_ptr<Probe> probe) : probe_(std::move(probe)) {}
    ui::View body(ui::Context& cx) const {
        auto shown = cx.state<bool>("shown", false);
        probe_->isPresented = shown.binding();
        auto probe = probe_;
        return ui::Rectangle()
            .fill(ui::Color::white())
            // Like the app's window content: a minimum size and room to grow.
            .frame({.minWidth = 300, .maxWidth = ui::infinity, .minHeight = 200, .maxHeight = ui::infinity})
            .onTapGesture([probe] { ++probe->parentTaps; })
            .sheet(
                shown.binding(), [probe] { ++probe->dismissals; }, SheetContent());
    }

  private:
    std::shared_ptr<Probe> probe_;
};

/// Two halves that log the pointer entering and leaving them, under a sheet of `SheetContent`.
class HoverPresenter final : public ui::Component<HoverPresenter> {
  public:
    HoverPresenter(std::shared_ptr<Probe> probe, std::shared_ptr<std::vector<std::string>> log)
        : probe_(std::move(probe)), log_(std::move(log)) {}
    ui::View body(ui::Context& cx) const {
        auto shown = cx.state<bool>("shown", false);
        probe_->isPresented = shown.binding();
        auto half = [log = log_](const char* name) {
            return ui::Rectangle()
                .fill(ui::Color::white())
                .frame(
                    {.minWidth = 300, .maxWidth = ui::infinity, .minHeight = 100, .maxHeight = ui::infinity})
                .onHover(
                    [log, name](bool inside) { log->push_back(std::string(name) + (inside ? "+" : "-")); });
        };
        return ui::VStack({.spacing = 0}, {half("top"), half("bottom")})
            .sheet(
                shown.binding(), [] {}, SheetContent());
    }

  private:
    std::shared_ptr<Probe> probe_;
    std::shared_ptr<std::vector<std::string>> log_;
};

class HostedSheetTest : public AppKitTest {
  protected:
    void SetUp() override {
        AppKitTest::SetUp();
        window = std::make_shared<Window>(Rect{100, 200, 650, 500},
                                          WindowStyleMask::titled() | WindowStyleMask::closable() |
                                              WindowStyleMask::fullSizeContentView());
        window->setContentView(std::make_shared<HostingView>(Presenter(probe)));
        window->makeKeyAndOrderFront();
        drain();
    }
    void present(bool value) {
        probe->isPresented.set(value);
        drain();
    }
    void click(Window& target, Point at) {
        auto shared = target.sharedWindow();
        Application::shared().sendEvent(
            Event::mouseEvent({.type = EventType::leftMouseDown, .location = at, .window = shared}));
        Application::shared().sendEvent(
            Event::mouseEvent({.type = EventType::leftMouseUp, .location = at, .window = shared}));
        drain();
    }
    std::shared_ptr<Probe> probe = std::make_shared<Probe>();
    std::shared_ptr<Window> window;
};

} // namespace

TEST_F(HostedSheetTest, AttachesAWindowSizedFromItsContentUnderTheTitleBar) {
    const Rect before = window->frame();
    present(true);
    ASSERT_NE(window->attachedSheet(), nullptr);
    std::shared_ptr<Window> sheet = window->attachedSheet()->sharedWindow();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->isKeyWindow());
    EXPECT_EQ(sheet->frame().size, (Size{420, 480}));
    EXPECT_EQ(sheet->frame().midX(), window->frame().midX());
    EXPECT_EQ(sheet->frame().maxY(), window->frame().maxY() - Window::standardTitlebarHeight);
    // The 500-point window grew down to hold the 480-point sheet below its title bar.
    EXPECT_EQ(window->frame(), (Rect{before.minX(), before.minY() - 8, 650, 508}));
    EXPECT_GE(sheet->frame().minY(), window->frame().minY());
    EXPECT_EQ(window->attachedSheetLayer()->scale, 1);

    present(false);
    EXPECT_EQ(window->attachedSheet(), nullptr);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(probe->dismissals, 1);
    EXPECT_EQ(window->frame(), before) << "back to its size once the sheet is gone";
}

TEST_F(HostedSheetTest, IsDrawnIntoItsParentWithAnEdgeAndAShadow) {
    present(true);
    ASSERT_NE(window->attachedSheet(), nullptr);
    const Rect layer = window->attachedSheetLayer()->rect;
    const CGFloat height = window->frame().height();
    const backend::RasterImage image =
        backend::CairoRenderer::render(window->drawing(), window->frame().size, 1, ui::RGBA{1, 1, 1, 1});
    auto at = [&](CGFloat x, CGFloat yFromTop) { return image.color(int(x), int(yFromTop)); };
    const CGFloat top = height - layer.maxY(), bottom = height - layer.minY();
    // The sheet's content in the middle, the parent's white far from it.
    const ui::RGBA middle = at(layer.midX(), (top + bottom) / 2);
    EXPECT_LT(middle.red, 0.2);
    EXPECT_GT(middle.blue, 0.8);
    EXPECT_GT(at(20, height / 2).red, 0.98);
    // Just outside its left and right sides the parent is shaded by the sheet's shadow.
    EXPECT_LT(at(layer.minX() - 3, (top + bottom) / 2).red, 0.9);
    EXPECT_LT(at(layer.maxX() + 2, (top + bottom) / 2).red, 0.9);
}

// A help tooltip belongs to the content under the pointer: a sheet over that content hides it,
// and the content's help does not show while the sheet is there.
TEST_F(HostedSheetTest, NoTooltipOfTheParentShowsWhileASheetIsAttached) {
    window->showTooltip("Restart Finder to apply changes", {40, 40});
    ASSERT_TRUE(window->tooltipText());
    present(true);
    ASSERT_NE(window->attachedSheet(), nullptr);
    EXPECT_FALSE(window->tooltipText());
    window->showTooltip("Restart Finder to apply changes", {40, 40});
    EXPECT_FALSE(window->tooltipText());
    present(false);
    window->showTooltip("Restart Finder to apply changes", {40, 40});
    EXPECT_TRUE(window->tooltipText());
}

TEST_F(HostedSheetTest, InputThatReachesTheParentGoesToItsSheet) {
    present(true);
    ASSERT_NE(window->attachedSheet(), nullptr);
    std::shared_ptr<Window> sheet = window->attachedSheet()->sharedWindow();
    // The parent asked for the keyboard (a click on it, the window manager's focus): the sheet
    // keeps it.
    window->makeKeyWindow();
    EXPECT_TRUE(sheet->isKeyWindow());
    EXPECT_EQ(sheet->firstResponder(), sheet->contentView().get()) << "keys reach the sheet's content";
    std::vector<Window*> keyTargets;
    auto monitor = EventMonitors::addLocalMonitorForEvents(EventTypeMask::of(EventType::keyDown),
                                                           [&](const Event& e) -> std::optional<Event> {
                                                               keyTargets.push_back(e.window().get());
                                                               return e;
                                                           });
    Application::shared().sendEvent(
        Event::keyEvent({.type = EventType::keyDown, .keyCode = KeyCode::returnKey, .window = window}));
    EventMonitors::removeMonitor(monitor);
    EXPECT_EQ(keyTargets, (std::vector<Window*>{sheet.get()}));

    // A click beside the sheet does not reach the parent's content.
    click(*window, {20, 250});
    EXPECT_EQ(probe->parentTaps, 0);
    EXPECT_EQ(window->attachedSheet(), sheet.get());
    // A click on the sheet's layer, as the parent's window receives it, reaches the sheet.
    const Rect layer = window->attachedSheetLayer()->rect;
    click(*window, {layer.midX(), layer.midY()});
    EXPECT_EQ(window->attachedSheet(), nullptr);
    EXPECT_EQ(probe->parentTaps, 0);
    EXPECT_TRUE(window->isKeyWindow());
    click(*window, {20, 250});
    EXPECT_EQ(probe->parentTaps, 1) << "the parent takes clicks again";
}

TEST_F(HostedSheetTest, ASheetTallerThanTheScreenIsDrawnSmallerAndStillTakesClicks) {
    // 1000 pixels high at scale 2: 500 points, less a 40-point panel.
    Screen::setScreens({Screen{Rect{0, 0, 800, 500}, Rect{0, 0, 800, 460}, 2, "Small"}});
    window->setFrame({50, 0, 650, 460}, true);
    present(true);
    ASSERT_NE(window->attachedSheet(), nullptr);
    EXPECT_EQ(window->frame(), (Rect{50, 0, 650, 460})) << "it cannot grow past the screen";
    const auto layer = window->attachedSheetLayer();
    ASSERT_TRUE(layer);
    EXPECT_NEAR(layer->scale, 460.0 / 480.0, 1e-9);
    EXPECT_EQ(layer->rect.maxY(), 460);
    EXPECT_EQ(layer->rect.minY(), 0);
    EXPECT_NEAR(layer->rect.midX(), 325, 0.5);
    click(*window, {layer->rect.midX(), layer->rect.midY()});
    EXPECT_EQ(window->attachedSheet(), nullptr);
}

TEST_F(HostedSheetTest, TheDismissActionClosesTheSheetAndWritesFalse) {
    present(true);
    std::shared_ptr<Window> sheet = window->attachedSheet()->sharedWindow();
    click(*sheet, {210, 240});
    EXPECT_EQ(window->attachedSheet(), nullptr);
    EXPECT_TRUE(sheet->isClosed());
    EXPECT_FALSE(probe->isPresented.get());
    EXPECT_EQ(probe->dismissals, 1);

    present(true); // and it can be shown again
    ASSERT_NE(window->attachedSheet(), nullptr);
    EXPECT_NE(window->attachedSheet(), sheet.get());
}

TEST_F(HostedSheetTest, ClosingTheParentClosesTheSheetAndWritesFalse) {
    present(true);
    std::shared_ptr<Window> sheet = window->attachedSheet()->sharedWindow();
    window->close();
    drain();
    EXPECT_TRUE(sheet->isClosed());
    EXPECT_FALSE(probe->isPresented.get());
    EXPECT_EQ(probe->dismissals, 1);
}

TEST_F(HostedSheetTest, WhenTheSheetEndsTheViewUnderTheStillPointerIsHovered) {
    auto log = std::make_shared<std::vector<std::string>>();
    window->setContentView(std::make_shared<HostingView>(HoverPresenter(probe, log)));
    drain();
    auto move = [&](Point at) {
        Application::shared().sendEvent(
            Event::mouseEvent({.type = EventType::mouseMoved, .location = at, .window = window}));
        drain();
    };
    move({20, 50}); // near the bottom edge (window coordinates grow upwards)
    ASSERT_EQ(*log, (std::vector<std::string>{"bottom+"}));
    present(true);
    ASSERT_NE(window->attachedSheet(), nullptr);
    move({20, window->frame().height() - 60}); // to the top: the sheet takes the pointer meanwhile
    EXPECT_EQ(*log, (std::vector<std::string>{"bottom+"}));
    present(false);
    ASSERT_EQ(window->attachedSheet(), nullptr);
    EXPECT_EQ(*log, (std::vector<std::string>{"bottom+", "bottom-", "top+"}));

    // The pointer leaves the window while a sheet has it: the view it hovered is left when the
    // sheet ends, not when the pointer next comes back.
    log->clear();
    present(true);
    ASSERT_NE(window->attachedSheet(), nullptr);
    Application::shared().sendEvent(Event::mouseEvent({.type = EventType::mouseExited, .window = window}));
    drain();
    present(false);
    EXPECT_EQ(*log, (std::vector<std::string>{"top-"}));
}
