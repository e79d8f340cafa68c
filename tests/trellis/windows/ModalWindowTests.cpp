// The kit's sheet window on its own: following its content's size (at once while new, animated
// when it shrinks later), the shadow refresh, the drag strip along the top edge, the key-down
// forwarding that controls inside a modal install, the block's minimum size and the refused
// designated initialiser.
#include "tests/trellis/ModalTestSupport.h"

#include "trellis/windows/TrellisModalView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace modaltest;
using ui::View;

namespace {

// Each window's `isPresented` binding reads and writes the shared `presented` flag, so a test can
// force presentation on or off and can see when the window dismisses itself by writing false.
class ModalWindowTest : public ModalTest {
  public:
    /// A sheet window of a 200 by 100 block, positioned and shown.
    std::shared_ptr<TrellisModalWindow> makeWindow(View content = block()) {
        // The first drain lets the window position itself before it is ordered front and made key;
        // the second lets those requests settle before the test reads the frame.
        auto window = TrellisModalWindow::make({.isPresented = flag()}, std::move(content));
        drain(); // positions itself
        window->orderFrontRegardless();
        window->makeKeyWindow();
        drain();
        return window;
    }
    ui::Binding<bool> flag() {
        // The binding captures the shared pointer by value, so the flag stays alive as long as the
        // window holds the binding.
        auto value = presented;
        return ui::Binding<bool>([value] { return *value; }, [value](bool v) { *value = v; });
    }

    std::shared_ptr<bool> presented = std::make_shared<bool>(true);
};

} // namespace

TEST_F(ModalWindowTest, SizeChangesKeepTheTopEdgeAndAnimateOnlyShrinkingAfterTheFirstSecond) {
    auto window = makeWindow();
    const ui::Rect start = window->frame();
    ASSERT_EQ(start.size, (ui::Size{200, 100}));

    // Within the first second even shrinking is applied at once.
    window->resizeToContent({150, 60});
    EXPECT_EQ(window->frame(), (ui::Rect{start.minX(), start.maxY() - 60, 150, 60}));
    EXPECT_FALSE(window->lastFrameAnimation().has_value());

    // Past the first second, any shrink in either axis animates.
    advance(1.0);
    struct Case {
        const char* name;
        ui::Size size;
        bool animates;
    };
    // Cases run in order, each from the frame the previous one left. 260 by 80 animates because
    // the height drops from 120, even though the width grows; 200 by 80 animates because the width
    // drops from 260.
    const Case cases[] = {
        {"growing in both axes", {220, 120}, false},
        {"keeping its size", {220, 120}, false},
        {"growing wider while getting lower", {260, 80}, true},
        {"getting narrower", {200, 80}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drain();
        const ui::Rect before = window->frame();
        const int shadows = window->invalidateShadowCount();
        // Saved so a non-animating case can check that no new animation was recorded.
        auto lastAnimation = window->lastFrameAnimation();
        window->resizeToContent(c.size);
        // The top edge is kept: the new minY is the old maxY minus the new height.
        const ui::Rect target{before.minX(), before.maxY() - c.size.height, c.size.width, c.size.height};
        if (c.animates) {
            ASSERT_TRUE(window->lastFrameAnimation().has_value());
            EXPECT_EQ(window->lastFrameAnimation()->to, target);
            EXPECT_DOUBLE_EQ(window->lastFrameAnimation()->duration, 0.2);
            EXPECT_TRUE(window->isAnimatingFrame());
            // 0.3 s outlasts the 0.2 s animation. The shadow refresh it starts runs for 0.25 s at
            // 60 steps a second: 15 steps plus step 0 make 16.
            advance(0.3);
            EXPECT_EQ(window->invalidateShadowCount() - shadows, 16); // the 0.25-second refresh
        } else {
            EXPECT_EQ(window->lastFrameAnimation().has_value(), lastAnimation.has_value());
            EXPECT_EQ(window->invalidateShadowCount(), shadows);
        }
        EXPECT_EQ(window->frame(), target);
    }
}

TEST_F(ModalWindowTest, ContentChangesResizeTheWindowThroughItsRootView) {
    auto window = makeWindow(block(200, 100));
    const ui::CGFloat top = window->frame().maxY();
    // The new content reaches the window through its root view; the drain and `displayIfNeeded`
    // let the layout report the new size before the frame is read.
    window->updateContent(block(260, 140));
    drain();
    window->displayIfNeeded();
    EXPECT_EQ(window->frame().size, (ui::Size{260, 140}));
    EXPECT_EQ(window->frame().maxY(), top);
}

TEST_F(ModalWindowTest, ShadowRefreshStepsSixtyTimesASecondWhilePresented) {
    auto window = makeWindow();
    struct Case {
        const char* name;
        double duration;
        bool isPresented;
        int expected;
    };
    // The count is the duration times 60, rounded down, plus step 0: 0.5 s gives 31 and 0.01 s
    // gives 1. Non-presented, negative, NaN and infinite durations give no steps at all.
    const Case cases[] = {
        {"a quarter second", 0.25, true, 16},
        {"half a second", 0.5, true, 31},
        {"too short for a step", 0.01, true, 1},
        {"not presented", 0.25, false, 0},
        {"negative", -1, true, 0},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), true, 0},
        {"infinite", std::numeric_limits<double>::infinity(), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *presented = c.isPresented;
        // Lets the window observe the new presentation state before the refresh starts.
        drain();
        const int before = window->invalidateShadowCount();
        window->refreshShadow(c.duration);
        // Step 0 runs on the next turn, the last one at the end of the duration.
        drain();
        EXPECT_EQ(window->invalidateShadowCount() - before, c.expected > 0 ? 1 : 0);
        // For a bad duration, one second is waited to check that no late step appears; a negative
        // one waits just past zero.
        advance(std::isfinite(c.duration) ? std::max(0.0, c.duration) + 0.001 : 1);
        EXPECT_EQ(window->invalidateShadowCount() - before, c.expected);
    }
}

TEST_F(ModalWindowTest, APressInTheTopStripDragsTheWindow) {
    auto window = makeWindow();
    // Only the headless presenter counts drags; any other presenter fails the assertion.
    auto* presenter = dynamic_cast<appkit::HeadlessPresenter*>(window->presenter());
    ASSERT_NE(presenter, nullptr);
    const ui::CGFloat height = window->frame().height();
    struct Case {
        const char* name;
        ui::CGFloat belowTop;
        bool drags;
    };
    // y is the height minus the distance from the top, so y grows upward. 23 points down still
    // drags and 24 does not, which puts the strip's edge between them.
    for (const Case& c :
         {Case{"23 points below the top", 23, true}, Case{"24 points below the top", 24, false},
          Case{"at the bottom", height - 1, false}}) {
        SCOPED_TRACE(c.name);
        const int drags = presenter->dragCount();
        const ui::Point at{100, height - c.belowTop};
        // Each press is followed by a release, so no button is left down for the next case.
        appkit::Application::shared().sendEvent(appkit::Event::mouseEvent(
            {.type = appkit::EventType::leftMouseDown, .location = at, .window = window}));
        appkit::Application::shared().sendEvent(appkit::Event::mouseEvent(
            {.type = appkit::EventType::leftMouseUp, .location = at, .window = window}));
        EXPECT_EQ(presenter->dragCount() - drags, c.drags ? 1 : 0);
    }
}

TEST_F(ModalWindowTest, ForwardingGivesKeysToAKeyModalWindowAndConsumesCommandW) {
    const auto command = appkit::EventModifierFlags::command();
    const auto shift = appkit::EventModifierFlags::shift();
    struct Case {
        const char* name;
        enum class Key { none, ordinary, popupLike, modal } keyWindow;
        std::uint16_t keyCode;
        appkit::EventModifierFlags flags;
        bool passesOn;
        bool closesModal;
    };
    using K = Case::Key;
    // Only a Command-W, with or without Shift, while the modal is key is consumed and closes it;
    // every other case returns the event unchanged.
    const Case cases[] = {
        {"no key window", K::none, appkit::KeyCode::w, command, true, false},
        {"an ordinary key window", K::ordinary, appkit::KeyCode::w, command, true, false},
        {"a utility-behaviour key window", K::popupLike, appkit::KeyCode::w, command, true, false},
        {"Command-W in the modal", K::modal, appkit::KeyCode::w, command, false, true},
        {"Shift-Command-W in the modal", K::modal, appkit::KeyCode::w, command | shift, false, true},
        {"a plain W in the modal", K::modal, appkit::KeyCode::w, {}, true, false},
        {"Command-Q in the modal", K::modal, appkit::KeyCode::q, command, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with no windows and no key window left over from the one before.
        appkit::Application::shared().closeAllWindows();
        *presented = true;
        auto modal = makeWindow();
        auto other = std::make_shared<appkit::Window>(ui::Rect{0, 0, 100, 100});
        switch (c.keyWindow) {
        case K::none:
            // Ordering the modal out leaves no key window, as the assertion below confirms.
            modal->orderOut();
            break;
        case K::ordinary:
            other->makeKeyAndOrderFront();
            break;
        case K::popupLike:
            other->setAnimationBehavior(appkit::WindowAnimationBehavior::utilityWindow);
            other->makeKeyAndOrderFront();
            break;
        case K::modal:
            modal->makeKeyWindow();
            break;
        }
        ASSERT_EQ(appkit::Application::shared().keyWindow() == nullptr, c.keyWindow == K::none);
        // The event names no window, so `forwardKeyDown` judges it by the application's key
        // window.
        const appkit::Event event = keyDown(c.keyCode, c.flags, nullptr);
        const std::optional<appkit::Event> passed = TrellisModalWindow::forwardKeyDown(event);
        EXPECT_EQ(passed.has_value(), c.passesOn);
        if (passed) {
            EXPECT_EQ(passed->keyCode(), c.keyCode);
        }
        EXPECT_EQ(modal->isClosed(), c.closesModal);
        // Closing the modal writes false through its presentation binding.
        EXPECT_EQ(*presented, !c.closesModal);
        EXPECT_FALSE(other->isClosed());
    }
}

TEST_F(ModalWindowTest, ATinyBlockIsLaidOutAtLeastTwelvePointsSquare) {
    auto window = makeWindow(block(5, 4));
    EXPECT_EQ(window->frame().size, (ui::Size{5, 4})); // the window follows the block itself
    const auto frames = window->view()->host().rootElement();
    ASSERT_NE(frames, nullptr);
    // The block's frame is the first child of the root stack.
    ui::Element* framed = nullptr;
    // Depth-first search for the first element whose description starts with "frame(flexible)":
    // `rfind` at position 0 tests a prefix. It stops as soon as one is found, and `std::function`
    // lets the lambda call itself.
    std::function<void(ui::Element&)> find = [&](ui::Element& e) {
        if (framed)
            return;
        if (e.debugDescription().rfind("frame(flexible)", 0) == 0) {
            framed = &e;
            return;
        }
        for (const auto& child : e.children())
            find(*child);
    };
    find(*frames);
    ASSERT_NE(framed, nullptr);
    // The window keeps the block's 5 by 4, while the framed block inside is laid out at least
    // `minimumSide` in each direction.
    EXPECT_GE(framed->frame().width(), TrellisModalView::minimumSide);
    EXPECT_GE(framed->frame().height(), TrellisModalView::minimumSide);
}

TEST(ModalWindowDeathTest, ThePlatformsDesignatedInitialiserStopsTheProcess) {
    // The expected message is a regular expression, hence the escaped parentheses and dot.
    EXPECT_DEATH(
        {
            TrellisModalWindow window(ui::Rect{0, 0, 100, 100}, TrellisModalWindow::windowStyle,
                                      appkit::BackingStoreType::buffered, false);
        },
        "Fatal error: Use of unimplemented initializer 'init\\(contentRect:styleMask:backing:defer:\\)' for "
        "class 'Trellis\\.TrellisModalWindow'");
}
