/*
 * Tests that a view's sheet modifier, hosted in a window, opens an attached sheet window, and that
 * each way of closing it writes false back to the binding and runs the on-dismiss closure once.
 * Presenter keeps a "shown" state, publishes its binding into a shared Probe each time its body
 * runs, and counts dismissals there. Tests flip that binding through the probe and drain the main
 * queue so a display pass applies the change. The sheet's content dismisses itself from a tap
 * through the environment's dismiss action.
 */
#include "AppKitFixture.h"

#include "platform/appkit/HostingView.h"
#include "platform/appkit/Window.h"
#include "platform/views/core/Component.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/input/Gestures.h"
#include "platform/views/presentation/Sheet.h"

using namespace appkit;

namespace {

// Shared by the test and the component's copies: isPresented holds the binding from the latest
// body pass, and dismissals counts calls of the sheet's on-dismiss closure.
struct Probe {
    ui::Binding<bool> isPresented;
    int dismissals = 0;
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
        // Reassigned on every body pass, so present() works only after SetUp's drain has run the
        // body once.
        probe_->isPresented = shown.binding();
        // The closure holds its own shared pointer, keeping the Probe alive independently of this
        // component.
        auto probe = probe_;
        return ui::Rectangle()
            .fill(ui::Color::white())
            .frame(650, 500)
            .sheet(
                shown.binding(), [probe] { ++probe->dismissals; }, SheetContent());
    }

  private:
    std::shared_ptr<Probe> probe_;
};

class HostedSheetTest : public AppKitTest {
  protected:
    void SetUp() override {
        AppKitTest::SetUp();
        // The 650 by 500 frame matches the Presenter's content frame.
        window = std::make_shared<Window>(Rect{100, 200, 650, 500},
                                          WindowStyleMask::titled() | WindowStyleMask::closable() |
                                              WindowStyleMask::fullSizeContentView());
        window->setContentView(std::make_shared<HostingView>(Presenter(probe)));
        window->makeKeyAndOrderFront();
        // The first display pass evaluates the body, which fills probe->isPresented.
        drain();
    }
    void present(bool value) {
        probe->isPresented.set(value);
        drain();
    }
    void click(Window& target, Point at) {
        // A press and a release at the same point in the same window form one click.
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
    present(true);
    ASSERT_NE(window->attachedSheet(), nullptr);
    std::shared_ptr<Window> sheet = window->attachedSheet()->sharedWindow();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->isKeyWindow());
    EXPECT_EQ(sheet->frame().size, (Size{420, 480}));
    EXPECT_EQ(sheet->frame().midX(), window->frame().midX());
    // The sheet is centred horizontally on the parent, and its top edge lies one standard
    // title-bar height below the parent's top: for a parent whose maxY is 700, the sheet's maxY is
    // 700 minus that height.
    EXPECT_EQ(sheet->frame().maxY(), window->frame().maxY() - Window::standardTitlebarHeight);

    present(false);
    EXPECT_EQ(window->attachedSheet(), nullptr);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(probe->dismissals, 1);
}

TEST_F(HostedSheetTest, TheDismissActionClosesTheSheetAndWritesFalse) {
    present(true);
    std::shared_ptr<Window> sheet = window->attachedSheet()->sharedWindow();
    // (210, 240) is the centre of the 420 by 480 content, so the tap lands on the rectangle that
    // calls dismiss.
    click(*sheet, {210, 240});
    EXPECT_EQ(window->attachedSheet(), nullptr);
    EXPECT_TRUE(sheet->isClosed());
    EXPECT_FALSE(probe->isPresented.get());
    EXPECT_EQ(probe->dismissals, 1);

    present(true); // and it can be shown again
    ASSERT_NE(window->attachedSheet(), nullptr);
    // Showing again attaches a new window, not the one closed above.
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
