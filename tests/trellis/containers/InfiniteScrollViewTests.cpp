// The infinite scroll view on the headless window layer: resets, trackpad gestures with and
// without wrapping and snapping, click-and-drag through the kit's monitor (and its going with
// the view), on the virtual clock.
#include "trellis/containers/InfiniteScrollView.h"

#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/events/EventMonitors.h"
#include "platform/appkit/events/ScrollWheelPhases.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/backend/sdl/SdlWindowBackend.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/views/core/TestHost.h"
#include "trellis/foundation/EventMonitorManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/RealInput.h"

using appkit::Event;
using appkit::EventPhase;
using appkit::EventType;
using Direction = InfiniteScrollViewDirection;
using ui::CGFloat;
using ui::Point;

namespace {

/// The caller's values behind the three bindings, with every write recorded.
struct Strip {
    bool shouldReset = true;
    CGFloat offset = 0;
    int page = 0;
    std::vector<CGFloat> offsets;
    std::vector<int> pages;
};

struct Options {
    Direction direction = Direction::horizontal;
    bool dragging = false;
    bool snapping = false;
    bool wrapping = true;
    CGFloat spacing = 100;
    CGFloat initialOffset = 0;
    bool debug = false; // outer blocks painted red
};

/// A strip of 300 by 80 points with pages of `spacing`.
InfiniteScrollView stripView(const std::shared_ptr<Strip>& strip, const Options& o) {
    InfiniteScrollView view(o.direction, o.dragging, {300, 80}, o.spacing, o.snapping, o.wrapping,
                            o.initialOffset,
                            ui::Binding<bool>([strip] { return strip->shouldReset; },
                                              [strip](bool v) { strip->shouldReset = v; }),
                            ui::Binding<CGFloat>([strip] { return strip->offset; },
                                                 [strip](CGFloat v) {
                                                     strip->offset = v;
                                                     strip->offsets.push_back(v);
                                                 }),
                            ui::Binding<int>([strip] { return strip->page; },
                                             [strip](int v) {
                                                 strip->page = v;
                                                 strip->pages.push_back(v);
                                             }));
    return o.debug ? view.debugged() : view;
}

class InfiniteScrollViewTest : public AppKitTest {
  protected:
    /// Shows the strip centred in a 400 by 200 borderless window and runs its first update.
    void show(const Options& options) {
        options_ = options;
        window = std::make_shared<appkit::Window>(ui::Rect{100, 100, 400, 200},
                                                  appkit::WindowStyleMask::borderless());
        hosting = std::make_shared<appkit::HostingView>(ui::View(stripView(strip, options)).frame(300, 80));
        hosting->setSizingOptions(appkit::HostingSizingOptions::none());
        window->setContentView(hosting);
        window->makeKeyAndOrderFront();
        drain();
        ASSERT_EQ(hosting->subviews().size(), 1u);
        scrollView = std::dynamic_pointer_cast<appkit::ScrollView>(hosting->subviews()[0]);
        ASSERT_NE(scrollView, nullptr);
    }
    /// Shows the strip again with the values as they stand (the caller's view updating).
    void update() {
        hosting->setRootView(ui::View(stripView(strip, options_)).frame(300, 80));
        drain();
    }
    CGFloat position() const {
        const Point origin = scrollView->contentView()->bounds().origin;
        return options_.direction == Direction::horizontal ? origin.x : origin.y;
    }
    /// One trackpad step moving the position by `distance` along the axis.
    void trackpad(CGFloat distance, EventPhase phase) {
        const bool horizontal = options_.direction == Direction::horizontal;
        scrollView->scrollWheel(Event::scrollEvent({.scrollingDeltaX = horizontal ? -distance : 0,
                                                    .scrollingDeltaY = horizontal ? 0 : -distance,
                                                    .hasPreciseScrollingDeltas = true,
                                                    .phase = phase}));
    }
    /// A whole gesture: began, one step per distance, ended.
    void gesture(const std::vector<CGFloat>& distances) {
        trackpad(0, EventPhase::began());
        for (CGFloat d : distances)
            trackpad(d, EventPhase::changed());
        trackpad(0, EventPhase::ended());
    }
    /// A point in window base coordinates: inside the strip, or outside it.
    Point inside() const {
        const auto clip = scrollView->contentView();
        const ui::Rect b = clip->bounds();
        return clip->convertPointToView({b.midX(), b.midY()}, nullptr);
    }
    static Point outside() { return {5, 5}; }
    /// A left-button event through the local monitors; returns whether it came out unchanged.
    bool mouse(EventType type, Point location, CGFloat dx = 0, CGFloat dy = 0) {
        const Event event = Event::mouseEvent(
            {.type = type, .location = location, .window = window, .deltaX = dx, .deltaY = dy});
        const std::optional<Event> out = appkit::EventMonitors::process(event);
        return out && out->type() == type && out->locationInWindow() == location;
    }

    std::shared_ptr<Strip> strip = std::make_shared<Strip>();
    Options options_;
    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<appkit::HostingView> hosting;
    std::shared_ptr<appkit::ScrollView> scrollView;
};

} // namespace

TEST(InfiniteScrollViewDirection, CodesAsItsRawString) {
    EXPECT_EQ(foundation::allCases<Direction>(), (std::vector{Direction::horizontal, Direction::vertical}));
    EXPECT_EQ(foundation::encode(Direction::vertical), foundation::Json("vertical"));
    EXPECT_EQ(foundation::decode<Direction>(foundation::Json("horizontal")), Direction::horizontal);
    try {
        foundation::decode<Direction>(foundation::Json("diagonal"));
        ADD_FAILURE();
    } catch (const foundation::DecodingError& error) {
        EXPECT_EQ(error.kind(), foundation::DecodingError::Kind::dataCorrupted);
    }
}

TEST_F(InfiniteScrollViewTest, TheDocumentIsThreePagesAndAResetScrollsToTheInitialOffset) {
    struct Case {
        Direction direction;
        CGFloat initialOffset;
    };
    for (const Case& c : {Case{Direction::horizontal, 0}, Case{Direction::horizontal, 30},
                          Case{Direction::vertical, 0}, Case{Direction::vertical, -40}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.direction)) + " " + std::to_string(c.initialOffset));
        strip = std::make_shared<Strip>();
        strip->page = 7;
        show({.direction = c.direction, .initialOffset = c.initialOffset});
        const ui::Size document = scrollView->documentView()->frame().size;
        EXPECT_EQ(document, (c.direction == Direction::horizontal ? ui::Size{500, 80} : ui::Size{300, 280}));
        EXPECT_EQ(position(), 100 + c.initialOffset);
        EXPECT_EQ(strip->offset, c.initialOffset);
        EXPECT_FALSE(strip->shouldReset);
        EXPECT_TRUE(strip->pages.empty()); // the page is the caller's: a reset leaves it
        window->close();
    }
}

TEST_F(InfiniteScrollViewTest, WrappingJumpsBackToTheCentreAfterEachPage) {
    show({});
    trackpad(0, EventPhase::began());
    trackpad(30, EventPhase::changed());
    EXPECT_EQ(strip->offset, 30);
    trackpad(70, EventPhase::changed()); // a whole page: back to the centre, one page on
    EXPECT_EQ(position(), 100);
    EXPECT_EQ(strip->page, 1);
    EXPECT_EQ(strip->offset, 0);
    trackpad(20, EventPhase::changed()); // the rest continues from the centre
    EXPECT_EQ(position(), 120);
    EXPECT_EQ(strip->offset, 20);
    trackpad(0, EventPhase::ended());
    EXPECT_EQ(strip->page, 1);
    EXPECT_EQ(strip->offset, 20); // no snapping: it rests where released
    gesture({-60, -60});          // back by more than a page
    EXPECT_EQ(strip->page, 0);
}

TEST_F(InfiniteScrollViewTest, SnappingRestsOnTheNearestPageWhenTheGestureEnds) {
    struct Case {
        std::string name;
        bool wrapping;
        std::vector<CGFloat> steps;
        int page;
        CGFloat restingPosition;
        std::vector<CGFloat> offsetsAtRelease; // written by the release, in order
    };
    const std::vector<Case> cases{
        {"wrapping, 0.6 forward", true, {60}, 1, 100, {-40, 0, 0}},
        {"wrapping, 0.4 forward", true, {40}, 0, 100, {0, 0}},
        {"wrapping, exactly half", true, {50}, 1, 100, {-50, 0, 0}},
        {"wrapping, 0.6 back", true, {-60}, -1, 100, {40, 0, 0}},
        {"paged, 0.6 forward", false, {60}, 1, 200, {100, 100}},
        {"paged, 0.4 back", false, {-40}, 0, 100, {0, 0}},
        {"paged, 0.7 back", false, {-70}, -1, 0, {-100, -100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        strip = std::make_shared<Strip>();
        show({.snapping = true, .wrapping = c.wrapping});
        trackpad(0, EventPhase::began());
        for (CGFloat step : c.steps)
            trackpad(step, EventPhase::changed());
        strip->offsets.clear();
        trackpad(0, EventPhase::ended());
        EXPECT_EQ(strip->page, c.page);
        EXPECT_EQ(strip->offsets, c.offsetsAtRelease);
        advance(0.5);
        drain();
        EXPECT_EQ(position(), c.restingPosition); // the clip view animated there
        window->close();
    }
}

TEST_F(InfiniteScrollViewTest, WithoutWrappingTheStripStopsAtItsEnds) {
    show({.dragging = true, .wrapping = false});
    EXPECT_TRUE(mouse(EventType::leftMouseDown, inside()));
    EXPECT_TRUE(mouse(EventType::leftMouseDragged, inside()));       // the gesture starts at the centre
    EXPECT_TRUE(mouse(EventType::leftMouseDragged, inside(), -250)); // elastic: past the end
    EXPECT_EQ(position(), 350);
    EXPECT_EQ(strip->page, 1); // counted as the end of the document, one page on
    EXPECT_EQ(strip->offset, 250);
    EXPECT_TRUE(mouse(EventType::leftMouseDragged, inside(), 300));
    EXPECT_EQ(position(), 50);
    EXPECT_EQ(strip->page, 0);
    EXPECT_TRUE(mouse(EventType::leftMouseUp, inside()));
    EXPECT_EQ(strip->offset, -50);
    EXPECT_EQ(strip->pages, (std::vector<int>{0, 1, 0}));
}

TEST_F(InfiniteScrollViewTest, DraggingStartsOnlyInsideAndFollowsThePointerOutside) {
    show({.dragging = true});
    // Pressed outside: the content still moves with a drag into the strip, but nothing is reported.
    EXPECT_TRUE(mouse(EventType::leftMouseDown, outside()));
    EXPECT_TRUE(mouse(EventType::leftMouseDragged, inside(), -20));
    EXPECT_EQ(position(), 120);
    EXPECT_TRUE(mouse(EventType::leftMouseUp, inside()));
    EXPECT_EQ(strip->offsets, (std::vector<CGFloat>{0})); // the reset's only
    // Pressed inside: a gesture that goes on outside until the button comes up.
    EXPECT_TRUE(mouse(EventType::leftMouseDown, inside()));
    EXPECT_TRUE(mouse(EventType::leftMouseDragged, inside(), -30));
    EXPECT_EQ(strip->offset, 50);
    EXPECT_TRUE(mouse(EventType::leftMouseDragged, outside(), -60)); // a page: wraps
    EXPECT_EQ(strip->page, 1);
    EXPECT_EQ(strip->offset, 0);
    EXPECT_TRUE(mouse(EventType::leftMouseDragged, outside(), -10));
    EXPECT_EQ(strip->offset, 10);
    EXPECT_TRUE(mouse(EventType::leftMouseUp, outside()));
    const std::size_t writes = strip->offsets.size();
    EXPECT_TRUE(mouse(EventType::leftMouseDragged, outside(), -10));
    EXPECT_EQ(strip->offsets.size(), writes); // over
}

TEST_F(InfiniteScrollViewTest, WithoutDraggingNoMonitorIsInstalledAndEventsPassThrough) {
    const std::size_t monitors = EventMonitorManager::shared().monitors.size();
    show({.dragging = false});
    EXPECT_EQ(EventMonitorManager::shared().monitors.size(), monitors);
    EXPECT_TRUE(mouse(EventType::leftMouseDown, inside()));
    EXPECT_TRUE(mouse(EventType::leftMouseDragged, inside(), -40));
    EXPECT_TRUE(mouse(EventType::leftMouseUp, inside()));
    EXPECT_EQ(position(), 100);
    // With dragging, updates keep exactly one monitor for the strip.
    options_.dragging = true;
    update();
    update();
    EXPECT_EQ(EventMonitorManager::shared().monitors.size(), monitors + 1);
}

TEST_F(InfiniteScrollViewTest, AResetRequestedLaterRecentresAndKeepsThePage) {
    show({});
    gesture({100, 30}); // a page on, resting 30 past the centre
    ASSERT_EQ(strip->page, 1);
    ASSERT_EQ(position(), 130);
    strip->shouldReset = true;
    update();
    EXPECT_EQ(position(), 100);
    EXPECT_EQ(strip->offset, 0);
    EXPECT_FALSE(strip->shouldReset);
    EXPECT_EQ(strip->page, 1);
}

TEST_F(InfiniteScrollViewTest, WithoutPageLengthNoPageEverTurns) {
    for (bool wrapping : {true, false}) {
        SCOPED_TRACE(wrapping);
        strip = std::make_shared<Strip>();
        show({.dragging = true, .snapping = true, .wrapping = wrapping, .spacing = 0});
        EXPECT_TRUE(mouse(EventType::leftMouseDown, inside()));
        EXPECT_TRUE(mouse(EventType::leftMouseDragged, inside(), -25));
        EXPECT_TRUE(mouse(EventType::leftMouseDragged, inside(), 60));
        EXPECT_TRUE(mouse(EventType::leftMouseUp, inside()));
        advance(0.5);
        drain();
        EXPECT_EQ(std::count_if(strip->pages.begin(), strip->pages.end(), [](int p) { return p != 0; }), 0);
        EXPECT_EQ(strip->page, 0);
        EXPECT_EQ(position(), 0); // snapped back to the only page
        window->close();
    }
}

TEST_F(InfiniteScrollViewTest, EventsAfterTheViewIsGonePassThroughUntouched) {
    show({.dragging = true});
    window->close();
    window.reset();
    hosting.reset();
    drain();
    const CGFloat before = scrollView->contentView()->bounds().origin.x;
    const Event event =
        Event::mouseEvent({.type = EventType::leftMouseDragged, .location = {200, 100}, .deltaX = -40});
    const auto out = appkit::EventMonitors::process(event);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->deltaX(), -40);
    EXPECT_EQ(scrollView->contentView()->bounds().origin.x, before);
}

TEST_F(InfiniteScrollViewTest, WithoutWrappingEachGestureCountsItsOwnPages) {
    show({.wrapping = false});
    gesture({100, -50}); // a page on, then half of it back: still a page on, halfway
    ASSERT_EQ(strip->page, 1);
    ASSERT_EQ(position(), 150);
    gesture({10}); // a tenth of a page is no page
    EXPECT_EQ(strip->page, 1);
    EXPECT_EQ(position(), 160);
    gesture({-20}); // nor is a fifth back
    EXPECT_EQ(strip->page, 1);
}

TEST_F(InfiniteScrollViewTest, TheDragMonitorGoesWithItsView) {
    const std::size_t registered = EventMonitorManager::shared().monitors.size();
    const std::size_t installed = appkit::EventMonitors::count();
    show({.dragging = true});
    // A new identity each time (as a stepper makes on every resize): a new coordinator each.
    for (int i = 1; i <= 5; ++i) {
        hosting->setRootView(ui::View(stripView(strip, options_)).id(i).frame(300, 80));
        drain();
        EXPECT_EQ(EventMonitorManager::shared().monitors.size(), registered + 1) << i;
    }
    EXPECT_EQ(appkit::EventMonitors::count(), installed + 1);
    // Turning dragging off takes the monitor away too.
    options_.dragging = false;
    hosting->setRootView(ui::View(stripView(strip, options_)).id(5).frame(300, 80));
    drain();
    EXPECT_EQ(EventMonitorManager::shared().monitors.size(), registered);
    options_.dragging = true;
    hosting->setRootView(ui::View(stripView(strip, options_)).id(5).frame(300, 80));
    drain();
    ASSERT_EQ(EventMonitorManager::shared().monitors.size(), registered + 1);
    // And it does not outlive the window.
    window->close();
    window.reset();
    hosting.reset();
    drain();
    EXPECT_EQ(EventMonitorManager::shared().monitors.size(), registered);
    EXPECT_EQ(appkit::EventMonitors::count(), installed);
}

TEST_F(InfiniteScrollViewTest, AMouseWheelsStepsScrollAsOneGestureThatEndsWhenTheWheelRests) {
    show({.direction = Direction::vertical, .snapping = true});
    std::vector<std::string> notes;
    std::vector<appkit::ObserverToken> tokens;
    for (const auto& name :
         {appkit::ScrollView::willStartLiveScrollNotification, appkit::ScrollView::didLiveScrollNotification,
          appkit::ScrollView::didEndLiveScrollNotification})
        tokens.push_back(appkit::NotificationCenter::defaultCenter().addObserver(
            name, scrollView.get(),
            [&](const appkit::Notification& n) { notes.push_back(n.name.substr(12)); }));
    // What the Linux backend has of a wheel: steps in lines, without phases or precise deltas.
    appkit::ScrollWheelPhases phases([&](const Event& e) { scrollView->scrollWheel(e); });
    auto step = [&](CGFloat lines) { phases.send(Event::scrollEvent({.scrollingDeltaY = lines})); };
    for (int i = 0; i < 12; ++i) { // 120 points down, 0.1 s apart
        step(-1);
        advance(0.1);
    }
    EXPECT_TRUE(scrollView->isLiveScrolling());
    EXPECT_EQ(strip->page, 1) << "a page turned";
    EXPECT_EQ(strip->offset, 20);
    EXPECT_EQ(position(), 120);
    advance(0.06); // the wheel rests: the gesture ends and snaps to the page
    drain();
    EXPECT_FALSE(scrollView->isLiveScrolling());
    advance(0.5);
    drain();
    EXPECT_EQ(position(), 100);
    EXPECT_EQ(strip->offset, 0);
    EXPECT_EQ(strip->page, 1);
    ASSERT_EQ(notes.size(), 14u);
    EXPECT_EQ(notes.front(), "WillStartLiveScrollNotification");
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "DidLiveScrollNotification"), 12);
    EXPECT_EQ(notes.back(), "DidEndLiveScrollNotification");
}

namespace {

/// The strip in a real window on the X server, driven by the real pointer (XTest through
/// xdotool) and checked by what the server shows.
class InfiniteScrollViewOnScreenTest : public InfiniteScrollViewTest {
  protected:
    void SetUp() override {
        InfiniteScrollViewTest::SetUp();
        if (!std::getenv("DISPLAY") || !backend::installSdlBackend())
            GTEST_SKIP() << "no X display";
        if (!testsupport::hasXdotool())
            GTEST_FAIL() << "xdotool is not installed (scripts/setup.sh installs it)";
    }
    void TearDown() override {
        appkit::Application::shared().closeAllWindows();
        drain();
        appkit::setBackend(nullptr);
        dispatch::RunLoop::main().clearIdleHandler();
        ui::setTextEngine(std::make_shared<ui::FallbackTextEngine>()); // the SDL backend installed Pango
        InfiniteScrollViewTest::TearDown();
    }
    const backend::NativeWindow& native() const {
        return *backend::SdlWindowBackend::presenterOf(*window)->native();
    }
    /// Lets the backend deliver what the X server sent the window, and the window draw.
    void deliverInput() {
        for (int i = 0; i < 10; ++i) {
            appkit::currentBackend().processEvents(std::chrono::milliseconds(20));
            drain();
        }
    }
    /// Red pixels the screen shows where the strip stands (its outer blocks are red).
    int redPixelsShown() const {
        const auto shown = testsupport::captureWindow(native(), {50, 60, 300, 80});
        EXPECT_TRUE(shown);
        return shown ? shown->count([](ui::RGBA c) { return c.red > 0.8 && c.green < 0.3 && c.blue < 0.3; })
                     : -1;
    }
};

TEST_F(InfiniteScrollViewOnScreenTest, TheWindowShowsTheStripWhereTheDragAndTheSnapLeaveIt) {
    // The 300 by 80 strip in the middle of the 400 by 200 window shows its clear centre.
    show({.dragging = true, .snapping = true, .wrapping = false, .debug = true});
    deliverInput();
    ASSERT_NE(backend::SdlWindowBackend::presenterOf(*window), nullptr);
    EXPECT_EQ(redPixelsShown(), 0);
    // Carried 30 pixels to the left, it shows 30 points of its right outer block.
    const double scale = native().scale();
    const auto start = testsupport::screenPixel(native(), {200, 100});
    ASSERT_TRUE(testsupport::dragPointer(start, {-3, 0}, 10, true));
    deliverInput();
    EXPECT_NEAR(position(), 100 + 30 / scale, 1e-9);
    EXPECT_NEAR(redPixelsShown(), 30 * 80 * scale, 80 * scale) << "the drag is not on the screen";
    // Let go short of half a page, it snaps back to the centre with an animation, and the
    // screen shows where it came to rest.
    ASSERT_TRUE(testsupport::xdotool("mouseup 1"));
    deliverInput();
    for (int frame = 0; frame < 30; ++frame) {
        advance(1.0 / 60);
        deliverInput();
    }
    EXPECT_DOUBLE_EQ(position(), 100);
    EXPECT_EQ(redPixelsShown(), 0) << "the snap is not on the screen";
}

} // namespace
