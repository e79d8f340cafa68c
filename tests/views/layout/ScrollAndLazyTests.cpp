#include "tests/views/ViewTestSupport.h"

#include "platform/views/drawing/Text.h"
#include "platform/views/layout/GeometryReader.h"
#include "platform/views/layout/LazyStack.h"
#include "platform/views/layout/ScrollView.h"
#include "platform/views/layout/Spacer.h"
#include "tests/support/UnsettledTextEngine.h"

#include <gtest/gtest.h>
#include <map>

using namespace ui;
using namespace viewtest;

namespace {

int cellBodies = 0;

class Cell final : public Component<Cell> {
  public:
    int index = 0;
    View body(Context&) const {
        ++cellBodies;
        return Box().frame(std::nullopt, 80).accessibilityIdentifier("cell" + std::to_string(index));
    }
    bool operator==(const Cell&) const = default;
};

std::vector<int> range(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(i);
    return v;
}

TEST(GridColumns, AdaptiveColumnsFitAsManyAsPossibleAndWidenEqually) {
    const auto columns = resolveGridColumns({GridItem::adaptive(85, 100)}, 400);
    ASSERT_EQ(columns.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(columns[i].width, 94);
        EXPECT_EQ(columns[i].x, 102.0 * static_cast<double>(i));
    }
    // Three fit in 330 and would widen to 104.67: they stop at their maximum.
    const auto capped = resolveGridColumns({GridItem::adaptive(85, 100)}, 330);
    ASSERT_EQ(capped.size(), 3u);
    EXPECT_EQ(capped[2].x, 216);
    EXPECT_EQ(capped[2].width, 100);
    // Too narrow for one: one column of the minimum.
    EXPECT_EQ(resolveGridColumns({GridItem::adaptive(85, 100)}, 50).size(), 1u);
}

TEST(GridColumns, FixedComeOffFirstAndTheOthersAreResolvedInOrder) {
    const auto columns =
        resolveGridColumns({GridItem::flexible(10, 50), GridItem::fixed(100), GridItem::flexible()}, 400);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].width, 50); // offered (400 - 100 - 16) / 2, clamped to its maximum
    EXPECT_EQ(columns[1].x, 58);
    EXPECT_EQ(columns[1].width, 100);
    EXPECT_EQ(columns[2].x, 166);
    EXPECT_EQ(columns[2].width, 234); // what the first left
}

TEST(LazyVGrid, BuildsOnlyTheVisibleCellsOfAScrollingGrid) {
    cellBodies = 0;
    const auto data = range(2000);
    TestHost t(ScrollView(LazyVGrid({.columns = {GridItem::adaptive(85, 100)}, .spacing = 12},
                                    ForEach(data, [](int i) { return Cell{.index = i}; })))
                   .accessibilityIdentifier("scroll"),
               {400, 500});
    // 500 points show five rows of 80 + 12 (the fifth partly): 4 columns each.
    EXPECT_GT(cellBodies, 0);
    EXPECT_LE(cellBodies, 24);
    EXPECT_EQ(t.frame(t.findIdentifier("cell0")), Rect(0, 0, 94, 80));
    EXPECT_EQ(t.frame(t.findIdentifier("cell5")), Rect(102, 92, 94, 80));
    // The content is as tall as all 500 rows.
    Element* scroll = t.findIdentifier("scroll")->child();
    ASSERT_NE(scrollStateOf(*scroll), nullptr);
    EXPECT_EQ(scrollStateOf(*scroll)->contentSize.height, 500 * 80 + 499 * 12);

    const int before = cellBodies;
    t.scroll({200, 250}, 0, -920); // ten rows down
    EXPECT_EQ(scrollStateOf(*scroll)->offset.y, 920);
    EXPECT_EQ(t.frame(t.findIdentifier("cell40")).minY(), 0);
    EXPECT_GT(cellBodies, before);
    EXPECT_LE(cellBodies, 60);
    EXPECT_EQ(t.findIdentifier("cell1999"), nullptr);
}

TEST(LazyVStack, PlacesRowsLikeAStackAndBuildsLazily) {
    cellBodies = 0;
    TestHost t(ScrollView(LazyVStack({.alignment = HorizontalAlignment::leading, .spacing = 0},
                                     ForEach(range(100), [](int i) { return Cell{.index = i}; }))),
               {300, 200});
    EXPECT_LE(cellBodies, 4);
    EXPECT_EQ(t.frame(t.findIdentifier("cell1")), Rect(0, 80, 300, 80));
    t.scroll({150, 100}, 0, -100000);
    EXPECT_EQ(t.frame(t.findIdentifier("cell99")).maxY(), 200);
}

int madeViews = 0, askedIds = 0;
std::map<int, Binding<int>> counters; // each built CountingCell's own state, by index

class CountingCell final : public Component<CountingCell> {
  public:
    int index = 0;
    View body(Context& cx) const {
        ++cellBodies;
        auto counter = cx.state<int>("counter", 0);
        counters.insert_or_assign(index, counter.binding());
        return Text::verbatim(std::to_string(counter.get()))
            .frame(std::nullopt, 80)
            .accessibilityIdentifier("cell" + std::to_string(index));
    }
    bool operator==(const CountingCell&) const = default;
};

// A screen with state of its own over a grid of shared data: changing the state rebuilds the
// screen's body, which hands the grid a new ForEach over the same data.
class GridScreen final : public Component<GridScreen> {
  public:
    static inline Binding<int> tick = Binding<int>::constant(0);
    std::shared_ptr<const std::vector<int>> data;
    View body(Context& cx) const {
        auto ticks = cx.state<int>("ticks", 0);
        tick = ticks.binding();
        return ScrollView(LazyVGrid({.columns = {GridItem::adaptive(85, 100)}, .spacing = 12},
                                    ForEach(
                                        data,
                                        [](int i) {
                                            ++askedIds;
                                            return AnyHashable(i);
                                        },
                                        [](int i) {
                                            ++madeViews;
                                            return CountingCell{.index = i};
                                        })));
    }
    bool operator==(const GridScreen&) const = default;
};

TEST(LazyVGrid, AsksItsForEachOnlyForTheElementsItShows) {
    madeViews = askedIds = cellBodies = 0;
    counters.clear();
    TestHost t(GridScreen{.data = std::make_shared<const std::vector<int>>(range(10'000))}, {400, 500});
    // Six rows of four show (the sixth partly).
    const int shown = static_cast<int>(t.findAllOfType(typeid(CountingCell)).size());
    EXPECT_EQ(shown, 24);
    EXPECT_LE(madeViews, shown + 4) << "at most one row measured beyond what shows";
    EXPECT_LE(askedIds, 2 * shown + 8);

    // A cell that changes its own state is rebuilt; the screen's change then hands every cell
    // that shows a new view, but only the ids and views of those are asked for, no cell's body
    // runs again (their inputs are equal) and the changed cell keeps its state.
    counters.at(5).set(7);
    t.flush();
    ASSERT_NE(t.findText("7"), nullptr);
    const int made = madeViews, asked = askedIds, bodies = cellBodies;
    GridScreen::tick.set(1);
    t.flush();
    EXPECT_LE(madeViews - made, shown);
    EXPECT_LE(askedIds - asked, shown);
    EXPECT_EQ(cellBodies, bodies);
    EXPECT_NE(t.findText("7"), nullptr);
    EXPECT_EQ(t.frame(t.findIdentifier("cell5")).minY(), 92);
}

TEST(LazyVGrid, LetsGoOfCellsFarFromWhatShowsButKeepsThoseWithState) {
    counters.clear();
    cellBodies = 0;
    TestHost t(ScrollView(LazyVGrid({.columns = {GridItem::adaptive(85, 100)}, .spacing = 12},
                                    ForEach(range(2000),
                                            [](int i) {
                                                // One cell with state of its own among plain ones.
                                                return i == 5 ? View(CountingCell{.index = i})
                                                              : View(Cell{.index = i});
                                            })))
                   .accessibilityIdentifier("scroll"),
               {400, 500});
    counters.at(5).set(7);
    t.flush();
    const auto live = [&] {
        const auto& s = t.host().statistics();
        return s.elementsCreated - s.elementsDestroyed;
    };
    const auto liveAtTop = live();

    for (int step = 0; step < 100; ++step) // 40,000 points: 434 rows of 92 points
        t.scroll({200, 250}, 0, -400);
    EXPECT_NE(t.findIdentifier("cell1740"), nullptr);
    EXPECT_LT(live(), 4 * liveAtTop) << "the cells scrolled past are let go";

    const int bodies = cellBodies;
    t.scroll({200, 250}, 0, 100'000);
    EXPECT_GT(cellBodies, bodies) << "the cells at the top are built again";
    EXPECT_NE(t.findText("7"), nullptr) << "the cell with state kept it";
}

TEST(ForEach, AnEagerContainerGetsEveryElement) {
    madeViews = 0;
    TestHost t(VStack({ForEach(range(50),
                               [](int i) {
                                   ++madeViews;
                                   return Text::verbatim(std::to_string(i));
                               })}),
               {100, 100});
    EXPECT_EQ(madeViews, 50);
    EXPECT_NE(t.findText("0"), nullptr);
    EXPECT_NE(t.findText("49"), nullptr);
}

TEST(ScrollView, ProposesUnspecifiedAlongItsAxisAndClampsScrolling) {
    TestHost t(
        ScrollView({.showsIndicators = false},
                   VStack({.spacing = 0}, {Box().frame(std::nullopt, 150).accessibilityIdentifier("a"),
                                           Box().frame(std::nullopt, 150).accessibilityIdentifier("b")}))
            .accessibilityIdentifier("s"),
        {100, 200});
    EXPECT_EQ(t.frame(t.findIdentifier("a")), Rect(0, 0, 100, 150));
    EXPECT_EQ(t.frame(t.findIdentifier("b")), Rect(0, 150, 100, 150));
    t.scroll({50, 50}, 0, -30);
    EXPECT_EQ(t.frame(t.findIdentifier("a")).minY(), -30);
    t.scroll({50, 50}, 0, -1000);
    EXPECT_EQ(t.frame(t.findIdentifier("b")).maxY(), 200);
    t.scroll({50, 50}, 0, 5000);
    EXPECT_EQ(t.frame(t.findIdentifier("a")).minY(), 0);
    // Hidden indicators: only the clip and the two fills are drawn.
    EXPECT_EQ(t.displayList().commands.size(), 4u);
}

// A wheel's notch comes without precise deltas, as one line: it moves the content three of the
// platform's ten-point lines, as a notch scrolls on the other X11 desktops.
TEST(ScrollView, AWheelNotchScrollsThreeLines) {
    TestHost t(ScrollView(Box().frame(100, 600).accessibilityIdentifier("content")), {100, 200});
    t.scroll({50, 50}, 0, -1, false);
    EXPECT_EQ(t.frame(t.findIdentifier("content")).minY(), -30);
    t.scroll({50, 50}, 0, -2, false);
    EXPECT_EQ(t.frame(t.findIdentifier("content")).minY(), -90);
}

TEST(ScrollView, ShowsAnIndicatorWhenScrollableAndAsked) {
    TestHost shown(ScrollView(Box().frame(50, 400)), {100, 200});
    EXPECT_EQ(shown.displayList().commands.size(), 4u); // clip, fill, pop, indicator
    TestHost fits(ScrollView(Box().frame(50, 100)), {100, 200});
    EXPECT_EQ(fits.displayList().commands.size(), 3u);
}

TEST(ScrollView, WheelEventsReachTheInnermostScrollableView) {
    TestHost t(ScrollView(VStack(
                   {ScrollView({.axes = ScrollAxes::horizontalOnly()}, Box().frame(400, 50)).frame(100, 50),
                    Box().frame(100, 400)})),
               {100, 200});
    t.scroll({50, 25}, -60, 0);
    Element* inner =
        t.find([](const Element& e) { return e.node().debugName() == "ScrollView" && e.depth() > 1; });
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(scrollStateOf(*inner)->offset.x, 60);
    t.scroll({50, 25}, 0, -40); // the inner one cannot scroll vertically: the outer one does
    EXPECT_EQ(scrollStateOf(*t.root())->offset.y, 40);
}

TEST(ScrollView, ScrollRectToVisibleMovesEachEnclosingScrollViewTheLeastItsContentAllows) {
    // A strip scrolling sideways, 150 down a page scrolling up and down; the target sits at the
    // strip's far end, past both viewports. Scrolling is turned off on the page in one case.
    for (const bool pageScrolls : {true, false}) {
        TestHost t(
            ScrollView({.showsIndicators = false, .isScrollEnabled = pageScrolls},
                       VStack({.spacing = 0},
                              {Box().frame(100, 150),
                               ScrollView({.axes = ScrollAxes::horizontalOnly(), .showsIndicators = false},
                                          HStack({.spacing = 0},
                                                 {Box().frame(200, 20),
                                                  Box().frame(40, 20).accessibilityIdentifier("target")}))
                                   .frame(100, 30)})),
            {100, 100});
        Element* target = t.findIdentifier("target");
        Element* strip =
            t.find([](const Element& e) { return e.node().debugName() == "ScrollView" && e.depth() > 1; });
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(t.frame(target), Rect(200, 155, 40, 20));
        // Three points round it: the strip would go 143 along but its content ends at 140; the
        // page takes the part the strip shows, 152 to 178 down, to its bottom edge.
        scrollRectToVisible(*target, t.frame(target).insetBy(-3, -3));
        t.flush();
        EXPECT_EQ(scrollStateOf(*strip)->offset, Point(140, 0));
        EXPECT_EQ(scrollStateOf(*t.root())->offset, Point(0, pageScrolls ? 78 : 0)) << pageScrolls;
        // Already in view: nothing moves.
        scrollRectToVisible(*target, t.frame(target));
        t.flush();
        EXPECT_EQ(scrollStateOf(*strip)->offset, Point(140, 0));
        EXPECT_EQ(scrollStateOf(*t.root())->offset, Point(0, pageScrolls ? 78 : 0)) << pageScrolls;
    }
}

TEST(ScrollView, ScrollRectToVisibleShowsTheRectWithinTheWindowWhereTheScrollViewOverhangsIt) {
    // A 150-point-high scroll view in a window 100 high: centred, it overhangs both edges by 25.
    TestHost t(ScrollView({.showsIndicators = false},
                          VStack({.spacing = 0}, {Box().frame(100, 110),
                                                  Box().frame(100, 20).accessibilityIdentifier("target"),
                                                  Box().frame(100, 200)}))
                   .frame(100, 150),
               {100, 100});
    Element* target = t.findIdentifier("target");
    Element* scroller = t.find([](const Element& e) { return e.node().debugName() == "ScrollView"; });
    ASSERT_NE(scroller, nullptr);
    ASSERT_EQ(t.frame(scroller), Rect(0, -25, 100, 150));
    ASSERT_EQ(t.frame(target), Rect(0, 85, 100, 20));
    // Inside the scroll view's frame, but five points of it below the window's edge.
    scrollRectToVisible(*target, t.frame(target));
    t.flush();
    EXPECT_EQ(scrollStateOf(*scroller)->offset.y, 5);
    EXPECT_EQ(t.frame(target).maxY(), 100);
}

TEST(GeometryReader, BuildsItsContentFromItsSizeFrameAndSafeArea) {
    std::vector<GeometryProxy> seen;
    TestHost t(VStack({.spacing = 0}, {Box().frame(std::nullopt, 20),
                                       GeometryReader([&](const GeometryProxy& p) {
                                           seen.push_back(p);
                                           return Label(std::to_string(static_cast<int>(p.size.width)));
                                       }).ignoresSafeArea(EdgeSet::bottom())}),
               {200, 100});
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().size, Size(200, 80));
    EXPECT_EQ(seen.back().frame(CoordinateSpace::global), Rect(0, 20, 200, 80));
    EXPECT_EQ(seen.back().frame(CoordinateSpace::local), Rect(0, 0, 200, 80));
    EXPECT_EQ(t.frame(t.findText("200")).origin, Point(0, 20)) << "content at the top leading corner";
    const auto count = seen.size();
    t.resize({200, 100});
    EXPECT_EQ(seen.size(), count) << "unchanged geometry builds nothing";
    t.host().setSafeAreaInsets({.bottom = 10});
    t.flush();
    EXPECT_EQ(seen.back().safeAreaInsets.bottom, 10);
}

} // namespace

TEST(LazyVStack, RowsMeasuredFromWrongTextMeasurementsAreMeasuredAgainEvenWhereTheyNoLongerShow) {
    const testsupport::UnsettledTextEngineScope unsettled(1, 2);
    {
        TestHost t(ScrollView(LazyVStack({.alignment = HorizontalAlignment::leading, .spacing = 0},
                                         ForEach(range(100),
                                                 [](int i) {
                                                     return Text::verbatim("row " + std::to_string(i))
                                                         .accessibilityIdentifier("row" + std::to_string(i));
                                                 }))),
                   {300, 200});
        // The first rows measured twice as high; then they scroll out of sight.
        t.scroll({150, 100}, 0, -400);
        EXPECT_TRUE(settleTextMeasurements());
        t.flush();
        const double rowHeight = 13 * 1.2;
        const Element* scroller =
            t.find([](const Element& e) { return e.findData<ScrollState>() != nullptr; });
        ASSERT_NE(scroller, nullptr);
        // Measured and estimated alike from rows of the right height, those out of sight too.
        EXPECT_NEAR(scroller->findData<ScrollState>()->contentSize.height, 100 * rowHeight, 1e-9);
        t.scroll({150, 100}, 0, 100000);
        EXPECT_NEAR(t.frame(t.findIdentifier("row1")).minY(), rowHeight, 1e-9);
    }
}
