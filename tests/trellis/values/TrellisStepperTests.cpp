// The kit stepper on the headless window layer: the number of marks, scrolling and dragging the
// scale per direction, bounded ends, values set from outside, callbacks and feedback, and how
// the marks draw, and a scale without a step.
#include "trellis/values/TrellisStepper.h"

#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/events/EventMonitors.h"
#include "platform/appkit/events/ScrollWheelPhases.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/views/ScrollView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/backend/sdl/SdlWindowBackend.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/DisplayList.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include "tests/support/RealInput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using appkit::Event;
using appkit::EventPhase;
using appkit::EventType;
using Direction = TrellisStepperDirection;
using Source = TrellisStepperSource<double>;
using ui::CGFloat;
using ui::Point;

namespace {

/// The caller's side of one stepper: its value and what it was told.
struct Caller {
    double value = 0;
    std::vector<std::pair<double, double>> roundedChanges;
};

class TrellisStepperTest : public AppKitTest {
  protected:
    /// Shows a stepper 200 by 40 points (or 40 by 200 on a vertical axis) with marks 20 apart.
    void show(Source source, Direction direction = Direction::horizontal,
              TrellisStepperOptions<double> options = {}) {
        source_ = source;
        direction_ = direction;
        options.indicatorSpacing = 20;
        options.maxSize = 40;
        if (!options.onRoundedValueChange)
            options.onRoundedValueChange = [owner = caller](double o, double n) {
                owner->roundedChanges.emplace_back(o, n);
            };
        options_ = options;
        window = std::make_shared<appkit::Window>(ui::Rect{100, 100, 300, 300},
                                                  appkit::WindowStyleMask::borderless());
        hosting = std::make_shared<appkit::HostingView>(root());
        hosting->setSizingOptions(appkit::HostingSizingOptions::none());
        window->setContentView(hosting);
        window->makeKeyAndOrderFront();
        settle();
    }
    ui::View root() const {
        const auto owner = caller;
        const ui::Binding<double> binding([owner] { return owner->value; },
                                          [owner](double v) { owner->value = v; });
        const bool horizontal =
            direction_ == Direction::horizontal || direction_ == Direction::horizontalAlternate;
        return ui::View(TrellisStepper<double>(binding, source_, options_))
            .frame(horizontal ? 200.0 : 40.0, horizontal ? 40.0 : 200.0)
            .modifier(trellisStepperDirection(direction_));
    }
    /// The caller's view updating with its value as it stands.
    void update() {
        hosting->setRootView(root());
        settle();
    }
    void settle() {
        for (int i = 0; i < 4; ++i)
            drain();
    }
    std::shared_ptr<appkit::ScrollView> scrollView() const {
        std::vector<std::shared_ptr<appkit::PlatformView>> pending{hosting};
        while (!pending.empty()) {
            auto view = pending.back();
            pending.pop_back();
            if (auto scroll = std::dynamic_pointer_cast<appkit::ScrollView>(view))
                return scroll;
            for (const auto& child : view->subviews())
                pending.push_back(child);
        }
        return nullptr;
    }
    /// One trackpad gesture moving the strip by each distance in turn, along its axis.
    void gesture(const std::vector<CGFloat>& distances) {
        const auto scroll = scrollView();
        ASSERT_NE(scroll, nullptr);
        const bool horizontal =
            direction_ == Direction::horizontal || direction_ == Direction::horizontalAlternate;
        auto step = [&](CGFloat d, EventPhase phase) {
            scroll->scrollWheel(Event::scrollEvent({.scrollingDeltaX = horizontal ? -d : 0,
                                                    .scrollingDeltaY = horizontal ? 0 : -d,
                                                    .hasPreciseScrollingDeltas = true,
                                                    .phase = phase}));
            settle();
        };
        step(0, EventPhase::began());
        for (CGFloat d : distances)
            step(d, EventPhase::changed());
        step(0, EventPhase::ended());
        advance(0.5);
        settle();
    }
    ui::DisplayList drawing() const {
        ui::DisplayList list;
        hosting->drawHierarchy(list, {0, 0});
        return list;
    }
    /// The fill colours of the marks, in drawing order.
    std::vector<ui::RGBA> markColors() const {
        std::vector<ui::RGBA> colors;
        for (const auto& c : drawing().commands)
            if (auto* fill = std::get_if<ui::dl::FillPath>(&c))
                if (auto* color = std::get_if<ui::RGBA>(&fill->paint);
                    color && color->alpha > 0 && fill->path.boundingRect().width() <= 2.5)
                    colors.push_back(*color);
        return colors;
    }

    std::shared_ptr<Caller> caller = std::make_shared<Caller>();
    Source source_ = Source::infinite();
    Direction direction_ = Direction::horizontal;
    TrellisStepperOptions<double> options_;
    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<appkit::HostingView> hosting;
};

TEST(TrellisStepperGeometry, MarkCountsAreOddAndAtLeastSeven) {
    EXPECT_EQ(TrellisStepper<double>::markCount(0, 20), 7);    // before the first layout
    EXPECT_EQ(TrellisStepper<double>::markCount(200, 20), 13); // 10 lowered to 9, plus 4
    EXPECT_EQ(TrellisStepper<double>::markCount(230, 20), 15); // 11, plus 4
    EXPECT_EQ(TrellisStepper<double>::markCount(30, 20), 7);   // at least 3, plus 4
    EXPECT_EQ(TrellisStepper<double>::markCount(200, 0), 7);   // no spacing: the smallest scale
    EXPECT_EQ(TrellisStepper<double>::markCount(1e12, 1e-6), 7);
    EXPECT_NEAR(TrellisStepper<double>::settle(0.5), 0.5, 1e-12);
    EXPECT_LT(TrellisStepper<double>::settle(0.1), 0.06);
    EXPECT_NEAR(TrellisStepper<double>::settle(-0.9), -TrellisStepper<double>::settle(0.9), 1e-12);
    EXPECT_EQ(TrellisStepper<double>::settle(1.5), 1.5);
}

TEST_F(TrellisStepperTest, ScrollingAPageStepsTheValueTheWayTheDirectionGrows) {
    struct Case {
        Direction direction;
        double afterPageAndHalf; // one page and half a step moved, still scrolling
        double rested;           // after release: a discrete scale rests on a whole step
    };
    const std::vector<Case> cases{
        {Direction::horizontal, 1.5, 2},
        {Direction::horizontalAlternate, -1.5, -2},
        {Direction::vertical, -1.5, -2},
        {Direction::verticalAlternate, 1.5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(foundation::RawStringEnum<Direction>::cases[static_cast<int>(c.direction)].second);
        caller = std::make_shared<Caller>();
        show(Source::infinite(), c.direction);
        const auto scroll = scrollView();
        ASSERT_NE(scroll, nullptr);
        const bool horizontal =
            c.direction == Direction::horizontal || c.direction == Direction::horizontalAlternate;
        auto step = [&](CGFloat d, EventPhase phase) {
            scroll->scrollWheel(Event::scrollEvent({.scrollingDeltaX = horizontal ? -d : 0,
                                                    .scrollingDeltaY = horizontal ? 0 : -d,
                                                    .hasPreciseScrollingDeltas = true,
                                                    .phase = phase}));
            settle();
        };
        step(0, EventPhase::began());
        step(20, EventPhase::changed());
        step(10, EventPhase::changed());
        EXPECT_DOUBLE_EQ(caller->value, c.afterPageAndHalf) << "the fraction shows while between steps";
        step(0, EventPhase::ended());
        advance(0.5);
        settle();
        EXPECT_DOUBLE_EQ(caller->value, c.rested);
        window->close();
    }
}

TEST_F(TrellisStepperTest, MouseWheelStepsMoveTheScaleAndRestOnAStep) {
    show(Source::infinite(), Direction::vertical);
    const auto scroll = scrollView();
    ASSERT_NE(scroll, nullptr);
    // The steps of a wheel as the Linux backend has them: lines, no phases, no precise deltas.
    appkit::ScrollWheelPhases phases([&](const Event& e) { scroll->scrollWheel(e); });
    for (int i = 0; i < 3; ++i) {
        phases.send(Event::scrollEvent({.scrollingDeltaY = -1}));
        settle();
    }
    EXPECT_DOUBLE_EQ(caller->value, -1.5) << "a step and a half, still turning";
    advance(0.2); // the wheel rests
    settle();
    advance(0.5);
    settle();
    EXPECT_DOUBLE_EQ(caller->value, -2);
}

TEST_F(TrellisStepperTest, AContinuousScaleStaysWhereItIsLeft) {
    show(Source::infiniteContinuous(1));
    gesture({20, 10});
    EXPECT_DOUBLE_EQ(caller->value, 1.5);
}

TEST_F(TrellisStepperTest, ABoundedScaleNeverLeavesItsRange) {
    show(Source::finite(0, 5, 1));
    gesture({-20, -20, -20});
    EXPECT_DOUBLE_EQ(caller->value, 0) << "nothing below the lower bound";
    // Near an end the strip does not wrap, so each gesture moves at most a page there.
    for (int i = 0; i < 8; ++i) {
        gesture({20, 20});
        EXPECT_LE(caller->value, 5);
    }
    EXPECT_DOUBLE_EQ(caller->value, 5);
    gesture({20, 20});
    EXPECT_DOUBLE_EQ(caller->value, 5) << "nothing above the upper bound";
}

TEST_F(TrellisStepperTest, AScaleWithoutAStepLeavesTheValueAlone) {
    for (const Source& source :
         {Source::finite(0, 10, 0), Source::infinite(0), Source::infiniteContinuous(0)}) {
        caller = std::make_shared<Caller>();
        caller->value = 4.25;
        show(source);
        EXPECT_EQ(caller->value, 4.25) << "shown";
        gesture({20, 10});
        EXPECT_EQ(caller->value, 4.25) << "scrolled";
        for (const auto& [from, to] : caller->roundedChanges)
            EXPECT_EQ(to, 4.25);
        window->close();
    }
}

TEST_F(TrellisStepperTest, DraggingTheScaleStepsLikeScrollingWhenAllowed) {
    for (bool allowsDragging : {true, false}) {
        SCOPED_TRACE(allowsDragging ? "dragging allowed" : "dragging not allowed");
        caller = std::make_shared<Caller>();
        show(Source::infinite(), Direction::horizontal, {.allowsDragging = allowsDragging});
        const auto scroll = scrollView();
        ASSERT_NE(scroll, nullptr);
        const auto clip = scroll->contentView();
        const Point inside =
            clip->convertPointToView({clip->bounds().midX(), clip->bounds().midY()}, nullptr);
        auto mouse = [&](EventType type, CGFloat dx) {
            appkit::EventMonitors::process(
                Event::mouseEvent({.type = type, .location = inside, .window = window, .deltaX = dx}));
            settle();
        };
        mouse(EventType::leftMouseDown, 0);
        mouse(EventType::leftMouseDragged, 0);
        mouse(EventType::leftMouseDragged, -20); // the pointer moves left a whole page at once
        EXPECT_DOUBLE_EQ(caller->value, allowsDragging ? 1 : 0) << "a page turned, the offset as it was";
        mouse(EventType::leftMouseDragged, -5);
        mouse(EventType::leftMouseDragged, -10);
        EXPECT_DOUBLE_EQ(caller->value, allowsDragging ? 1.75 : 0);
        mouse(EventType::leftMouseUp, 0);
        advance(0.5);
        settle();
        EXPECT_DOUBLE_EQ(caller->value, allowsDragging ? 2 : 0);
        window->close();
    }
}

TEST_F(TrellisStepperTest, AValueSetFromOutsideIsKeptExactlyAndCallsBackOnlyForANewStep) {
    caller->value = 3;
    show(Source::infinite());
    ASSERT_EQ(caller->roundedChanges, (std::vector<std::pair<double, double>>{{3, 3}}))
        << "once on appearing";
    caller->value = 5.25;
    update();
    EXPECT_DOUBLE_EQ(caller->value, 5.25);
    EXPECT_EQ(caller->roundedChanges.back(), (std::pair<double, double>{3, 5}));
    const auto calls = caller->roundedChanges.size();
    caller->value = 5.75; // the same whole step
    update();
    EXPECT_DOUBLE_EQ(caller->value, 5.75);
    EXPECT_EQ(caller->roundedChanges.size(), calls);
    // Scrolling moves the scale on from the whole step under the middle: a page and a quarter
    // more rests on the next step.
    gesture({5, 20});
    EXPECT_DOUBLE_EQ(caller->value, 6);
    EXPECT_EQ(caller->roundedChanges.back(), (std::pair<double, double>{5, 6}));
}

TEST_F(TrellisStepperTest, FeedbackPlaysOnlyWhenTheRoundedValueChanges) {
    auto& performer = appkit::HapticFeedbackManager::defaultPerformer();
    const int before = performer.performCount();
    show(Source::infinite(), Direction::horizontal,
         {.feedback = [](double v) -> std::optional<appkit::HapticFeedbackManager::FeedbackPattern> {
             if (v == 2)
                 return std::nullopt; // silence for this one value
             return appkit::HapticFeedbackManager::FeedbackPattern::alignment;
         }});
    EXPECT_EQ(performer.performCount(), before) << "nothing on appearing";
    gesture({10}); // half a step, then snapped to 1
    EXPECT_EQ(performer.performCount(), before + 1);
    EXPECT_EQ(performer.lastPattern(), appkit::HapticFeedbackManager::FeedbackPattern::alignment);
    gesture({20}); // to 2: silent
    EXPECT_EQ(performer.performCount(), before + 1);
}

TEST_F(TrellisStepperTest, MarksFadeWithHierarchyAndProminentValuesAreTinted) {
    const ui::Color red = ui::Color::red();
    show(Source::finite(0, 255, 1), Direction::horizontal,
         {.hasHierarchy = false,
          .hasBlur = false,
          .prominentIndicators = TrellisStepper<double>::prominentValues(
              std::vector<double>{0, 2}, [red](double) { return std::optional<ui::Color>(red); })});
    const auto flat = markColors();
    ASSERT_EQ(flat.size(), 13u);
    int reds = 0;
    for (const ui::RGBA& c : flat) {
        EXPECT_EQ(c.alpha, 1) << "no hierarchy: every mark at full strength";
        if (c.red > 0.9 && c.green < 0.3)
            ++reds;
    }
    EXPECT_EQ(reds, 2) << "the marks of 0 and 2";

    window->close();
    show(Source::infinite(), Direction::horizontal, {.hasHierarchy = true});
    const auto faded = markColors();
    ASSERT_EQ(faded.size(), 13u);
    EXPECT_NEAR(faded[6].alpha, 1, 0.01) << "the middle mark";
    EXPECT_LT(faded[0].alpha, 0.3);
    EXPECT_NEAR(faded[0].alpha, faded[12].alpha, 1e-9);
}

} // namespace

namespace {

/// The stepper in a real window (an X server: Xvfb under the tests), on the virtual clock.
class TrellisStepperOnScreenTest : public TrellisStepperTest {
  protected:
    void SetUp() override {
        TrellisStepperTest::SetUp();
        if (!std::getenv("DISPLAY") || !backend::installSdlBackend())
            GTEST_SKIP() << "no X display";
    }
    void TearDown() override {
        appkit::Application::shared().closeAllWindows();
        settle();
        appkit::setBackend(nullptr);
        dispatch::RunLoop::main().clearIdleHandler();
        ui::setTextEngine(std::make_shared<ui::FallbackTextEngine>()); // the SDL backend installed Pango
        TrellisStepperTest::TearDown();
    }
    /// Pushes wheel steps into the SDL window at `at` (points from its top left) and lets the
    /// backend deliver them.
    void wheel(Point at, float lines, int steps) {
        auto* presenter = backend::SdlWindowBackend::presenterOf(*window);
        ASSERT_TRUE(presenter && presenter->native());
        const double scale = presenter->native()->scale();
        for (int i = 0; i < steps; ++i) {
            SDL_Event event{};
            event.type = SDL_MOUSEWHEEL;
            event.wheel.windowID = presenter->native()->id();
            event.wheel.y = static_cast<Sint32>(lines);
            event.wheel.preciseY = lines;
            event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            event.wheel.mouseX = static_cast<Sint32>(at.x * scale);
            event.wheel.mouseY = static_cast<Sint32>(at.y * scale);
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
        appkit::currentBackend().processEvents(std::chrono::milliseconds(0));
        settle();
    }
    /// Shows the stepper and waits until the X server has it on the screen.
    void showOnScreen(Source source, Direction direction, TrellisStepperOptions<double> options = {}) {
        show(source, direction, options);
        deliverInput();
        ASSERT_NE(backend::SdlWindowBackend::presenterOf(*window), nullptr);
        ASSERT_NE(backend::SdlWindowBackend::presenterOf(*window)->native(), nullptr);
    }
    /// A point of the window (points from its top left) on the X screen, in pixels.
    std::pair<int, int> onScreen(Point inWindow) const {
        return testsupport::screenPixel(*backend::SdlWindowBackend::presenterOf(*window)->native(), inWindow);
    }
    double scale() const { return backend::SdlWindowBackend::presenterOf(*window)->native()->scale(); }
    /// Lets the backend deliver what the X server sent the window, and the kit act on it.
    void deliverInput() {
        for (int i = 0; i < 10; ++i) {
            appkit::currentBackend().processEvents(std::chrono::milliseconds(20));
            settle();
        }
    }
};

/// The same with the real pointer and keyboard (XTest through xdotool).
class TrellisStepperRealInputTest : public TrellisStepperOnScreenTest {
  protected:
    void SetUp() override {
        TrellisStepperOnScreenTest::SetUp();
        if (!IsSkipped() && !testsupport::hasXdotool())
            GTEST_FAIL() << "xdotool is not installed (scripts/setup.sh installs it)";
    }
};

} // namespace

TEST_F(TrellisStepperOnScreenTest, TheMouseWheelTurnsTheScaleThroughTheRealBackend) {
    show(Source::infinite(), Direction::vertical);
    const auto scroll = scrollView();
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(backend::SdlWindowBackend::presenterOf(*window), nullptr);
    std::vector<std::string> notes;
    const auto token = appkit::NotificationCenter::defaultCenter().addObserver(
        "", scroll.get(), [&](const appkit::Notification& n) {
            if (n.name.find("LiveScroll") != std::string::npos)
                notes.push_back(n.name.substr(12));
        });
    // The stepper stands 40 by 200 in the middle of the 300 by 300 window.
    wheel({150, 150}, -1, 3); // three steps toward the user: down the vertical scale
    EXPECT_TRUE(scroll->isLiveScrolling());
    EXPECT_DOUBLE_EQ(caller->value, -1.5);
    advance(0.2);
    settle();
    advance(0.5);
    settle();
    EXPECT_DOUBLE_EQ(caller->value, -2);
    EXPECT_FALSE(scroll->isLiveScrolling());
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.front(), "WillStartLiveScrollNotification");
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "DidLiveScrollNotification"), 3);
    EXPECT_EQ(notes.back(), "DidEndLiveScrollNotification");
}

namespace {

TEST_F(TrellisStepperRealInputTest, DraggingTheScaleWithTheRealPointerTurnsIt) {
    // The stepper stands in the middle of the window; the pointer carries the scale 60 pixels
    // in 15 absolute moves, three marks 20 points apart at the density of one (each mark is
    // reached exactly, where the strip jumps back to its centre).
    struct Case {
        Direction direction;
        std::pair<int, int> step;
        double expected;
    };
    for (const Case& c : {Case{Direction::horizontal, {-4, 0}, 3}, Case{Direction::vertical, {0, -4}, -3}}) {
        SCOPED_TRACE(c.direction == Direction::horizontal ? "horizontal" : "vertical");
        caller = std::make_shared<Caller>();
        showOnScreen(Source::infinite(), c.direction, {.allowsDragging = true});
        ASSERT_TRUE(testsupport::dragPointer(onScreen({150, 150}), c.step, 15, true));
        deliverInput();
        EXPECT_NEAR(caller->value, c.expected / scale(), 1e-9) << "while the button is held";
        ASSERT_TRUE(testsupport::xdotool("mouseup 1"));
        deliverInput();
        advance(0.5);
        deliverInput();
        EXPECT_DOUBLE_EQ(caller->value, std::round(c.expected / scale()));
        window->close();
        deliverInput();
    }
}

TEST_F(TrellisStepperRealInputTest, TheWheelWithShiftTurnsAHorizontalScale) {
    showOnScreen(Source::infinite(), Direction::horizontal);
    ASSERT_TRUE(testsupport::movePointer(onScreen({150, 150})));
    // Three steps of the wheel toward the user with Shift held: to the right, as on the platform.
    ASSERT_TRUE(testsupport::xdotool("keydown shift click 5 click 5 click 5 keyup shift"));
    deliverInput();
    EXPECT_DOUBLE_EQ(caller->value, 1.5);
    advance(0.2);
    deliverInput();
    advance(0.5);
    deliverInput();
    EXPECT_DOUBLE_EQ(caller->value, 2);
}

} // namespace
