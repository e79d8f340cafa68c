/*
 * Exercises the windowing layer through a headless backend: frames derived from content rects and
 * style masks, key and main hand-offs, levels, child windows, sheets, closing, event routing,
 * animation, screens and the application's window list. Each test builds windows with makeWindow
 * and records delegate callbacks through Recorder as "name:call" strings in a shared vector, then
 * compares that log with the exact expected order. Application::shared() is global state that the
 * tests query for the key window and window ordering. Checks that depend on released windows,
 * completion handlers or animation progress come after the fixture's drain() and advance() calls.
 * headless() reaches the HeadlessPresenter to count drags and shadow invalidations and to read the
 * last display list.
 */
#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/application/HeadlessBackend.h"
#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/windows/Panel.h"
#include "platform/appkit/windows/Toolbar.h"
#include "platform/appkit/windows/Window.h"
#include "platform/appkit/windows/WindowController.h"

#include <string>
#include <vector>

using namespace appkit;

namespace {

// Default style for makeWindow. Because it includes titled, frames built from it are 28 points
// taller than the content rect unless fullSizeContentView is also set.
const WindowStyleMask standard = WindowStyleMask::titled() | WindowStyleMask::closable() |
                                 WindowStyleMask::miniaturizable() | WindowStyleMask::resizable();

// The rect is the content rect, not the frame; the window derives its frame from it and the style.
// Callers must keep the returned pointer, since a window that loses its last owner drops out of
// the application's list.
std::shared_ptr<Window> makeWindow(Rect content = {100, 100, 400, 300}, WindowStyleMask style = standard) {
    return std::make_shared<Window>(content, style);
}

/// Records delegate calls as "<window id>:<call>".
struct Recorder final : WindowDelegate {
    // Not owned. Each test declares the vector before the recorders and windows that write to it,
    // so it outlives them.
    std::vector<std::string>* log;
    std::string name;
    Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void note(const char* what) { log->push_back(name + ":" + what); }
    void windowDidBecomeKey(Window&) override { note("becomeKey"); }
    void windowDidResignKey(Window&) override { note("resignKey"); }
    void windowDidBecomeMain(Window&) override { note("becomeMain"); }
    void windowDidResignMain(Window&) override { note("resignMain"); }
    void windowWillClose(Window&) override { note("willClose"); }
    void windowDidResize(Window&) override { note("resize"); }
    void windowDidMove(Window&) override { note("move"); }
    // The query is logged before the answer, so a refused close still appears in the log.
    bool windowShouldClose(Window&) override {
        note("shouldClose");
        return allowClose;
    }
    // Defaults to allowing the close; a test flips it to make performClose fail.
    bool allowClose = true;
};

// Yields nullptr when the presenter is not the headless one, which is why some tests assert
// non-null before dereferencing.
HeadlessPresenter* headless(Window& w) {
    return dynamic_cast<HeadlessPresenter*>(w.presenter());
}

} // namespace

using WindowTest = AppKitTest;

TEST_F(WindowTest, FrameFollowsContentRectAndStyle) {
    auto titled = makeWindow({100, 100, 400, 300});
    // The 300-point content height becomes a 328-point frame, while the origin stays at 100,100.
    EXPECT_EQ(titled->frame(), (Rect{100, 100, 400, 328})); // the title bar is added on top
    EXPECT_EQ(titled->contentView()->frame(), (Rect{0, 0, 400, 300}));
    EXPECT_EQ(titled->contentLayoutRect(), (Rect{0, 0, 400, 300}));

    auto fullSize = makeWindow({100, 100, 400, 300}, standard | WindowStyleMask::fullSizeContentView());
    // With fullSizeContentView the frame equals the content rect.
    EXPECT_EQ(fullSize->frame(), (Rect{100, 100, 400, 300}));
    EXPECT_EQ(fullSize->contentView()->frame(),
              (Rect{0, 0, 400, 300})); // content reaches under the title bar
    // Here the title bar is taken out of the layout rect instead: 300 - 28 = 272.
    EXPECT_EQ(fullSize->contentLayoutRect(), (Rect{0, 0, 400, 272}));

    auto borderless = makeWindow({0, 0, 50, 40}, WindowStyleMask::borderless());
    EXPECT_EQ(borderless->frame(), (Rect{0, 0, 50, 40}));
    EXPECT_EQ(borderless->titlebarHeight(), 0);

    // An empty unified toolbar makes the title bar taller.
    fullSize->setToolbarStyle(WindowToolbarStyle::unified);
    fullSize->setToolbar(std::make_shared<Toolbar>());
    // Setting the toolbar after choosing the unified style raises the height from 28 to 52, even
    // though the toolbar has no items.
    EXPECT_EQ(fullSize->titlebarHeight(), 52);
}

TEST_F(WindowTest, SetFrameResizesContentAndTellsDelegateAndObservers) {
    auto window = makeWindow({0, 0, 400, 300}, standard | WindowStyleMask::fullSizeContentView());
    std::vector<std::string> log;
    auto recorder = std::make_shared<Recorder>(&log, "w");
    window->setDelegate(recorder);
    int resizeNotes = 0;
    // The observer only hears notifications whose object is this window. The token stays in a
    // local for the whole test.
    auto token = NotificationCenter::defaultCenter().addObserver(Window::didResizeNotification, window.get(),
                                                                 [&](const Notification&) { ++resizeNotes; });
    window->setFrame({10, 20, 500, 350}, true);
    EXPECT_EQ(window->frame(), (Rect{10, 20, 500, 350}));
    EXPECT_EQ(window->contentView()->frame(), (Rect{0, 0, 500, 350}));
    // A change of both size and origin reaches the delegate as resize, then move, and posts
    // exactly one resize notification.
    EXPECT_EQ(log, (std::vector<std::string>{"w:resize", "w:move"}));
    EXPECT_EQ(resizeNotes, 1);
    log.clear();
    // Only the origin changes, so only the move callback is logged.
    window->setFrameOrigin({30, 40});
    EXPECT_EQ(log, (std::vector<std::string>{"w:move"}));
    window->setFrame({0, 0, std::nan(""), 10}, true); // ignored
    // The NaN width makes the whole rect be rejected, so the origin from setFrameOrigin and the
    // earlier 500x350 size survive.
    EXPECT_EQ(window->frame(), (Rect{30, 40, 500, 350}));

    // Content size keeps the top left corner.
    auto titled = makeWindow({0, 0, 400, 300});
    const CGFloat top = titled->frame().maxY();
    titled->setContentSize({200, 100});
    // The top stays fixed. The old top is 0 + 328 = 328, and 100 of content plus 28 of title bar
    // gives a 128-high frame, so its origin y is 328 - 128 = 200.
    EXPECT_EQ(titled->frame(), (Rect{0, top - 128, 200, 128}));
}

TEST_F(WindowTest, SizeLimitsAndCentering) {
    auto window = makeWindow({0, 0, 650, 500}, standard | WindowStyleMask::fullSizeContentView());
    window->setContentMinSize({600, 450});
    // On a full-size window minSize and contentMinSize coincide, because no title bar height is
    // added to the frame.
    EXPECT_EQ(window->minSize(), (Size{600, 450}));
    // Both dimensions are below the minimum, so both are raised.
    EXPECT_EQ(window->constrainFrameSize({100, 100}), (Size{600, 450}));
    window->setContentMaxSize({800, 600});
    // A width of 1000 is capped at 800. The height of 500 already lies within 450 to 600 and
    // passes through.
    EXPECT_EQ(window->constrainFrameSize({1000, 500}), (Size{800, 500}));

    auto titled = makeWindow({0, 0, 400, 300});
    titled->setContentMinSize({100, 100});
    // For a titled window the frame minimum adds the bar, 100 + 28 = 128, while contentMinSize
    // reports the value as it was set.
    EXPECT_EQ(titled->minSize(), (Size{100, 128}));
    EXPECT_EQ(titled->contentMinSize(), (Size{100, 100}));

    window->center(); // on the default 1600 by 1000 screen
    EXPECT_EQ(window->frame().midX(), 800);
    // The frame is 650x500, so 500 points of height are free. Two thirds of that is about 333.3,
    // and the exact expectation of 333 shows the origin is made whole. midX is 1600 / 2 = 800, and
    // midY becomes 333 + 250 = 583.
    EXPECT_EQ(window->frame().minY(), 333); // a third of the free height above, two thirds below
    EXPECT_GT(window->frame().midY(), 500);
    EXPECT_EQ(window->screen()->frame, (Rect{0, 0, 1600, 1000}));
    EXPECT_EQ(window->backingScaleFactor(), 2);
}

TEST_F(WindowTest, KeyAndMainTransitionsNotifyInOrder) {
    std::vector<std::string> log;
    auto a = makeWindow();
    auto b = makeWindow();
    auto ra = std::make_shared<Recorder>(&log, "a");
    auto rb = std::make_shared<Recorder>(&log, "b");
    a->setDelegate(ra);
    b->setDelegate(rb);

    a->makeKeyAndOrderFront();
    EXPECT_TRUE(a->isKeyWindow());
    EXPECT_TRUE(a->isMainWindow());
    // The first window brought forward becomes key before it becomes main.
    EXPECT_EQ(log, (std::vector<std::string>{"a:becomeKey", "a:becomeMain"}));
    log.clear();

    b->makeKeyAndOrderFront();
    // The old key window resigns before the new one takes key, and main status moves only after
    // key status has moved.
    EXPECT_EQ(log, (std::vector<std::string>{"a:resignKey", "b:becomeKey", "a:resignMain", "b:becomeMain"}));
    EXPECT_EQ(Application::shared().keyWindow(), b.get());
    // orderedWindows runs front to back.
    EXPECT_EQ(Application::shared().orderedWindows().front(), b);
    log.clear();

    // Ordering out the key window hands key and main status to the next window.
    b->orderOut();
    EXPECT_FALSE(b->isVisible());
    // This is the reverse of the order above: the departing window resigns key, then main, but the
    // window left behind becomes main before it becomes key.
    EXPECT_EQ(log, (std::vector<std::string>{"b:resignKey", "b:resignMain", "a:becomeMain", "a:becomeKey"}));
    EXPECT_TRUE(a->isKeyWindow());
}

TEST_F(WindowTest, BorderlessWindowsAndPanelsDoNotBecomeKeyOrMainByDefault) {
    auto borderless = makeWindow({0, 0, 100, 100}, WindowStyleMask::borderless());
    borderless->makeKeyAndOrderFront();
    EXPECT_TRUE(borderless->isVisible());
    // makeKeyAndOrderFront still shows the borderless window; only the key status is withheld.
    EXPECT_FALSE(borderless->isKeyWindow());

    auto main = makeWindow();
    main->makeKeyAndOrderFront();
    auto panel = std::make_shared<Panel>(Rect{0, 0, 100, 100});
    panel->makeKeyAndOrderFront();
    EXPECT_TRUE(panel->isKeyWindow());
    // A default Panel takes key status but not main status.
    EXPECT_FALSE(panel->isMainWindow());
    EXPECT_TRUE(main->isMainWindow()); // the main window stays main behind a key panel
    // Panels hide on deactivation by default, which the deactivation test relies on.
    EXPECT_TRUE(panel->hidesOnDeactivate());

    // A subclass can allow a borderless window to become key, as the kit's panels do.
    struct KeyablePanel : Panel {
        using Panel::Panel;
        // This override is what lets the untitled panel created below take key status.
        bool canBecomeKeyWindow() const override { return true; }
    };
    auto popup = std::make_shared<KeyablePanel>(Rect{0, 0, 10, 10}, WindowStyleMask::fullSizeContentView());
    popup->makeKeyAndOrderFront();
    EXPECT_TRUE(popup->isKeyWindow());
}

TEST_F(WindowTest, ResigningKeyHookCanCloseTheWindow) {
    struct ClosesOnDefocus : Window {
        using Window::Window;
        bool canBecomeKeyWindow() const override { return true; }
        void resignKeyWindow() override {
            // The hook runs while key status is moving to another window. It fades the window and
            // closes it from inside that transition.
            setAlphaValue(0);
            close();
        }
    };
    auto owner = makeWindow();
    owner->makeKeyAndOrderFront();
    auto popup =
        std::make_shared<ClosesOnDefocus>(Rect{0, 0, 50, 50}, WindowStyleMask::fullSizeContentView());
    std::weak_ptr<Window> weakPopup = popup;
    popup->makeKeyAndOrderFront();
    popup.reset(); // the application keeps the visible window alive
    ASSERT_FALSE(weakPopup.expired());
    // Moving key back to owner calls the popup's resignKeyWindow, which closes the popup.
    owner->makeKeyWindow();
    EXPECT_TRUE(owner->isKeyWindow());
    ASSERT_FALSE(weakPopup.expired()); // released only once the current turn is over
    // The close hid the window and kept the alpha value set in the hook.
    EXPECT_FALSE(weakPopup.lock()->isVisible());
    EXPECT_EQ(weakPopup.lock()->alphaValue(), 0);
    // Deferred work runs here, which drops the application's hold on the closed popup.
    drain();
    EXPECT_TRUE(weakPopup.expired());
}

TEST_F(WindowTest, LevelsOrderVisibleWindows) {
    auto normal1 = makeWindow();
    auto floating = makeWindow();
    auto normal2 = makeWindow();
    // The level is set before ordering. orderFront then places a window at the front of its own
    // level only.
    floating->setLevel(WindowLevel::floating());
    normal1->orderFront();
    floating->orderFront();
    normal2->orderFront(); // stays behind the floating window
    auto ordered = Application::shared().orderedWindows();
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0], floating);
    EXPECT_EQ(ordered[1], normal2);
    EXPECT_EQ(ordered[2], normal1);
    normal1->orderFront();
    // normal1 moves ahead of normal2 but stays behind the floating window at index 0.
    EXPECT_EQ(Application::shared().orderedWindows()[1], normal1);
    normal1->orderBack();
    EXPECT_EQ(Application::shared().orderedWindows().back(), normal1);
    // The level values are pinned exactly, and normal ranks below floating.
    EXPECT_LT(WindowLevel::normal(), WindowLevel::floating());
    EXPECT_EQ(WindowLevel::floating().rawValue, 3);
    EXPECT_EQ(WindowLevel::statusBar().rawValue, 25);
    EXPECT_EQ(WindowLevel::popUpMenu().rawValue, 101);
}

TEST_F(WindowTest, ChildWindowsMoveAndHideWithTheirParent) {
    auto parent = makeWindow({100, 100, 400, 300});
    auto child = makeWindow({150, 150, 50, 50}, WindowStyleMask::borderless());
    parent->makeKeyAndOrderFront();
    // Because the parent is already visible, attaching shows the borderless child and sets its
    // parent link.
    parent->addChildWindow(child, WindowOrderingMode::above);
    EXPECT_EQ(child->parent(), parent.get());
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(parent->childWindows().size(), 1u);
    parent->setFrameOrigin({120, 90});
    // The parent moved by +20 on x and -10 on y, and the child moved by the same offset: 150,150
    // becomes 170,140.
    EXPECT_EQ(child->frame().origin, (Point{170, 140}));
    // Bringing the parent forward keeps the child in front of it.
    auto other = makeWindow();
    other->orderFront();
    parent->orderFront();
    auto ordered = Application::shared().orderedWindows();
    // The child sits directly in front of its parent, and the other window falls behind both.
    EXPECT_EQ(ordered[0], child);
    EXPECT_EQ(ordered[1], parent);
    parent->orderOut();
    // Hiding the parent hides the child too.
    EXPECT_FALSE(child->isVisible());
    parent->removeChildWindow(*child);
    // Removal clears both sides of the link.
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_TRUE(parent->childWindows().empty());
}

TEST_F(WindowTest, SheetsAttachBelowTheTitleBarAndEndWithTheirResponse) {
    auto parent = makeWindow({100, 100, 600, 400}, standard | WindowStyleMask::fullSizeContentView());
    parent->makeKeyAndOrderFront();
    auto sheet = makeWindow({0, 0, 300, 200}, WindowStyleMask::titled());
    auto second = makeWindow({0, 0, 200, 100}, WindowStyleMask::titled());
    std::vector<std::string> results;
    parent->beginSheet(sheet,
                       [&](ModalResponse r) { results.push_back("first " + std::to_string(r.rawValue)); });
    // The second sheet is queued behind the first. Each handler records the raw value of the
    // response it receives.
    parent->beginSheet(second,
                       [&](ModalResponse r) { results.push_back("second " + std::to_string(r.rawValue)); });

    EXPECT_EQ(parent->attachedSheet(), sheet.get());
    EXPECT_EQ(sheet->sheetParent(), parent.get());
    EXPECT_TRUE(sheet->isSheet());
    // The attached sheet takes key status from its parent.
    EXPECT_TRUE(sheet->isKeyWindow());
    EXPECT_EQ(sheet->frame().midX(), parent->frame().midX());
    // The sheet is centred horizontally, and its top sits 28 points below the parent's top even
    // though the parent uses fullSizeContentView, so it clears the title bar.
    EXPECT_EQ(sheet->frame().maxY(), parent->frame().maxY() - 28);
    EXPECT_FALSE(second->isVisible()); // waits for the first

    // A sheet stays attached when its parent moves and when it resizes itself.
    parent->setFrameOrigin({200, 200});
    EXPECT_EQ(sheet->frame().maxY(), parent->frame().maxY() - 28);
    sheet->setContentSize({300, 250});
    // A resize keeps the sheet's top pinned, so the sheet grows downward from under the parent's
    // title bar.
    EXPECT_EQ(sheet->frame().maxY(), parent->frame().maxY() - 28);

    // Clicks on the parent are held back while a sheet is attached.
    int parentClicks = 0;
    struct Counter : PlatformView {
        int* n;
        explicit Counter(int* c) : n(c) {}
        void mouseDown(const Event&) override { ++*n; }
    };
    parent->setContentView(std::make_shared<Counter>(&parentClicks));
    Application::shared().sendEvent(
        Event::mouseEvent({.type = EventType::leftMouseDown, .location = {50, 50}, .window = parent}));
    // The mouse-down targets the parent's counting content view, yet the counter stays at zero.
    EXPECT_EQ(parentClicks, 0);

    parent->endSheet(*sheet, ModalResponse::OK());
    EXPECT_FALSE(sheet->isVisible());
    // endSheet hides the sheet and passes OK to the first handler as raw value 1.
    EXPECT_EQ(results, (std::vector<std::string>{"first 1"}));
    // The queued sheet becomes attached once the first one ends.
    EXPECT_EQ(parent->attachedSheet(), second.get());
    second->close(); // closing a sheet ends it
    // Closing the sheet hands its handler a response whose raw value is -1000.
    EXPECT_EQ(results, (std::vector<std::string>{"first 1", "second -1000"}));
    EXPECT_EQ(parent->attachedSheet(), nullptr);
    // With the queue empty, key status returns to the parent.
    EXPECT_TRUE(parent->isKeyWindow());
}

TEST_F(WindowTest, CloseTellsDelegateOnceAndPerformCloseAsksIt) {
    std::vector<std::string> log;
    auto window = makeWindow();
    auto recorder = std::make_shared<Recorder>(&log, "w");
    window->setDelegate(recorder);
    window->makeKeyAndOrderFront();
    log.clear();

    recorder->allowClose = false;
    window->performClose();
    // The delegate refused, so the window stays up.
    EXPECT_TRUE(window->isVisible());
    recorder->allowClose = true;
    window->performClose();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->isClosed());
    window->close(); // again: nothing
    // The repeated close adds nothing. willClose is logged before key and main are resigned.
    EXPECT_EQ(log, (std::vector<std::string>{"w:shouldClose", "w:shouldClose", "w:willClose", "w:resignKey",
                                             "w:resignMain"}));

    // Without a close button, performClose does nothing; close still works.
    auto plain = makeWindow({0, 0, 10, 10}, WindowStyleMask::fullSizeContentView());
    plain->orderFront();
    plain->performClose();
    EXPECT_TRUE(plain->isVisible());
    plain->close();
    EXPECT_FALSE(plain->isVisible());
}

TEST_F(WindowTest, CommandWClosesAClosableKeyWindowOnly) {
    auto window = makeWindow();
    window->makeKeyAndOrderFront();
    struct KeyView : PlatformView {
        std::vector<std::uint16_t>* keys;
        explicit KeyView(std::vector<std::uint16_t>* k) : keys(k) {}
        bool acceptsFirstResponder() const override { return true; }
        void keyDown(const Event& e) override { keys->push_back(e.keyCode()); }
    };
    struct BorderlessKeyWindow : Window {
        using Window::Window;
        bool canBecomeKeyWindow() const override { return true; }
        std::vector<std::uint16_t> keys;
        void keyDown(const Event& e) override { keys.push_back(e.keyCode()); }
    };
    auto modal =
        std::make_shared<BorderlessKeyWindow>(Rect{0, 0, 100, 100}, WindowStyleMask::fullSizeContentView());
    modal->makeKeyAndOrderFront();
    // Builds a Command-W key-down addressed to the given window.
    auto commandW = [](std::shared_ptr<Window> w) {
        return Event::keyEvent({.type = EventType::keyDown,
                                .keyCode = KeyCode::w,
                                .characters = "w",
                                .modifierFlags = EventModifierFlags::command(),
                                .window = w});
    };
    // A window without a close button gets Command-W in its own key handling.
    Application::shared().sendEvent(commandW(modal));
    // The window's own keyDown override records the key, and the window stays open.
    EXPECT_EQ(modal->keys, (std::vector<std::uint16_t>{KeyCode::w}));
    EXPECT_TRUE(modal->isVisible());
    modal->close();
    window->makeKeyWindow();
    Application::shared().sendEvent(commandW(window));
    // The titled, closable window is key now, so the same shortcut closes it.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowTest, ShadowInvalidationAndStyleFlagsReachThePresenter) {
    auto window = makeWindow({0, 0, 100, 100}, WindowStyleMask::fullSizeContentView());
    window->orderFront();
    ASSERT_NE(headless(*window), nullptr);
    window->invalidateShadow();
    window->invalidateShadow();
    EXPECT_EQ(window->invalidateShadowCount(), 2);
    // Every call is counted on the window and also forwarded to the presenter.
    EXPECT_EQ(headless(*window)->shadowInvalidations(), 2);

    window->setCollectionBehavior(window->collectionBehavior() |
                                  WindowCollectionBehavior::fullScreenAuxiliary());
    // These raw values are pinned exactly, so a change to the flag layout shows up here.
    EXPECT_EQ(window->collectionBehavior().rawValue, 256u);
    window->setAnimationBehavior(WindowAnimationBehavior::documentWindow);
    EXPECT_EQ(static_cast<int>(window->animationBehavior()), 3);
    EXPECT_EQ(window->styleMask().rawValue, 32768u);
    EXPECT_EQ(
        (WindowStyleMask::titled() | WindowStyleMask::closable() | WindowStyleMask::fullSizeContentView())
            .rawValue,
        32771u);
    window->setAlphaValue(3);
    // An alpha above 1 is clamped to 1.
    EXPECT_EQ(window->alphaValue(), 1);
}

TEST_F(WindowTest, AnimatedFrameChangesRunOnTheClock) {
    auto window = makeWindow({0, 0, 100, 100}, WindowStyleMask::fullSizeContentView());
    window->orderFront();
    bool completed = false;
    AnimationContext::runAnimationGroup(
        [&](AnimationContext& context) {
            context.setDuration(0.2);
            // Inside the group, changes made through animator() take the context's duration. The
            // completion block passed next runs only after drain.
            window->animator().setFrame({0, 0, 200, 100}, false);
        },
        [&] { completed = true; });
    ASSERT_TRUE(window->lastFrameAnimation());
    // The recorded animation carries the 0.2 duration.
    EXPECT_EQ(window->lastFrameAnimation()->duration, 0.2);
    EXPECT_EQ(window->frame().width(), 100); // nothing moves until time passes
    advance(0.1);
    EXPECT_GT(window->frame().width(), 100);
    // Halfway through, at 0.1 of 0.2 seconds, the width lies strictly between its start and end.
    EXPECT_LT(window->frame().width(), 200);
    EXPECT_TRUE(window->isAnimatingFrame());
    advance(0.15);
    // 0.1 + 0.15 = 0.25 seconds has passed, which is beyond 0.2, so the width has reached its end
    // value and the animation is over.
    EXPECT_EQ(window->frame().width(), 200);
    EXPECT_FALSE(window->isAnimatingFrame());
    drain();
    // The completion is deferred until drain runs, even though the animation already finished.
    EXPECT_TRUE(completed);

    // A plain change cancels a running animation.
    window->setFrame({0, 0, 300, 300}, true, true);
    advance(0.05);
    window->setFrame({0, 0, 50, 50}, true);
    advance(0.5);
    EXPECT_EQ(window->frame(), (Rect{0, 0, 50, 50}));
}

TEST_F(WindowTest, TitleBarStripAndBackgroundStartWindowDrags) {
    auto window = makeWindow({0, 0, 400, 300}, standard | WindowStyleMask::fullSizeContentView());
    window->makeKeyAndOrderFront();
    // Each press sends a down and an up at the same point in window coordinates.
    auto press = [&](Point at) {
        Application::shared().sendEvent(
            Event::mouseEvent({.type = EventType::leftMouseDown, .location = at, .window = window}));
        Application::shared().sendEvent(
            Event::mouseEvent({.type = EventType::leftMouseUp, .location = at, .window = window}));
    };
    // The frame is 300 high, and the content layout rect ends at 272, so y 290 falls in the
    // 28-point strip above it.
    press({200, 290}); // in the title bar strip
    EXPECT_EQ(headless(*window)->dragCount(), 1);
    press({200, 100});
    // A press in the content area starts no drag by default.
    EXPECT_EQ(headless(*window)->dragCount(), 1);
    window->setMovableByWindowBackground(true);
    press({200, 100});
    // With movableByWindowBackground set, the same content press starts a drag.
    EXPECT_EQ(headless(*window)->dragCount(), 2);
    window->setMovable(false);
    press({200, 290});
    // A window that is not movable ignores even a press in the title bar strip.
    EXPECT_EQ(headless(*window)->dragCount(), 2);
}

TEST_F(WindowTest, TrafficLightsAreDrawnAndTheCloseButtonCloses) {
    auto window = makeWindow({0, 0, 400, 300}, WindowStyleMask::titled() | WindowStyleMask::closable() |
                                                   WindowStyleMask::fullSizeContentView());
    window->setTitlebarAppearsTransparent(true);
    // The title bar is transparent and the title hidden, but the standard buttons are still
    // created.
    window->setTitleVisibility(WindowTitleVisibility::hidden);
    window->makeKeyAndOrderFront();
    auto close = window->standardWindowButton(WindowButton::closeButton);
    auto zoom = window->standardWindowButton(WindowButton::zoomButton);
    ASSERT_TRUE(close && zoom);
    EXPECT_TRUE(close->isEnabled());
    EXPECT_FALSE(zoom->isEnabled()); // not resizable
    // drain lets the window render, so lastDisplayList holds the buttons' drawing.
    drain();
    ASSERT_NE(headless(*window), nullptr);
    // Three buttons, each an ellipse fill; the close button is red while the window is key.
    int redFills = 0;
    // std::get_if skips commands that are not FillPath and fills whose paint is not a plain RGBA
    // colour. Exactly one of the remaining fills has full red and low green.
    for (const auto& command : headless(*window)->lastDisplayList().commands)
        if (auto fill = std::get_if<ui::dl::FillPath>(&command))
            if (auto color = std::get_if<ui::RGBA>(&fill->paint);
                color && color->red == 1.0 && color->green < 0.4)
                ++redFills;
    EXPECT_EQ(redFills, 1);
    const Rect frame = close->frame();
    const Point center{frame.midX(), frame.midY()};
    // A single mouse-down at the centre of the close button's frame closes the window.
    Application::shared().sendEvent(
        Event::mouseEvent({.type = EventType::leftMouseDown, .location = center, .window = window}));
    EXPECT_FALSE(window->isVisible());
    // A borderless window has no standard buttons.
    EXPECT_EQ(makeWindow({0, 0, 10, 10}, WindowStyleMask::borderless())
                  ->standardWindowButton(WindowButton::closeButton),
              nullptr);
}

TEST_F(WindowTest, ClickingAWindowMakesItKeyUnlessAPanelOnlyBecomesKeyIfNeeded) {
    auto a = makeWindow();
    auto b = makeWindow();
    a->makeKeyAndOrderFront();
    b->makeKeyAndOrderFront();
    Application::shared().sendEvent(
        Event::mouseEvent({.type = EventType::leftMouseDown, .location = {10, 10}, .window = a}));
    EXPECT_TRUE(a->isKeyWindow());
    EXPECT_EQ(Application::shared().orderedWindows().front(), a);

    auto panel = std::make_shared<Panel>(Rect{0, 0, 100, 100});
    panel->setBecomesKeyOnlyIfNeeded(true);
    panel->orderFront();
    Application::shared().sendEvent(
        Event::mouseEvent({.type = EventType::leftMouseDown, .location = {10, 10}, .window = panel}));
    // With becomesKeyOnlyIfNeeded set, a click on the panel's plain content leaves a as the key
    // window.
    EXPECT_TRUE(a->isKeyWindow());
    struct Field : PlatformView {
        // When the hit view reports that it needs key status, the same click makes the panel key.
        bool needsPanelToBecomeKey() const override { return true; }
    };
    panel->setContentView(std::make_shared<Field>());
    Application::shared().sendEvent(
        Event::mouseEvent({.type = EventType::leftMouseDown, .location = {10, 10}, .window = panel}));
    EXPECT_TRUE(panel->isKeyWindow());
}

TEST_F(WindowTest, DeactivationHidesPanelsAndResignsKey) {
    std::vector<std::string> log;
    auto window = makeWindow();
    auto recorder = std::make_shared<Recorder>(&log, "w");
    window->setDelegate(recorder);
    window->makeKeyAndOrderFront();
    auto panel = std::make_shared<Panel>(Rect{0, 0, 100, 100});
    panel->orderFront();
    log.clear();
    // Deactivation hides the panel and clears the key window. Only resignKey is logged; main
    // status is not resigned.
    Application::shared().deactivate();
    EXPECT_FALSE(Application::shared().isActive());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(Application::shared().keyWindow(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"w:resignKey"}));
    Application::shared().activate();
    // Reactivation shows the panel again and restores key status to the window that lost it.
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(window->isKeyWindow());
}

TEST_F(WindowTest, WindowControllerOwnsAndClosesItsWindow) {
    std::weak_ptr<Window> weak;
    {
        // The controller takes the window and sets the window's back-pointer to itself.
        auto controller = std::make_shared<WindowController>(makeWindow());
        weak = controller->window();
        EXPECT_EQ(controller->window()->windowController(), controller.get());
        // showWindow makes the window key, as the next check confirms.
        controller->showWindow();
        EXPECT_TRUE(controller->window()->isKeyWindow());
        controller->close();
        EXPECT_FALSE(controller->window()->isVisible());
    }
    // Once the controller is out of scope and deferred work has run, nothing owns the window.
    drain();
    EXPECT_TRUE(weak.expired());
}

TEST_F(WindowTest, ApplicationListsWindowsAndFindsThemByIdentifier) {
    auto main = makeWindow();
    main->setIdentifier("main");
    auto hidden = makeWindow();
    main->orderFront();
    // windows() lists the never-shown window too, with the window ordered front first.
    auto all = Application::shared().windows();
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(all.front(), main);
    EXPECT_EQ(Application::shared().windowWithIdentifier("main"), main);
    EXPECT_EQ(Application::shared().windowWithIdentifier("other"), nullptr);
    // The copy holds strong references, so it is cleared first. Otherwise hidden would stay alive
    // after the reset.
    all.clear();
    hidden.reset(); // a window nobody owns is gone from the list
    EXPECT_EQ(Application::shared().windows().size(), 1u);
}

TEST_F(WindowTest, ScreensComeFromTheBackendOrDefault) {
    // Before setScreens there is a single default screen, 1600x1000 at scale 2.
    EXPECT_EQ(Screen::screens().size(), 1u);
    EXPECT_EQ(Screen::main()->frame, (Rect{0, 0, 1600, 1000}));
    EXPECT_EQ(Screen::main()->backingScaleFactor, 2);
    Screen::setScreens({Screen{{0, 0, 1920, 1080}, {0, 40, 1920, 1040}, 1, "A"},
                        Screen{{1920, 0, 1280, 800}, {1920, 0, 1280, 800}, 2, "B"}});
    auto window = makeWindow({2000, 100, 300, 200});
    // The content rect starts at x 2000, which lies inside screen B's frame of 1920 to 3200.
    EXPECT_EQ(window->screen()->localizedName, "B");
    window->makeKeyAndOrderFront();
    // After the window becomes key, Screen::main() reports the screen that window is on.
    EXPECT_EQ(Screen::main()->localizedName, "B"); // the key window's screen
    window->center();
    // Centering uses the window's own screen: 1920 + 1280 / 2 = 2560.
    EXPECT_EQ(window->frame().midX(), 1920 + 640);
}

TEST_F(WindowTest, ClickingAViewThatTakesFocusMakesItFirstResponder) {
    struct Field : PlatformView {
        using PlatformView::PlatformView;
        bool acceptsFirstResponder() const override { return true; }
    };
    auto window = makeWindow({0, 0, 200, 100}, WindowStyleMask::titled());
    auto left = std::make_shared<Field>(Rect{0, 0, 100, 100});
    auto right = std::make_shared<PlatformView>(Rect{100, 0, 100, 100});
    window->contentView()->addSubview(left);
    window->contentView()->addSubview(right);
    window->makeKeyAndOrderFront();
    // Before any click, the window itself is the first responder.
    EXPECT_EQ(window->firstResponder(), window.get());
    Application::shared().sendEvent(
        Event::mouseEvent({.type = EventType::leftMouseDown, .location = {50, 50}, .window = window}));
    // The click at x 50 lands in the left view, which spans 0 to 100 and accepts focus.
    EXPECT_EQ(window->firstResponder(), left.get());
    Application::shared().sendEvent(
        Event::mouseEvent({.type = EventType::leftMouseDown, .location = {150, 50}, .window = window}));
    EXPECT_EQ(window->firstResponder(), left.get()); // a view that takes no focus leaves it where it is
    left->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), window.get()); // a view that leaves the window gives focus back
}
