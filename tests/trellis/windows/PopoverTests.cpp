/*
 * Exercises the kit's popover modifier in a hosted window: hover timing, the pure placement
 * function, the blurred shade behind the anchor, dismissal, force-touch fading and popping, the
 * hidden and dot variants, and a rendered picture. `anchored` puts a gray anchor at a fixed place
 * in the window, so screen frames can be worked out by hand. `PopoverTest` treats the first
 * visible `PopoverWindow` among the window's child windows as the open popover. It moves the
 * virtual clock to absolute times, so a test's timeline reads as seconds since the start. Hover
 * cases are timelines of pointer moves; each move is replayed before the first look at or after
 * its time.
 */
#include "tests/support/CaseName.h"
#include "tests/trellis/PopoverTestSupport.h"

#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"
#include "trellis/windows/TrellisPopoverModifier.h"

#include "platform/appkit/panels/PopoverWindow.h"
#include "platform/views/core/Group.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using appkit::EventType;
using appkit::PopoverWindow;

namespace {

/// The anchor's frame in the window (top-left coordinates) and the popover content's size.
constexpr ui::Rect anchorFrame{200, 100, 80, 30};
// Its 120 by 40 reappears in the placement test, as the popover's width and as its height before
// the arrow strip is added.
constexpr ui::Size detailsSize{120, 40};

ui::View details() {
    return ui::Rectangle()
        .fill(ui::Color::white())
        .frame(detailsSize.width, detailsSize.height)
        .accessibilityIdentifier("details");
}

// Top and leading padding equal to the anchor's origin, inside a full-size top-leading frame, puts
// the anchor exactly at `anchorFrame` in the window. `settings` goes on the outermost view, so
// environment modifiers such as the shade or trigger reach the popover modifier inside.
ui::View anchored(ui::AnyModifier popover, ui::AnyModifier settings = {}) {
    const ui::View anchor = ui::Rectangle()
                                .fill(ui::Color::gray())
                                .frame(anchorFrame.width(), anchorFrame.height())
                                .accessibilityIdentifier("anchor")
                                .modifier(popover);
    return anchor.padding(ui::EdgeInsets{.top = anchorFrame.minY(), .leading = anchorFrame.minX()})
        .frame(
            {.maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()})
        .modifier(settings);
}

class PopoverTest : public HostedWindowTest {
  protected:
    // A popover window that exists but is hidden counts as closed, so null means no popover is on
    // screen.
    std::shared_ptr<PopoverWindow> popover() const {
        for (const auto& child : window->childWindows())
            if (auto found = std::dynamic_pointer_cast<PopoverWindow>(child); found && found->isVisible())
                return found;
        return nullptr;
    }
    appkit::HostingView* popoverContent() const {
        auto shown = popover();
        return shown ? dynamic_cast<appkit::HostingView*>(shown->contentView().get()) : nullptr;
    }
    ui::Point anchorCenter() const { return {anchorFrame.midX(), anchorFrame.midY()}; }
    // Never moves the clock backwards: asking for a time already passed only drains. The drain
    // always runs, so work queued for exactly that time is done before the test looks.
    void advanceTo(double seconds) {
        const double now =
            dispatch::toSeconds(dispatch::ContinuousClock::now() - dispatch::ContinuousClock::virtualStart);
        if (seconds > now)
            advance(seconds - now);
        drain();
    }
};

// ---- hover -----------------------------------------------------------------------------------------

enum class Pointer { anchor, popover, elsewhere };

// A pointer move `at` seconds after the start.
struct Move {
    double at;
    Pointer to;
};
// An expectation, at `at` seconds, of whether the popover shows.
struct Look {
    double at;
    bool open;
};
struct HoverCase {
    std::string name;
    std::vector<Move> moves;
    std::vector<Look> looks;
};

class PopoverHoverTest : public PopoverTest, public ::testing::WithParamInterface<HoverCase> {
  protected:
    // The elsewhere point (20, 450) lies well away from the anchor, which covers x 200 to 280 and
    // y 100 to 130.
    void moveTo(Pointer to) {
        switch (to) {
        case Pointer::anchor:
            moveMouse(window, anchorCenter());
            break;
        case Pointer::elsewhere:
            moveMouse(window, {20, 450});
            break;
        case Pointer::popover: {
            auto shown = popover();
            ASSERT_NE(shown, nullptr) << "no popover to move into";
            // The pointer first leaves the hosting window, as a real pointer would, so the anchor
            // sees the exit before the popover sees the entry.
            leaveWindow(window);
            moveMouse(shown, {shown->frame().width() / 2, shown->frame().height() / 2});
            break;
        }
        }
    }
};

TEST_P(PopoverHoverTest, OpensAndClosesOnTheDelaysOfTheDefaultTrigger) {
    const HoverCase& c = GetParam();
    show(anchored(trellisPopover({.arrowEdge = ui::Edge::bottom}, details)));
    std::size_t next = 0;
    // Moves and looks are each in time order; every move due at or before a look is applied first,
    // so a move and a look at the same instant see the move.
    for (const Look& look : c.looks) {
        while (next < c.moves.size() && c.moves[next].at <= look.at) {
            advanceTo(c.moves[next].at);
            moveTo(c.moves[next].to);
            ++next;
        }
        advanceTo(look.at);
        EXPECT_EQ(popover() != nullptr, look.open) << c.name << " at " << look.at << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Timeline, PopoverHoverTest,
    ::testing::Values(HoverCase{"a short rest opens nothing",
                                {{0, Pointer::anchor}, {0.3, Pointer::elsewhere}},
                                {{0.45, false}, {0.6, false}, {2.0, false}}},
                      HoverCase{"resting opens it half a second after entry",
                                {{0, Pointer::anchor}},
                                {{0.49, false}, {0.5, true}, {3.0, true}}},
                      HoverCase{"leaving closes it half a second later",
                                {{0, Pointer::anchor}, {1.2, Pointer::elsewhere}},
                                {{1.0, true}, {1.69, true}, {1.7, false}}},
                      HoverCase{"moving into the popover keeps it open",
                                {{0, Pointer::anchor}, {1.2, Pointer::elsewhere}, {1.4, Pointer::popover}},
                                {{1.3, true}, {1.8, true}, {4.0, true}}}),
    [](const auto& testInfo) { return testsupport::caseName(testInfo.param.name); });

// ---- placement ----------------------------------------------------------------------------------

TEST_F(PopoverTest, OpensOnTheArrowEdgeOfThePaddedAnchorWithTheArrowAtItsMiddle) {
    show(anchored(trellisPopover({.arrowEdge = ui::Edge::bottom, .padding = 6}, details)));
    moveMouse(window, anchorCenter());
    advanceTo(0.6);
    auto shown = popover();
    ASSERT_NE(shown, nullptr);
    // The anchor widened by 6 on every edge, on the screen: x 294...386, y 564...606.
    const ui::Rect screenAnchor{100 + 194, 200 + 500 - 136, 92, 42};
    // The window is centred on the anchor (midX 340 minus 60 gives 280) and hangs below it: 40 of
    // content plus a 10-point arrow strip, so minY is 564 - 50 = 514.
    EXPECT_EQ(shown->frame(), (ui::Rect{screenAnchor.midX() - 60, screenAnchor.minY() - 40 - 10, 120, 50}));
    const appkit::HostingView* content = popoverContent();
    ASSERT_NE(content, nullptr);
    // The content sits below the arrow's strip.
    ui::Element* shownDetails = findIdentifier(*const_cast<appkit::HostingView*>(content), "details");
    ASSERT_NE(shownDetails, nullptr);
    // The arrow strip sits at the top of the content, because the bubble hangs below the anchor.
    EXPECT_EQ(shownDetails->frame(), (ui::Rect{0, appkit::PopoverMetrics::arrowLength, 120, 40}));
}

// The padding only widens the rectangle the popover is placed against; the anchor's own layout
// frame is untouched.
TEST_F(PopoverTest, TheAnchorKeepsItsOwnLayoutSizeWhateverThePadding) {
    show(anchored(trellisPopover({.padding = 20}, details)));
    ui::Element* anchor = findIdentifier(*hosting, "anchor");
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->frame(), anchorFrame);
}

struct PlacementCase {
    std::string name;
    ui::Rect anchor;
    std::optional<ui::Edge> preferred;
    ui::Edge edge;
    ui::Rect frame;
    double arrowPosition;
};

// The screen is 1000 high with y growing upward, and the content is 200 by 100. The arrow's 10
// points are added along the placement axis: top puts y at 440 (the anchor's maxY) with height
// 110, and x centred at 750 - 100 = 650, with the arrow at 100, mid-width. Trailing puts x at 800
// (the anchor's maxX) with width 210, y at 420 - 50 = 370, and the arrow at 50. With the anchor at
// y 920 to 960, 960 + 110 passes 1000, so top flips to bottom, at 920 - 110 = 810. A centred x of
// -70 is pushed to 6, and the arrow stays under the anchor's middle: 30 - 6 = 24.
TEST(PopoverPlacement, ChoosesASideWithRoomAndStaysOnTheScreen) {
    const ui::Rect screen{0, 0, 1600, 1000};
    const ui::Size content{200, 100};
    const std::vector<PlacementCase> cases = {
        {"top has room", {700, 400, 100, 40}, ui::Edge::top, ui::Edge::top, {650, 440, 200, 110}, 100},
        {"bottom has room",
         {700, 400, 100, 40},
         ui::Edge::bottom,
         ui::Edge::bottom,
         {650, 290, 200, 110},
         100},
        {"trailing", {700, 400, 100, 40}, ui::Edge::trailing, ui::Edge::trailing, {800, 370, 210, 100}, 50},
        {"leading", {700, 400, 100, 40}, ui::Edge::leading, ui::Edge::leading, {490, 370, 210, 100}, 50},
        {"no room above flips below",
         {700, 920, 100, 40},
         ui::Edge::top,
         ui::Edge::bottom,
         {650, 810, 200, 110},
         100},
        {"no preference takes the top",
         {700, 400, 100, 40},
         std::nullopt,
         ui::Edge::top,
         {650, 440, 200, 110},
         100},
        {"no preference and no room above takes the bottom",
         {700, 920, 100, 40},
         std::nullopt,
         ui::Edge::bottom,
         {650, 810, 200, 110},
         100},
        // Near the left edge the bubble is pushed onto the screen; the arrow still points at the anchor.
        {"kept on the screen", {10, 400, 40, 40}, ui::Edge::bottom, ui::Edge::bottom, {6, 290, 200, 110}, 24},
    };
    for (const PlacementCase& c : cases) {
        const appkit::PopoverPlacement placement =
            appkit::placePopover(c.anchor, content, c.preferred, screen);
        EXPECT_EQ(placement.edge, c.edge) << c.name;
        EXPECT_EQ(placement.frame, c.frame) << c.name;
        EXPECT_DOUBLE_EQ(placement.arrowPosition, c.arrowPosition) << c.name;
    }
}

// The anchor's middle is at x 2, left of where the bubble's straight side begins, so the arrow's
// centre is held one corner radius plus half an arrow width in from the edge.
TEST(PopoverPlacement, TheArrowStaysClearOfTheRoundedCorners) {
    // An anchor at the screen's very corner: the tip is held where the bubble's side is straight.
    const auto placement =
        appkit::placePopover({0, 400, 4, 40}, {200, 100}, ui::Edge::bottom, {0, 0, 1600, 1000});
    EXPECT_DOUBLE_EQ(placement.arrowPosition,
                     appkit::PopoverMetrics::cornerRadius + appkit::PopoverMetrics::arrowWidth / 2);
}

// ---- shade --------------------------------------------------------------------------------------

/// The blurred layers of a display list and the colours filled inside them.
struct BlurredFill {
    double blurRadius;
    ui::RGBA color;
};
// Keeps a stack of the blur radii of the open layers, popping one at each `Pop`; a stray `Pop` on
// an empty stack is ignored. A solid-colour fill is recorded once for each enclosing layer with a
// positive blur; fills with other paints are skipped.
std::vector<BlurredFill> blurredFills(const ui::DisplayList& list) {
    std::vector<BlurredFill> found;
    std::vector<double> blurs;
    for (const auto& command : list.commands) {
        if (const auto* layer = std::get_if<ui::dl::PushLayer>(&command)) {
            blurs.push_back(layer->blurRadius);
        } else if (std::holds_alternative<ui::dl::Pop>(command)) {
            if (!blurs.empty())
                blurs.pop_back();
        } else if (const auto* fill = std::get_if<ui::dl::FillPath>(&command)) {
            for (double blur : blurs)
                if (blur > 0)
                    if (const auto* color = std::get_if<ui::RGBA>(&fill->paint))
                        found.push_back({blur, *color});
        }
    }
    return found;
}

TEST_F(PopoverTest, TheDefaultShadeIsABlurredSecondaryFillBehindTheAnchorWhileOpen) {
    show(anchored(trellisPopover({.padding = 8}, details)));
    EXPECT_TRUE(blurredFills(hosting->host().displayList()).empty()) << "no shade while closed";
    moveMouse(window, anchorCenter());
    advanceTo(0.6);
    ASSERT_NE(popover(), nullptr);
    // Brings the display list up to date with the open state before it is read.
    hosting->updateIfNeeded();
    const auto fills = blurredFills(hosting->host().displayList());
    ASSERT_EQ(fills.size(), 1u);
    // The blur radius equals the popover's padding of 8.
    EXPECT_EQ(fills[0].blurRadius, 8);
    // The secondary label colour (half of it) at a tenth of that.
    EXPECT_NEAR(fills[0].color.alpha, 0.05, 0.01);
}

TEST_F(PopoverTest, WithoutAShadeNothingIsDrawnBehindTheAnchor) {
    show(anchored(trellisPopover({.padding = 8}, details), trellisPopoverShade(TrellisPopoverShade::none())));
    moveMouse(window, anchorCenter());
    advanceTo(0.6);
    ASSERT_NE(popover(), nullptr);
    hosting->updateIfNeeded();
    EXPECT_TRUE(blurredFills(hosting->host().displayList()).empty());
}

// ---- dismissal ----------------------------------------------------------------------------------

TEST_F(PopoverTest, AClickOutsideClosesThePopoverAndStillReachesItsTarget) {
    auto taps = std::make_shared<int>(0);
    // The green target spans 20 to 80 across and 400 to 460 down, so (50, 430) is inside it and
    // far from the anchor.
    const ui::View target = ui::Rectangle()
                                .fill(ui::Color::green())
                                .frame(60, 60)
                                .onTapGesture([taps] { ++*taps; })
                                .padding(ui::EdgeInsets{.top = 400, .leading = 20})
                                .frame({.maxWidth = ui::infinity,
                                        .maxHeight = ui::infinity,
                                        .alignment = ui::Alignment::topLeading()});
    show(ui::ZStack({target, anchored(trellisPopover({}, details))}));
    moveMouse(window, anchorCenter());
    advanceTo(0.6);
    ASSERT_NE(popover(), nullptr);
    // The pointer moves before it clicks, so the hover has already left the anchor when the click
    // arrives.
    moveMouse(window, {50, 430});
    click(window, {50, 430});
    advanceTo(0.7);
    EXPECT_EQ(popover(), nullptr);
    EXPECT_EQ(*taps, 1);
    // The modifier heard of it: coming back to rest on the anchor opens it again.
    advanceTo(2.0);
    moveMouse(window, anchorCenter());
    advanceTo(3.0);
    EXPECT_NE(popover(), nullptr);
}

TEST_F(PopoverTest, AClickInsideThePopoverLeavesItOpen) {
    show(anchored(trellisPopover({}, details)));
    moveMouse(window, anchorCenter());
    advanceTo(0.6);
    auto shown = popover();
    ASSERT_NE(shown, nullptr);
    // (60, 30) lies within the popover's 120 by 50 window.
    click(shown, {60, 30});
    EXPECT_NE(popover(), nullptr);
}

TEST_F(PopoverTest, EscapeClosesThePopoverAndIsTaken) {
    auto keys = std::make_shared<int>(0);
    // The view counts every key press that reaches it, so a count of 0 shows the popover took
    // Escape before the view could.
    const ui::View view =
        anchored(trellisPopover({}, details)).focusable().onKeyPress([keys](const ui::KeyPress&) {
            ++*keys;
            return ui::KeyPressResult::handled;
        });
    show(view);
    moveMouse(window, anchorCenter());
    advanceTo(0.6);
    ASSERT_NE(popover(), nullptr);
    pressEscape(window);
    EXPECT_EQ(popover(), nullptr);
    EXPECT_EQ(*keys, 0);
    // No monitor is left, the popover's nor any of an earlier test's views in this process.
    EXPECT_EQ(appkit::EventMonitors::count(), 0u) << "the popover's monitors are gone";
}

TEST_F(PopoverTest, ThePopoverClosesWithItsAnchor) {
    show(anchored(trellisPopover({}, details)));
    moveMouse(window, anchorCenter());
    advanceTo(0.6);
    ASSERT_NE(popover(), nullptr);
    // Replacing the root removes the anchor. The drains and the update let the modifier's removal
    // reach the popover window.
    hosting->setRootView(ui::Rectangle().frame(10, 10));
    drain();
    hosting->updateIfNeeded();
    drain();
    EXPECT_EQ(popover(), nullptr);
}

// ---- force touch --------------------------------------------------------------------------------

TEST(PopoverFade, FollowsThePressureBeyondTheThreshold) {
    // As the cases show, 0.75 over a threshold of 0.5 is halfway through the remaining 0.5 and
    // gives 0.5. Progress at or below the threshold gives 0, and full pressure gives 1 even when
    // the threshold is 1 or more.
    struct Case {
        double progress, threshold, opacity;
    };
    for (const Case& c : std::vector<Case>{{0.75, 0.5, 0.5},
                                           {1.0, 0.5, 1.0},
                                           {0.3, 0.5, 0.0},
                                           {0.5, 0.5, 0.0},
                                           {0.6, 0.0, 0.6},
                                           {0.99, 1.0, 0.0},
                                           {1.0, 1.0, 1.0},
                                           {1.0, 1.5, 1.0}})
        EXPECT_DOUBLE_EQ(TrellisPopoverModifier::fadeOpacity(c.progress, c.threshold), c.opacity)
            << c.progress << " over " << c.threshold;
}

// One callback from the force-touch trigger: whether the gesture was active, its stage (0 when
// inactive), and whether the deep press was recognised.
struct GestureReport {
    bool active;
    int stage;
    bool recognized;
    friend bool operator==(const GestureReport&, const GestureReport&) = default;
};

class PopoverForceTouchTest : public PopoverTest {
  protected:
    void SetUp() override {
        PopoverTest::SetUp();
        // The callback holds its own copy of the shared pointer, so it appends to the same vector
        // the test reads.
        auto reports = reports_;
        const auto trigger =
            TrellisPopoverTrigger::forceTouch(0.5, [reports](const ForceTouchGesture& g, bool recognized) {
                // The event's stage is read only while the gesture is active; inactive reports
                // store 0.
                reports->push_back({g.isActive(), g.isActive() ? g.event()->stage : 0, recognized});
            });
        show(anchored(trellisPopover({.padding = 6}, details), trellisPopoverTrigger(trigger)));
    }
    // Mouse and pressure events go to the anchor's centre, converted to the window's base
    // coordinates.
    void mouse(EventType type) {
        send(appkit::Event::mouseEvent(
            {.type = type, .location = basePoint(*window, anchorCenter()), .window = window}));
    }
    void pressure(int stage, float value) {
        send(appkit::Event::pressureEvent({.stage = stage,
                                           .pressure = value,
                                           .location = basePoint(*window, anchorCenter()),
                                           .window = window}));
    }
    /// The opacity the popover's content is drawn at (0 when it is not drawn at all).
    double contentOpacity() {
        // -1 means no popover content at all, as distinct from 0, content that is present but not
        // drawn. The opacity is the smallest of any pushed layer's; the content counts as drawn
        // only if some fill is opaque white, the colour of `details`.
        appkit::HostingView* content = popoverContent();
        if (!content)
            return -1;
        content->updateIfNeeded();
        double opacity = 1;
        bool drawn = false;
        for (const auto& command : content->host().displayList().commands) {
            if (const auto* layer = std::get_if<ui::dl::PushLayer>(&command))
                opacity = std::min(opacity, layer->opacity);
            if (const auto* fill = std::get_if<ui::dl::FillPath>(&command))
                drawn = drawn || fill->paint == ui::Paint(ui::RGBA{1, 1, 1, 1});
        }
        return drawn ? opacity : 0;
    }
    /// The largest scale the popover's content is drawn at.
    double contentScale() {
        // The x scale factor `a` of each pushed transform is compared; the result is never below
        // 1, or -1 when no popover is open.
        appkit::HostingView* content = popoverContent();
        if (!content)
            return -1;
        content->updateIfNeeded();
        double scale = 1;
        for (const auto& command : content->host().displayList().commands)
            if (const auto* transform = std::get_if<ui::dl::PushTransform>(&command))
                scale = std::max(scale, transform->transform.a);
        return scale;
    }
    std::shared_ptr<std::vector<GestureReport>> reports_ = std::make_shared<std::vector<GestureReport>>();
};

// The emulated press (pressure 0.1) stays below the threshold: the popover is presented, but
// nothing of it shows on the screen, not even its bubble.
TEST_F(PopoverForceTouchTest, AnEmulatedPressPresentsThePopoverUnseenUntilReleased) {
    // A held mouse button is reported as stage 1 only after 0.7 s, and its emulated pressure stays
    // below the 0.5 threshold.
    mouse(EventType::leftMouseDown);
    advanceTo(0.69);
    EXPECT_TRUE(reports_->empty());
    advanceTo(0.71);
    EXPECT_EQ(*reports_, (std::vector<GestureReport>{{true, 1, false}})) << "the press is reported";
    EXPECT_EQ(popover(), nullptr) << "pressure 0.1 is below the threshold: no window shows";
    // Releasing adds an inactive, unrecognised report.
    mouse(EventType::leftMouseUp);
    advanceTo(0.8);
    EXPECT_EQ(popover(), nullptr) << "released before the deep press";
    EXPECT_EQ(*reports_, (std::vector<GestureReport>{{true, 1, false}, {false, 0, false}}));
}

TEST_F(PopoverForceTouchTest, ADeepPressPopsThePopoverAndLeavesItOpen) {
    // A stage-1 pressure of 0.75 opens the popover at once, at a fade of (0.75 - 0.5) / 0.5 = 0.5.
    pressure(1, 0.75f);
    ASSERT_NE(popover(), nullptr);
    EXPECT_NEAR(contentOpacity(), 0.5, 1e-6);
    // Stage 2 is the deep press: full opacity, with the content briefly scaled to 1.1 before
    // settling back to 1.
    pressure(2, 0.9f);
    advanceTo(1.0); // the pop springs into place
    EXPECT_NEAR(contentOpacity(), 1, 1e-6);
    EXPECT_NEAR(contentScale(), 1.1, 1e-3);
    mouse(EventType::leftMouseUp);
    advanceTo(2.0);
    EXPECT_NE(popover(), nullptr) << "the deep press was reached";
    EXPECT_NEAR(contentScale(), 1.0, 1e-3);
    ASSERT_FALSE(reports_->empty());
    EXPECT_EQ(reports_->back(), (GestureReport{false, 0, false})) << "the flag is reset before the callback";
    EXPECT_TRUE(std::find(reports_->begin(), reports_->end(), GestureReport{true, 2, true}) !=
                reports_->end());
}

// ---- modifiers ----------------------------------------------------------------------------------

TEST(TrellisPopoverModifiers, AHiddenPopoverShowsNeitherTheViewNorAPopover) {
    // `isHidden` removes the receiver itself as well as the popover.
    ui::TestHost t(ui::VStack({ui::Rectangle()
                                   .frame(40, 40)
                                   .accessibilityIdentifier("receiver")
                                   .modifier(trellisPopover({.isHidden = true}, details))}),
                   {200, 200});
    EXPECT_EQ(t.findIdentifier("receiver"), nullptr);
}

TEST(TrellisPopoverModifiers, TheDotSitsOnTheAlignedPointWithoutTakingRoom) {
    // Spacing 0 and a "below" block: if the dot took room, "below" would start lower than the
    // receiver's bottom.
    const auto receiver = [](TrellisPopoverDotOptions options) {
        return ui::VStack({.spacing = 0}, {ui::Rectangle()
                                               .frame(100, 40)
                                               .accessibilityIdentifier("receiver")
                                               .modifier(trellisPopoverDot(options, details)),
                                           ui::Rectangle().frame(100, 10).accessibilityIdentifier("below")});
    };
    // Top-trailing alignment with size 6 centres a 6 by 6 circle on the receiver's top-right
    // corner.
    ui::TestHost t(receiver({.alignment = ui::Alignment::topTrailing(), .size = 6}), {300, 200});
    const ui::Rect shown = t.frame(t.findIdentifier("receiver"));
    EXPECT_EQ(t.frame(t.findIdentifier("below")).minY(), shown.maxY()) << "the dot takes no room";
    const auto circles = t.findAll(
        [](const ui::Element& e) { return e.node().debugName().find("Circle") != std::string::npos; });
    ASSERT_FALSE(circles.empty());
    const ui::Rect dot = t.frame(circles.front());
    EXPECT_EQ(dot.size, (ui::Size{6, 6}));
    EXPECT_DOUBLE_EQ(dot.midX(), shown.maxX());
    EXPECT_DOUBLE_EQ(dot.midY(), shown.minY());

    // Hiding the dot variant keeps the receiver and drops only the circle.
    t.setRoot(receiver({.isHidden = true}));
    t.flush();
    EXPECT_NE(t.findIdentifier("receiver"), nullptr) << "the receiver still shows";
    EXPECT_TRUE(t.findAll([](const ui::Element& e) {
                     return e.node().debugName().find("Circle") != std::string::npos;
                 }).empty());
}

} // namespace

namespace {

/// Lays text out with Pango while it lives, then gives the other tests back the harness's
/// measured-by-rule engine.
class PangoText {
  public:
    // Installing a text engine in the constructor and setting the fallback engine in the
    // destructor keeps Pango scoped to the one test that holds this object.
    PangoText() { backend::HeadlessBackend::installTextEngine(); }
    ~PangoText() { ui::setTextEngine(std::make_shared<ui::FallbackTextEngine>()); }
};

// A plain average of the three channels, enough to tell the white bubble from the darker window
// behind.
double luminance(const ui::RGBA& c) {
    return (c.red + c.green + c.blue) / 3;
}

TEST_F(PopoverTest, RendersABubbleWhoseArrowPointsAtTheAnchor) {
    const PangoText pango;
    const auto explanation = []() -> ui::View {
        return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 4},
                          {ui::Text::verbatim("Finder extension").font(ui::Font::headline()),
                           ui::Text::verbatim("Adds its item to Finder's menu.")
                               .foregroundStyle(ui::AnyShapeStyle::secondary())})
            .padding(12);
    };
    const ui::View status =
        ui::Text::verbatim("Enabled")
            .padding(ui::EdgeInsets{.top = 4, .leading = 10, .bottom = 4, .trailing = 10})
            .background(ui::Capsule().fill(ui::AnyShapeStyle::quaternary()))
            .accessibilityIdentifier("anchor")
            .modifier(trellisPopover({.arrowEdge = ui::Edge::bottom, .padding = 6}, explanation));
    show(ui::VStack({ui::HStack({ui::Text::verbatim("Finder extension"), ui::Spacer(), status}).padding(20),
                     ui::Spacer()}));
    ui::Element* anchor = findIdentifier(*hosting, "anchor");
    ASSERT_NE(anchor, nullptr);
    moveMouse(window, {anchor->frame().midX(), anchor->frame().midY()});
    advanceTo(0.6);
    auto shown = popover();
    ASSERT_NE(shown, nullptr);
    // Both windows are captured in one picture; `render` also saves it under the given file name.
    const ScreenPicture shot = picture({window, shown});
    const backend::RasterImage image = render(shot, "popover-below-anchor.png");

    // The tip: under the anchor's middle, at the top of the popover's window.
    const ui::Point tip =
        shot.pointOf({window->frame().minX() + anchor->frame().midX(), shown->frame().maxY()});
    // Just below the tip lies the arrow, in the bubble's colour; beside it the window behind shows
    // (under the bubble's shadow).
    const ui::RGBA inArrow = image.color(static_cast<int>(tip.x * 2), static_cast<int>((tip.y + 6) * 2));
    const ui::RGBA besideArrow =
        image.color(static_cast<int>((tip.x + 30) * 2), static_cast<int>((tip.y + 4) * 2));
    EXPECT_GT(luminance(inArrow), 0.95);
    EXPECT_LT(luminance(besideArrow), luminance(inArrow) - 0.03);
}

} // namespace
