// The kit's scroll container: it scrolls only along an axis on which its content does not fit,
// and its content margins count as content.
#include "tests/trellis/ContainerTestSupport.h"

#include "platform/views/layout/ScrollView.h"
#include "trellis/containers/AutoScrollView.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ui::ScrollAxes;
using ui::Size;

namespace {

// Checks the static fit helpers directly against a 200 by 100 container, then drives a real
// container inside a test host, where a 40-point wheel turn measures how far it scrolls: 0 when
// the content fits, the whole 40 or the smaller overflow otherwise. Scroller exposes its row
// height through a static binding so a test can resize the content after the host is built.
TEST(AutoScrollView, ScrollsOnlyAlongTheAxesOnWhichTheContentDoesNotFit) {
    struct Case {
        std::string name;
        ScrollAxes axes;
        Size content;
        ScrollAxes effective;
        bool fits;
    };
    const Size container{200, 100};
    // Content equal to the container on an axis counts as fitting, and an axis not asked for is
    // never checked, so 150 by 300 fits under horizontal-only scrolling.
    const std::vector<Case> cases{
        {"shorter, vertical", ScrollAxes::verticalOnly(), {200, 60}, ScrollAxes::verticalOnly(), true},
        {"taller, vertical", ScrollAxes::verticalOnly(), {200, 300}, ScrollAxes::verticalOnly(), false},
        {"exactly as tall", ScrollAxes::verticalOnly(), {200, 100}, ScrollAxes::verticalOnly(), true},
        {"wider only, both axes", ScrollAxes::both(), {300, 50}, ScrollAxes::horizontalOnly(), false},
        {"taller only, both axes", ScrollAxes::both(), {150, 300}, ScrollAxes::verticalOnly(), false},
        {"larger both ways", ScrollAxes::both(), {300, 300}, ScrollAxes::both(), false},
        {"taller, horizontal only: height is not asked",
         ScrollAxes::horizontalOnly(),
         {150, 300},
         ScrollAxes::horizontalOnly(),
         true},
        {"taller and wider, horizontal only",
         ScrollAxes::horizontalOnly(),
         {300, 300},
         ScrollAxes::horizontalOnly(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AutoScrollView::effectiveAxes(c.axes, c.content, container), c.effective);
        // Fitting overall is the conjunction of both axes' answers.
        EXPECT_EQ(AutoScrollView::fitsHorizontally(c.axes, c.content, container) &&
                      AutoScrollView::fitsVertically(c.axes, c.content, container),
                  c.fits);
    }
}

/// A vertical scroll container whose content is a row of a height set from the test.
class Scroller final : public ui::Component<Scroller> {
  public:
    // Starts as a constant so it exists before the first body runs; each body run rebinds it to
    // the live state, so set() from a test re-renders with the new height.
    static inline ui::Binding<ui::CGFloat> height = ui::Binding<ui::CGFloat>::constant(0);
    explicit Scroller(ui::CGFloat initialHeight) : initialHeight_(initialHeight) {}
    ui::View body(ui::Context& cx) const {
        auto h = cx.state<ui::CGFloat>("height", initialHeight_);
        height = h.binding();
        const ui::CGFloat rowHeight = h.get();
        // The height is captured by value, so the content closure does not read the state itself.
        return AutoScrollView(ScrollAxes::verticalOnly(), false,
                              [rowHeight] { return containertest::row("content", rowHeight); });
    }

  private:
    ui::CGFloat initialHeight_;
};

/// How far a wheel turn over the container scrolls it.
ui::CGFloat scrolledBy(ui::TestHost& t) {
    ui::Element* scrollView =
        t.find([](const ui::Element& e) { return e.node().debugName() == "ScrollView"; });
    // Returning to the top first makes each measurement independent of earlier scrolls.
    ui::scrollTo(*scrollView, {0, 0});
    t.flush();
    // A 40-point wheel turn at the container's centre; the returned offset is 0 when nothing
    // scrolls and at most the overflow otherwise.
    t.scroll({100, 50}, 0, -40);
    t.flush();
    return ui::scrollStateOf(*scrollView)->offset.y;
}

TEST(AutoScrollView, AContentThatFitsDoesNotScrollAndOneThatGrowsTooTallDoes) {
    ui::TestHost t(Scroller(60), {200, 100});
    EXPECT_EQ(t.frame(t.findIdentifier("content")), ui::Rect(0, 0, 200, 60));
    EXPECT_EQ(scrolledBy(t), 0);

    Scroller::height.set(300);
    t.flush();
    // 300 points of content in a 100-point container overflow by 200, so the full 40-point turn
    // applies.
    EXPECT_EQ(scrolledBy(t), 40);

    Scroller::height.set(100); // as tall as the container: fits
    t.flush();
    EXPECT_EQ(scrolledBy(t), 0);
}

TEST(AutoScrollView, ContentMarginsPadTheContentAndCountAsContent) {
    struct Case {
        std::string name;
        ui::EdgeInsets margins;
        ui::Rect content;
        ui::CGFloat scrolls;
    };
    // A 90-point row in a 100-point container.
    const std::vector<Case> cases{
        {"no margins", {}, {0, 0, 200, 90}, 0},
        {"top margin up to the container's height", {.top = 10}, {0, 10, 200, 90}, 0},
        {"one point more than fits", {.top = 6, .bottom = 5}, {0, 6, 200, 90}, 1},
        {"negative top margin adds nothing", {.top = -20}, {0, 0, 200, 90}, 0},
        {"side margins pad", {.leading = 7, .trailing = 9}, {7, 0, 184, 90}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The margins are applied around Scroller, not passed to AutoScrollView, yet the expected
        // frames show them inside the scrolled content.
        ui::TestHost t(ui::View(Scroller(90)).modifier(trellisContentMargins(c.margins)), {200, 100});
        EXPECT_EQ(t.frame(t.findIdentifier("content")), c.content);
        EXPECT_EQ(scrolledBy(t), c.scrolls);
    }
}

} // namespace
