// How windows behave on a desktop: zooming, resizing from the border, miniaturizing, the active
// look of the traffic lights and the content, and the tooltip and drag image drawn over a window.
#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/application/HeadlessBackend.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Panel.h"
#include "platform/appkit/windows/Window.h"
#include "platform/appkit/windows/WindowOverlays.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/input/Drop.h"
#include "platform/views/input/Gestures.h"
#include "platform/views/layout/Stack.h"

#include <string>

using namespace appkit;

namespace {

const WindowStyleMask standard = WindowStyleMask::titled() | WindowStyleMask::closable() |
                                 WindowStyleMask::miniaturizable() | WindowStyleMask::resizable() |
                                 WindowStyleMask::fullSizeContentView();

std::shared_ptr<Window> makeWindow(Rect content = {100, 100, 650, 500}, WindowStyleMask style = standard) {
    return std::make_shared<Window>(content, style);
}

HeadlessPresenter* headless(Window& w) {
    return dynamic_cast<HeadlessPresenter*>(w.presenter());
}

void click(const std::shared_ptr<Window>& window, Point at) {
    Application::shared().sendEvent(
        Event::mouseEvent({.type = EventType::leftMouseDown, .location = at, .window = window}));
    Application::shared().sendEvent(
        Event::mouseEvent({.type = EventType::leftMouseUp, .location = at, .window = window}));
}

void moveTo(const std::shared_ptr<Window>& window, Point at) {
    Application::shared().sendEvent(
        Event::mouseEvent({.type = EventType::mouseMoved, .location = at, .window = window}));
}

Point centre(const PlatformView& view) {
    return {view.frame().midX(), view.frame().midY()};
}

/// The fills of the last drawing in colours of the traffic lights (saturated red, yellow, green).
int colouredButtonFills(Window& window) {
    int count = 0;
    for (const auto& command : headless(window)->lastDisplayList().commands)
        if (auto fill = std::get_if<ui::dl::FillPath>(&command))
            if (auto c = std::get_if<ui::RGBA>(&fill->paint);
                c && std::max({c->red, c->green, c->blue}) - std::min({c->red, c->green, c->blue}) > 0.5)
                ++count;
    return count;
}

int strokes(Window& window) {
    int count = 0;
    for (const auto& command : headless(window)->lastDisplayList().commands)
        count += std::holds_alternative<ui::dl::StrokePath>(command);
    return count;
}

} // namespace

using WindowDesktopTest = AppKitTest;

TEST_F(WindowDesktopTest, ZoomSwitchesBetweenTheLargestAllowedFrameAndTheUserFrame) {
    auto window = makeWindow();
    window->setContentMinSize({600, 450});
    window->setContentMaxSize({900, 700});
    window->makeKeyAndOrderFront();
    const Rect user = window->frame();
    EXPECT_FALSE(window->isZoomed());

    // The green button zooms: as large as allowed, the top-left corner moved in to fit the screen.
    click(window, centre(*window->standardWindowButton(WindowButton::zoomButton)));
    EXPECT_EQ(window->frame(), (Rect{100, 0, 900, 700}));
    EXPECT_TRUE(window->isZoomed());
    window->zoom();
    EXPECT_EQ(window->frame(), user);

    // Without a maximum the window fills the screen's visible frame.
    window->setContentMaxSize({ui::infinity, ui::infinity});
    window->zoom();
    EXPECT_EQ(window->frame(), (Rect{0, 0, 1600, 999})); // not the whole screen: that would be full screen
    window->zoom();
    EXPECT_EQ(window->frame(), user);

    auto fixed = makeWindow({100, 100, 400, 300}, WindowStyleMask::titled() | WindowStyleMask::closable());
    fixed->zoom();
    EXPECT_EQ(fixed->frame(), (Rect{100, 100, 400, 328}));
}

TEST_F(WindowDesktopTest, ThePointerShowsTheEdgesItWouldResize) {
    auto window = makeWindow({100, 100, 650, 500});
    window->setContentMinSize({600, 450});
    window->makeKeyAndOrderFront();
    moveTo(window, {648, 1});
    EXPECT_EQ(headless(*window)->resizePointer(), (ResizeEdges{.right = true, .bottom = true}));
    moveTo(window, {1, 250});
    EXPECT_EQ(headless(*window)->resizePointer(), (ResizeEdges{.left = true}));
    moveTo(window, {325, 250});
    EXPECT_FALSE(headless(*window)->resizePointer().any()) << "the arrow again inside the window";
    moveTo(window, {325, 498});
    Application::shared().sendEvent(
        Event::mouseEvent({.type = EventType::mouseExited, .location = {325, 600}, .window = window}));
    EXPECT_FALSE(headless(*window)->resizePointer().any()) << "the arrow again outside the window";
}

TEST_F(WindowDesktopTest, TheBorderResizesWithinTheSizeLimits) {
    auto window = makeWindow({100, 100, 650, 500});
    window->setContentMinSize({600, 450});
    window->makeKeyAndOrderFront();
    EXPECT_EQ(window->resizeEdgesAt({1, 250}), (ResizeEdges{.left = true}));
    EXPECT_EQ(window->resizeEdgesAt({648, 250}), (ResizeEdges{.right = true}));
    EXPECT_EQ(window->resizeEdgesAt({325, 1}), (ResizeEdges{.bottom = true}));
    EXPECT_EQ(window->resizeEdgesAt({648, 1}), (ResizeEdges{.right = true, .bottom = true}));
    EXPECT_EQ(window->resizeEdgesAt({1, 498}), (ResizeEdges{.left = true, .top = true}));
    EXPECT_FALSE(window->resizeEdgesAt({325, 250}).any());

    const Rect start = window->frame();
    // Dragging the left edge 30 points in narrows the window from the left ...
    EXPECT_EQ(window->resizedFrame(start, {.left = true}, 30, 0), (Rect{130, 100, 620, 500}));
    // ... and no further than the minimum width, the right edge staying where it was.
    EXPECT_EQ(window->resizedFrame(start, {.left = true}, 200, 0), (Rect{150, 100, 600, 500}));
    // The bottom-right corner going down and out: the top edge stays.
    EXPECT_EQ(window->resizedFrame(start, {.right = true, .bottom = true}, 50, -40),
              (Rect{100, 60, 700, 540}));
    window->setContentMaxSize({700, 520});
    EXPECT_EQ(window->resizedFrame(start, {.right = true, .top = true}, 100, 100),
              (Rect{100, 100, 700, 520}));

    // A press on the border starts a resize instead of reaching the content; one inside does not.
    EXPECT_EQ(window->resizeEdgesAt({1, 250}).any(), true);
    window->setContentMaxSize({600, 450});
    window->setContentMinSize({600, 450});
    EXPECT_FALSE(window->resizeEdgesAt({1, 250}).any()); // a fixed size has no border to pull
    auto plain = makeWindow({0, 0, 300, 200}, WindowStyleMask::titled() | WindowStyleMask::closable());
    EXPECT_FALSE(plain->resizeEdgesAt({1, 100}).any());
}

TEST_F(WindowDesktopTest, MiniaturizingKeepsTheWindowAndRestoringMakesItKey) {
    auto window = makeWindow();
    window->makeKeyAndOrderFront();
    click(window, centre(*window->standardWindowButton(WindowButton::miniaturizeButton)));
    drain();
    EXPECT_TRUE(window->isMiniaturized());
    EXPECT_FALSE(window->isKeyWindow());
    // Still the application's: the window system holds it as an icon to restore from.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Application::shared().windows().size(), 1u);
    window->deminiaturize();
    EXPECT_FALSE(window->isMiniaturized());
    EXPECT_TRUE(window->isKeyWindow());
}

TEST_F(WindowDesktopTest, TheActiveLookFollowsKeyStateAndTheButtonsShowMarksUnderThePointer) {
    auto window = makeWindow();
    auto content = std::make_shared<HostingView>(ui::View(ui::Rectangle()));
    window->setContentView(content);
    window->makeKeyAndOrderFront();
    drain();
    EXPECT_TRUE(window->appearsActive());
    EXPECT_TRUE(content->host().rootEnvironment()[ui::env::appearsActive]);
    EXPECT_EQ(colouredButtonFills(*window), 3);

    // Another application took the focus: the window stays main but is drawn inactive.
    Application::shared().deactivate();
    drain();
    EXPECT_TRUE(window->isMainWindow());
    EXPECT_FALSE(window->appearsActive());
    EXPECT_FALSE(content->host().rootEnvironment()[ui::env::appearsActive]);
    EXPECT_EQ(colouredButtonFills(*window), 0);

    // The pointer over the group shows the marks, and the colours to aim at.
    const int plainStrokes = strokes(*window);
    moveTo(window, centre(*window->standardWindowButton(WindowButton::zoomButton)));
    drain();
    EXPECT_TRUE(window->isPointerOverTitlebarButtons());
    EXPECT_EQ(strokes(*window), plainStrokes + 3);
    EXPECT_EQ(colouredButtonFills(*window), 3);
    moveTo(window, {300, 200});
    drain();
    EXPECT_EQ(strokes(*window), plainStrokes);

    Application::shared().activate();
    drain();
    EXPECT_TRUE(window->appearsActive());
    EXPECT_TRUE(content->host().rootEnvironment()[ui::env::appearsActive]);
}

TEST_F(WindowDesktopTest, ARestoredWindowIsDrawnActiveOnceTheApplicationHasTheFocusAgain) {
    // The window manager restores an iconified window and gives it the focus in either order,
    // and the window may be drawn in between (an expose): the last frame must show the look the
    // window has once both happened.
    struct Case {
        const char* name;
        void (*restore)(Window&);
    };
    const Case cases[] = {
        {"restored, then focused",
         [](Window& w) {
             w.windowSystemDidMiniaturize(false);
             drain();
             Application::shared().activate();
         }},
        {"restored, exposed, then focused",
         [](Window& w) {
             w.windowSystemDidMiniaturize(false);
             drain();
             w.viewsNeedDisplay();
             drain();
             Application::shared().activate();
         }},
        {"focused, then restored",
         [](Window& w) {
             Application::shared().activate();
             drain();
             w.windowSystemDidMiniaturize(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = makeWindow();
        auto content = std::make_shared<HostingView>(ui::View(ui::Rectangle()));
        window->setContentView(content);
        window->makeKeyAndOrderFront();
        drain();
        // The yellow button iconifies the window, and the focus goes to another application.
        click(window, centre(*window->standardWindowButton(WindowButton::miniaturizeButton)));
        Application::shared().deactivate();
        drain();

        c.restore(*window);
        drain();
        EXPECT_TRUE(window->isKeyWindow());
        EXPECT_TRUE(window->isMainWindow());
        EXPECT_TRUE(window->appearsActive());
        EXPECT_TRUE(content->host().rootEnvironment()[ui::env::appearsActive]);
        EXPECT_EQ(colouredButtonFills(*window), 3);
        window->close();
        drain();
    }
}

TEST_F(WindowDesktopTest, TheMainWindowBehindAKeyPanelIsDrawnInactiveWhileTheApplicationIs) {
    auto window = makeWindow();
    auto content = std::make_shared<HostingView>(ui::View(ui::Rectangle()));
    window->setContentView(content);
    window->makeKeyAndOrderFront();
    auto panel = std::make_shared<Panel>(Rect{800, 100, 200, 200});
    panel->setHidesOnDeactivate(false);
    panel->makeKeyAndOrderFront();
    drain();
    ASSERT_TRUE(window->isMainWindow());
    ASSERT_TRUE(panel->isKeyWindow());
    EXPECT_EQ(colouredButtonFills(*window), 3);

    Application::shared().deactivate();
    drain();
    EXPECT_FALSE(content->host().rootEnvironment()[ui::env::appearsActive]);
    EXPECT_EQ(colouredButtonFills(*window), 0);

    Application::shared().activate();
    drain();
    EXPECT_TRUE(content->host().rootEnvironment()[ui::env::appearsActive]);
    EXPECT_EQ(colouredButtonFills(*window), 3);
}

TEST_F(WindowDesktopTest, HelpTooltipsShowOverTheWindowAfterTheDelayAndGoOnAKey) {
    installWindowOverlays();
    auto window = makeWindow({100, 100, 400, 300});
    auto content = std::make_shared<HostingView>(
        ui::View(ui::VStack({ui::View(ui::Rectangle()).frame(300, 200).help("Restart to apply")})));
    window->setContentView(content);
    window->makeKeyAndOrderFront();
    drain();
    // The window takes its content's size; the pointer rests in the middle of the view, below the
    // title bar.
    const Point middle{window->frame().width() / 2, window->frame().height() / 2};
    moveTo(window, middle);
    drain();
    advance(ui::tooltipDelay / 2);
    drain();
    EXPECT_FALSE(window->tooltipText());
    advance(ui::tooltipDelay);
    drain();
    ASSERT_TRUE(window->tooltipText());
    EXPECT_EQ(*window->tooltipText(), "Restart to apply");

    Application::shared().sendEvent(Event::keyEvent({.type = EventType::keyDown,
                                                     .characters = "a",
                                                     .charactersIgnoringModifiers = "a",
                                                     .window = window}));
    drain();
    EXPECT_FALSE(window->tooltipText());
    ui::setTooltipPresenter(nullptr);
    ui::setDragImagePresenter(nullptr);
}

TEST_F(WindowDesktopTest, AnInAppDragShowsTheDraggedViewUnderThePointer) {
    installWindowOverlays();
    auto window = makeWindow({100, 100, 400, 300});
    auto content = std::make_shared<HostingView>(ui::View(ui::VStack({ui::onDrag(
        ui::View(ui::Rectangle()).frame(300, 200), [] { return ui::DropItem::plainText("icon"); })})));
    window->setContentView(content);
    window->makeKeyAndOrderFront();
    drain();
    auto send = [&](EventType type, Point at) {
        Application::shared().sendEvent(Event::mouseEvent({.type = type, .location = at, .window = window}));
        drain();
    };
    const Point middle{window->frame().width() / 2, window->frame().height() / 2};
    send(EventType::leftMouseDown, middle);
    EXPECT_FALSE(window->isShowingDragImage());
    send(EventType::leftMouseDragged, {middle.x + 30, middle.y - 20});
    ASSERT_TRUE(window->isShowingDragImage());
    // The image is the dragged view's drawing, moved with the pointer (30 right, 20 down).
    bool moved = false;
    for (const auto& command : headless(*window)->lastDisplayList().commands)
        if (auto transform = std::get_if<ui::dl::PushTransform>(&command))
            moved |= transform->transform == ui::AffineTransform::translation(30, 20);
    EXPECT_TRUE(moved);
    send(EventType::leftMouseUp, {middle.x + 30, middle.y - 20});
    EXPECT_FALSE(window->isShowingDragImage());
    ui::setTooltipPresenter(nullptr);
    ui::setDragImagePresenter(nullptr);
}
