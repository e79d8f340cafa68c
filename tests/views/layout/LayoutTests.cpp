/*
 * Each test builds a view tree in a TestHost at a given proposal, finds elements by accessibility
 * identifier, text or a predicate, and checks the frames the host gives them. The tests cover
 * stacks, frames, padding, decorations, layout modifiers, safe areas, spacers and dividers, and
 * whether measurements are reused when the root is rebuilt. Texts measure 7 points a character and
 * 15.6 points a line, so "abc" is 21 wide. Where sizes are derived, the comments trace the
 * arithmetic behind the expected numbers.
 */
#include "tests/views/ViewTestSupport.h"

#include "platform/views/layout/Spacer.h"

#include <gtest/gtest.h>

using namespace ui;
using namespace viewtest;

namespace {

// Returns the host's frame for the element carrying that accessibility identifier; callers use it
// only for identifiers their tree sets.
Rect frameOfId(TestHost& t, const std::string& id) {
    return t.frame(t.findIdentifier(id));
}

// The fixed box takes 50 of the 300 points, and the two spacers split the remaining 250 into 125
// each, with no spacing beside them. A spacer is 0 high, so in a 10-high row it is centred at y 5.
TEST(StackLayout, SpacersShareWhatAFixedViewLeaves) {
    TestHost t(HStack({Box().frame(50, 10).accessibilityIdentifier("fixed"),
                       Spacer().accessibilityIdentifier("a"), Spacer().accessibilityIdentifier("b")})
                   .frame(300, 10),
               {300, 10});
    EXPECT_EQ(frameOfId(t, "fixed"), Rect(0, 0, 50, 10));
    EXPECT_EQ(frameOfId(t, "a"), Rect(50, 0, 125, 0).offsetBy(0, 5));
    EXPECT_EQ(frameOfId(t, "b").width(), 125);
    EXPECT_EQ(frameOfId(t, "b").minX(), 175);
}

// With the default spacing of 8, b starts at 20 + 8 = 28. The spacer sits between b and c with no
// spacing on either side, so it fills 48 to 180 and pushes c flush to the right edge at 200 - 20 =
// 180.
TEST(StackLayout, DefaultSpacingSeparatesViewsButNotSpacers) {
    TestHost t(HStack({Box().frame(20, 20).accessibilityIdentifier("a"),
                       Box().frame(20, 20).accessibilityIdentifier("b"), Spacer(),
                       Box().frame(20, 20).accessibilityIdentifier("c")}),
               {200, 20});
    EXPECT_EQ(frameOfId(t, "a").minX(), 0);
    EXPECT_EQ(frameOfId(t, "b").minX(), 28);
    EXPECT_EQ(frameOfId(t, "c").minX(), 180);
}

// A component whose body shows nothing, because the If's condition is false.
class Nothing final : public Component<Nothing> {
  public:
    View body(Context&) const { return If(false, Box()); }
};

// Neither the empty component nor the padded EmptyView adds size or spacing. Only the single
// default 8 of spacing separates a from b, and the stack is 10 + 8 + 10 = 28 high.
TEST(StackLayout, ViewsThatShowNothingTakeNoSpacing) {
    TestHost t(VStack({Box().frame(10, 10).accessibilityIdentifier("a"), Nothing(), EmptyView().padding(),
                       Box().frame(10, 10).accessibilityIdentifier("b")})
                   .accessibilityIdentifier("stack"),
               {100, 100});
    EXPECT_EQ(frameOfId(t, "b").minY() - frameOfId(t, "a").minY(), 18);
    EXPECT_EQ(frameOfId(t, "stack").height(), 28);
}

// The group in this body flattens into its two boxes, which become two separate children of the
// stack around it.
class Pair final : public Component<Pair> {
  public:
    View body(Context&) const {
        return Group({Box().frame(20, 10).accessibilityIdentifier("p1"),
                      Box().frame(20, 10).accessibilityIdentifier("p2")});
    }
};

// An environment key with a default of 0, so a value of 3 can only have come from the modifier.
inline const EnvironmentKey<int> testLevel{"testLevel", 0};

// The stack ends up with four 20-wide children: p1, p2, g1 and an unnamed box. That gives 4 × 20 +
// 3 × 5 = 95 points, centred in 200 at x 52.5, with each following child 25 further right. The
// modifiers on the group still reach g1.
TEST(StackLayout, ListsBehindCompositesAndEnvironmentModifiersAreChildrenOfTheStack) {
    TestHost t(HStack({.spacing = 5},
                      {Pair(), Group({Box().frame(20, 10).accessibilityIdentifier("g1"), Box().frame(20, 10)})
                                   .environment(testLevel, 3)
                                   .accessibilityIdentifier("group")}),
               {200, 10});
    EXPECT_EQ(frameOfId(t, "p1"), Rect(52.5, 0, 20, 10));
    EXPECT_EQ(frameOfId(t, "p2"), Rect(77.5, 0, 20, 10));
    EXPECT_EQ(frameOfId(t, "g1"), Rect(102.5, 0, 20, 10));
    EXPECT_EQ(t.findIdentifier("g1")->environment()[testLevel], 3);
    // The modifier around the group covers what it holds.
    EXPECT_EQ(frameOfId(t, "group"), Rect(102.5, 0, 45, 10));
}

TEST(StackLayout, FlexibleChildrenShareEquallyAfterTheLeastFlexible) {
    // 400 wide, spacing 10: the label takes its 70 points, the two boxes split the rest.
    TestHost t(HStack({.spacing = 10},
                      {Box().accessibilityIdentifier("a"), Label("0123456789").accessibilityIdentifier("l"),
                       Box().accessibilityIdentifier("b")}),
               {400, 100});
    EXPECT_EQ(frameOfId(t, "l").width(), 70);
    EXPECT_EQ(frameOfId(t, "a").width(), 155);
    EXPECT_EQ(frameOfId(t, "b").width(), 155);
    EXPECT_EQ(frameOfId(t, "b").maxX(), 400);
}

TEST(StackLayout, LayoutPriorityIsServedFirstAfterReservingMinimums) {
    TestHost t(HStack({.spacing = 0},
                      {Label("aaaaaaaaaa aaaaaaaaaa").accessibilityIdentifier("low"),
                       Label("bbbbbbbbbb bbbbbbbbbb").layoutPriority(1).accessibilityIdentifier("high")}),
               {200, 100});
    // Each text wants 147; the high-priority one gets it, the other wraps into the 53 points
    // left (seven 7-point characters a line).
    EXPECT_EQ(frameOfId(t, "high").width(), 147);
    EXPECT_EQ(frameOfId(t, "low").width(), 49);
}

// The stack is 100 wide (its widest child) and 10 + 4 + 10 = 24 high. Centred in 300 × 300, it
// sits at ((300 - 100) / 2, (300 - 24) / 2) = (100, 138). Leading alignment puts a at x 100, and b
// starts 14 lower at y 152.
TEST(StackLayout, VStackAlignsAcrossAndIsAsWideAsItsWidestChild) {
    TestHost t(VStack({.alignment = HorizontalAlignment::leading, .spacing = 4},
                      {Box().frame(40, 10).accessibilityIdentifier("a"),
                       Box().frame(100, 10).accessibilityIdentifier("b")})
                   .accessibilityIdentifier("stack"),
               {300, 300});
    EXPECT_EQ(frameOfId(t, "stack"), Rect(100, 138, 100, 24));
    EXPECT_EQ(frameOfId(t, "a"), Rect(100, 138, 40, 10));
    EXPECT_EQ(frameOfId(t, "b"), Rect(100, 152, 100, 10));
}

// The stack's size is the 100 × 60 union of its children. Bottom-trailing alignment places the
// small box at (100 - 20, 60 - 10) = (80, 50).
TEST(StackLayout, ZStackAlignsChildrenInTheUnionOfTheirSizes) {
    TestHost t(ZStack({.alignment = Alignment::bottomTrailing()},
                      {Box().frame(100, 60).accessibilityIdentifier("big"),
                       Box().frame(20, 10).accessibilityIdentifier("small")}),
               {100, 60});
    EXPECT_EQ(frameOfId(t, "small"), Rect(80, 50, 20, 10));
}

// Top-leading alignment pins the 21 × 15.6 label to the frame's origin instead of centring it.
TEST(FrameLayout, FixedFrameProposesItsSizeAndAlignsTheChild) {
    TestHost t(Label("abc")
                   .accessibilityIdentifier("l")
                   .frame({.width = 100, .height = 40, .alignment = Alignment::topLeading()})
                   .accessibilityIdentifier("f"),
               {100, 40});
    EXPECT_EQ(frameOfId(t, "f"), Rect(0, 0, 100, 40));
    EXPECT_EQ(frameOfId(t, "l"), Rect(0, 0, 21, 15.6));
}

TEST(FrameLayout, FlexibleFrameClampsTheProposalAndTheResult) {
    struct Case {
        FrameOptions options;
        Size window;
        Size expected;
    };
    const Case cases[] = {
        // A maximum width of infinity takes the whole proposal; the height is the child's.
        {{.maxWidth = infinity}, {300, 100}, {300, 15.6}},
        // Minimum and maximum: a short child is widened to the minimum...
        {{.minWidth = 85, .maxWidth = 100}, {50, 100}, {85, 15.6}},
        // ...and a large proposal is clamped to the maximum.
        {{.minWidth = 85, .maxWidth = 100}, {300, 100}, {100, 15.6}},
        // A minimum larger than the proposal wins.
        {{.minWidth = 600, .minHeight = 450}, {500, 400}, {600, 450}},
    };
    for (const auto& c : cases) {
        TestHost t(Label("abc").frame(c.options).accessibilityIdentifier("f"), c.window);
        // The window width is streamed so a failure shows which case broke.
        EXPECT_EQ(frameOfId(t, "f").size, c.expected) << c.window.width;
    }
}

// fixedSize lays the stack out with no proposal. The first frame then reports its ideal width of
// 70, and the second raises the label's own 21 up to its minimum of 40.
TEST(FrameLayout, FlexibleFrameWithoutProposalUsesIdealOrClampedChild) {
    TestHost t(
        HStack({Label("abc").frame({.idealWidth = 70, .maxWidth = 200}).accessibilityIdentifier("ideal"),
                Label("abc").frame({.minWidth = 40}).accessibilityIdentifier("min")})
            .fixedSize(),
        {400, 100});
    EXPECT_EQ(frameOfId(t, "ideal").width(), 70);
    EXPECT_EQ(frameOfId(t, "min").width(), 40);
}

TEST(StackLayout, AStackMeasuredWithoutAProposalIsPlacedTheSameWay) {
    // Laid out at its ideal size, the stack must not re-share that size among its children
    // (which would wrap the second text).
    TestHost t(HStack({Label("abc"), Spacer(), Label("defgh")}).fixedSize().padding(3).fixedSize(),
               {400, 100});
    // The two texts keep their measured widths: 3 and 5 characters, each on one line.
    EXPECT_EQ(t.frame(t.findText("abc")).width(), 21);
    EXPECT_EQ(t.frame(t.findText("defgh")).size, Size(35, 15.6));
}

// Measurements are counted by a leaf that increments a shared counter on every sizeThatFits call.
// Rebuilding the same tree must leave the count unchanged, while a new window size must raise it.
TEST(LayoutCaches, AnUnchangedSubtreeIsNotMeasuredAgainWhenTheRootRebuilds) {
    int measured = 0;
    struct CountingNode final : Primitive {
        int* count;
        explicit CountingNode(int* c) : count(c) {}
        Size sizeThatFits(ProposedSize p, const LeafContext&) const override {
            ++*count;
            // The leaf simply answers with the proposal, its unspecified dimensions replaced, so
            // its size does not vary between builds.
            return p.replacingUnspecified();
        }
        // Any other CountingNode counts as equivalent whatever its pointer, so a rebuilt tree
        // matches the previous one node for node.
        bool isEquivalent(const ViewNode& previous) const override {
            return dynamic_cast<const CountingNode*>(&previous);
        }
    };
    // Each call builds an identical tree, including padding and an environment modifier, so the
    // caching must hold through those wrappers as well.
    auto make = [&] {
        return VStack({View::make<CountingNode>(&measured),
                       HStack({View::make<CountingNode>(&measured), Spacer()})})
            .padding()
            .environment(env::controlSize, ControlSize::small);
    };
    TestHost t(make(), {300, 200});
    const int first = measured;
    EXPECT_GT(first, 0);
    t.setRoot(make());
    EXPECT_EQ(measured, first);
    t.resize({320, 200});
    EXPECT_GT(measured, first);
}

// Default padding is 16 a side, so the 10-point box grows to 42. Leading-only padding of 5 gives
// 15 × 10 with the inner box 5 points in. Padding of -5 shrinks the 20-point box to 10.
TEST(PaddingLayout, InsetsTheProposalAndGrowsTheSize) {
    TestHost t(VStack({.spacing = 0}, {Box().frame(10, 10).padding().accessibilityIdentifier("default"),
                                       Box()
                                           .frame(10, 10)
                                           .accessibilityIdentifier("inner")
                                           .padding(EdgeSet::leading(), 5)
                                           .accessibilityIdentifier("leading"),
                                       Box().frame(20, 20).padding(-5).accessibilityIdentifier("negative")}),
               {400, 400});
    EXPECT_EQ(frameOfId(t, "default").size, Size(42, 42));
    EXPECT_EQ(frameOfId(t, "leading").size, Size(15, 10));
    EXPECT_EQ(frameOfId(t, "inner").minX() - frameOfId(t, "leading").minX(), 5);
    EXPECT_EQ(frameOfId(t, "negative").size, Size(10, 10));
}

// The background takes the base's 80 × 30. The top-trailing overlay lands at x 80 - 10 = 70.
TEST(DecorationLayout, BackgroundAndOverlayAreSizedByTheirBase) {
    TestHost t(Box()
                   .frame(80, 30)
                   .accessibilityIdentifier("base")
                   .background(Box().accessibilityIdentifier("bg"))
                   .overlay(Box().frame(10, 10).accessibilityIdentifier("badge"), Alignment::topTrailing())
                   .accessibilityIdentifier("whole"),
               {80, 30});
    EXPECT_EQ(frameOfId(t, "whole"), Rect(0, 0, 80, 30));
    EXPECT_EQ(frameOfId(t, "bg"), Rect(0, 0, 80, 30));
    EXPECT_EQ(frameOfId(t, "badge"), Rect(70, 0, 10, 10));
    // Drawn behind, then the base, then in front.
    const auto& list = t.displayList();
    ASSERT_EQ(list.commands.size(), 3u);
    // The last of the three commands is the badge's fill, so the overlay is drawn after the base.
    EXPECT_EQ(std::get<dl::FillPath>(list.commands[2]).path.boundingRect(), Rect(70, 0, 10, 10));
}

TEST(LayoutModifiers, FixedSizeAspectRatioAndOffset) {
    TestHost t(
        VStack({.spacing = 0},
               {Label("a long line of text").fixedSize().frame(50, 20).accessibilityIdentifier("fixed"),
                Box().aspectRatio(2.0, ContentMode::fit).frame(100, 100).accessibilityIdentifier("fitFrame"),
                Box().aspectRatio(2.0, ContentMode::fill).frame(100, 100),
                Box().frame(10, 10).offset(5, 7).accessibilityIdentifier("moved")}),
        {400, 400});
    // fixedSize lets the text take its ideal width beyond the frame.
    EXPECT_EQ(t.frame(t.findText("a long line of text")).width(), 133);
    // The first element whose parent is an aspectRatio node is the fit box. Fitting a 2:1 ratio
    // into 100 × 100 gives 100 × 50.
    const Rect fit = t.frame(t.find(
        [](const Element& e) { return e.parent() && e.parent()->node().debugName() == "aspectRatio"; }));
    EXPECT_EQ(fit.size, Size(100, 50));
    const auto fills = t.findAll(
        [](const Element& e) { return e.parent() && e.parent()->node().debugName() == "aspectRatio"; });
    ASSERT_EQ(fills.size(), 2u);
    // The second match is the fill box, where filling 100 × 100 at 2:1 gives 200 × 100.
    EXPECT_EQ(fills[1]->frame().size, Size(200, 100));
    // The offset moves the drawn view but not its slot in the stack.
    const Rect slot = frameOfId(t, "moved");
    // The drawn view is taken two elements below the identified one, and it is shifted by the
    // offset.
    const Rect drawn = t.frame(t.findIdentifier("moved")->child()->child());
    EXPECT_EQ(slot.size, Size(10, 10));
    EXPECT_EQ(drawn, slot.offsetBy(5, 7));
}

TEST(SafeArea, ContentStaysInsideUnlessItIgnoresTheSafeArea) {
    TestHost t(ZStack({Box().accessibilityIdentifier("inside"),
                       Box().ignoresSafeArea().accessibilityIdentifier("under")}),
               {200, 100});
    // The insets are set after construction, and flush lays the tree out again with them.
    t.host().setSafeAreaInsets({.top = 28});
    t.flush();
    // Content is kept below the 28-point top inset, so it is 100 - 28 = 72 high.
    EXPECT_EQ(frameOfId(t, "inside"), Rect(0, 28, 200, 72));
    EXPECT_EQ(frameOfId(t, "under"), Rect(0, 28, 200, 72));
    // Both identified frames stay in the safe area, but the element two levels under "under"
    // reaches the host's full 200 × 100.
    EXPECT_EQ(t.frame(t.findIdentifier("under")->child()->child()), Rect(0, 0, 200, 100));
}

TEST(SafeArea, SafeAreaPaddingInsetsContentThatIgnoringViewsReachOver) {
    TestHost t(ZStack({Box().accessibilityIdentifier("inside"),
                       Box().ignoresSafeArea().accessibilityIdentifier("under")})
                   .safeAreaPadding({.top = 10, .leading = 5}),
               {100, 100});
    // safeAreaPadding shrinks the inside box to 95 × 90 at (5, 10), while the ignoring box still
    // covers the whole 100 × 100.
    EXPECT_EQ(frameOfId(t, "inside"), Rect(5, 10, 95, 90));
    EXPECT_EQ(t.frame(t.findIdentifier("under")->child()->child()), Rect(0, 0, 100, 100));
}

TEST(SafeArea, SafeAreaInsetPlacesABarAndInsetsTheContent) {
    TestHost t(Box().accessibilityIdentifier("content").safeAreaInset(
                   Edge::bottom, Box().frame(std::nullopt, 30).accessibilityIdentifier("bar"), 5),
               {100, 100});
    // The 30-high bar sits on the bottom edge at y 100 - 30 = 70. The content stops another 5
    // points above the bar, at height 100 - 30 - 5 = 65.
    EXPECT_EQ(frameOfId(t, "bar"), Rect(0, 70, 100, 30));
    EXPECT_EQ(frameOfId(t, "content"), Rect(0, 0, 100, 65));
}

TEST(SpacerAndDivider, FollowTheirStackAxis) {
    TestHost t(
        VStack(
            {.spacing = 0},
            {Box().frame(10, 10), Divider().accessibilityIdentifier("h"),
             Spacer(20).accessibilityIdentifier("s"),
             HStack({Box().frame(10, 10), Divider().accessibilityIdentifier("v")}).frame(std::nullopt, 10)}),
        {100, 100});
    // In a vertical stack a divider is 1 high and spans the full width. Inside the 10-high
    // horizontal stack it is 1 wide instead.
    EXPECT_EQ(frameOfId(t, "h").size, Size(100, 1));
    EXPECT_EQ(frameOfId(t, "v").size, Size(1, 10));
    // With no spacing, the spacer takes 100 - 10 - 1 - 10 = 79 points, well above its minimum of
    // 20.
    EXPECT_EQ(frameOfId(t, "s").height(), 79);
}

} // namespace
