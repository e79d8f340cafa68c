// The divided stacks: dividers between children only, whatever the content is made of; the
// section rows' paddings by position; a row giving up its inner padding.
#include "tests/trellis/ContainerTestSupport.h"

#include "platform/views/core/Group.h"
#include "platform/views/layout/Stack.h"
#include "trellis/containers/DividedVStack.h"
#include "trellis/containers/TrellisDividedStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using containertest::block;
using containertest::dividerFrames;
using ui::Rect;
using ui::View;

namespace {

/// A 40 by 30 block named `name`, sized the same in either stacking direction.
View cell(const std::string& name) {
    // Builds stacks from a shared set of content shapes (empty, single, grouped, for-each,
    // conditional and mixed) and checks that every stack kind puts exactly one one-point divider
    // in each gap between visible neighbours, and none for fewer than two cells or when dividers
    // are off. insetsOf measures a row's content against the row's own frame, and the padding
    // tests compare those distances by the row's position. PaddingProbe feeds a preference from
    // inside a row's content through a static binding, so a test can change it step by step and
    // watch that row's padding follow.
    return block(name, 40, 30);
}

struct ContentCase {
    std::string name;
    std::function<View()> content;
    // Identifiers expected on screen in stacking order; views in a false If branch are left out
    // since they never appear.
    std::vector<std::string> cells; // in order
};

const std::vector<ContentCase>& contentCases() {
    // Static, so the non-capturing ForEach closures below can refer to it and it outlives every
    // host.
    static const std::vector<std::string> letters{"a", "b", "c"};
    static const std::vector<ContentCase> cases{
        {"empty", [] { return ui::EmptyView(); }, {}},
        {"one", [] { return cell("a"); }, {"a"}},
        {"three",
         [] {
             return ui::Group({cell("a"), cell("b"), cell("c")});
         },
         {"a", "b", "c"}},
        {"for-each",
         [] { return ui::ForEach(letters, [](const std::string& l) { return cell(l); }); },
         {"a", "b", "c"}},
        {"conditional",
         [] {
             // If(false, x) shows nothing and If(true, b, y) shows b, so two cells remain and no
             // divider may stand for the hidden views.
             return ui::Group({cell("a"), ui::If(false, cell("x")), ui::If(true, cell("b"), cell("y"))});
         },
         {"a", "b"}},
        {"static then for-each, last one hidden",
         [] {
             // The static cell and the for-each cells are divided alike, giving three dividers,
             // and the trailing hidden If must add none after c.
             return ui::Group({cell("z"), ui::ForEach(letters, [](const std::string& l) { return cell(l); }),
                               ui::If(false, cell("w"))});
         },
         {"z", "a", "b", "c"}},
    };
    return cases;
}

struct StackKind {
    std::string name;
    // Wraps a content builder in the stack under test.
    std::function<View(std::function<View()>)> make;
    ui::Axis axis;
    // False only for the DividedVStack built with false as its second argument.
    bool drawsDividers;
};

TEST(DividedStacks, DrawOneDividerBetweenEachTwoNeighboursAndNoneElsewhere) {
    const std::vector<StackKind> kinds{
        {"section rows", [](auto c) { return View(DividedVStack(true, true, c)); }, ui::Axis::vertical, true},
        {"unmasked rows", [](auto c) { return View(DividedVStack(false, true, c)); }, ui::Axis::vertical,
         true},
        {"rows without dividers", [](auto c) { return View(DividedVStack(true, false, c)); },
         ui::Axis::vertical, false},
        {"vertical",
         [](auto c) { return View(TrellisDividedStack(TrellisDividedStackOrientation::vertical, c)); },
         ui::Axis::vertical, true},
        {"horizontal",
         [](auto c) { return View(TrellisDividedStack(TrellisDividedStackOrientation::horizontal, c)); },
         ui::Axis::horizontal, true},
    };
    for (const StackKind& kind : kinds)
        for (const ContentCase& content : contentCases()) {
            SCOPED_TRACE(kind.name + ", " + content.name);
            ui::TestHost t(kind.make(content.content), {400, 300});
            // Frames are collected in the order of content.cells, which is also the order the
            // dividers are compared in.
            std::vector<Rect> cells;
            for (const std::string& name : content.cells) {
                const ui::Element* element = t.findIdentifier(name);
                ASSERT_NE(element, nullptr) << name;
                cells.push_back(t.frame(element));
            }
            const std::vector<Rect> dividers = dividerFrames(t);
            // With dividers off, or with zero or one cell, there must be no divider at all.
            if (!kind.drawsDividers || cells.size() < 2) {
                EXPECT_TRUE(dividers.empty());
                continue;
            }
            // n cells need n - 1 dividers: three cells, two dividers.
            ASSERT_EQ(dividers.size(), cells.size() - 1);
            for (std::size_t i = 0; i < dividers.size(); ++i) {
                if (kind.axis == ui::Axis::vertical) {
                    // Divider i must lie wholly in the gap between cell i and cell i + 1 along the
                    // stacking axis, and be one point thick across it.
                    EXPECT_GE(dividers[i].minY(), cells[i].maxY());
                    EXPECT_LE(dividers[i].maxY(), cells[i + 1].minY());
                    EXPECT_EQ(dividers[i].height(), 1);
                } else {
                    EXPECT_GE(dividers[i].minX(), cells[i].maxX());
                    EXPECT_LE(dividers[i].maxX(), cells[i + 1].minX());
                    EXPECT_EQ(dividers[i].width(), 1);
                }
            }
        }
}

/// How far a row's content sits inside the row, on each side.
struct Insets {
    // Distances from the row's edges in to the content's edges, not positions.
    ui::CGFloat top, leading, bottom, trailing;
    friend bool operator==(const Insets&, const Insets&) = default;
};

Insets insetsOf(const ui::TestHost& t, const std::string& name, std::size_t rowIndex) {
    // Rows are indexed in the order the host returns them, which rowIndex takes as the stacking
    // order.
    const auto rows = t.findAllOfType(typeid(DividedVStackChildView));
    const Rect outer = rows.at(rowIndex)->frame();
    const Rect inner = t.frame(t.findIdentifier(name));
    // Example: a row spanning x 0...300, y 0...40 holding content at x 5...295, y 5...36 gives {5,
    // 5, 4, 5}.
    return {inner.minY() - outer.minY(), inner.minX() - outer.minX(), outer.maxY() - inner.maxY(),
            outer.maxX() - inner.maxX()};
}

// Google Test finds this by argument-dependent lookup and uses it to print Insets in failure
// messages.
void PrintTo(const Insets& i, std::ostream* os) {
    *os << "{" << i.top << ", " << i.leading << ", " << i.bottom << ", " << i.trailing << "}";
}

TEST(DividedVStack, MaskedRowsArePaddedByTheirPlaceAndUnmaskedOnesNotAtAll) {
    struct Case {
        std::string name;
        bool isMasked;
        std::vector<std::string> rows;
        std::vector<Insets> insets;
    };
    // Masked rows get 5 points on the stack's outer edges and 4 on edges facing another row, with
    // 5 at the sides; a single row is both first and last, so it gets 5 all round, and unmasked
    // rows get none.
    const std::vector<Case> cases{
        {"one masked row is first and last", true, {"a"}, {{5, 5, 5, 5}}},
        {"three masked rows", true, {"a", "b", "c"}, {{5, 5, 4, 5}, {4, 5, 4, 5}, {4, 5, 5, 5}}},
        {"unmasked rows", false, {"a", "b"}, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::TestHost t(DividedVStack(c.isMasked, true,
                                     [&] {
                                         ui::ViewList rows;
                                         for (const auto& name : c.rows)
                                             rows.push_back(containertest::row(name));
                                         return ui::Group(rows);
                                     }),
                       {300, 400});
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(insetsOf(t, c.rows[i], i), c.insets[i]) << c.rows[i];
    }
}

/// Three rows; the middle one reports the preference through `report` (none: it reports nothing).
class PaddingProbe final : public ui::Component<PaddingProbe> {
  public:
    // Constant until the first body run; each run rebinds it to the state, so set() from a test
    // re-renders the probe with new reports.
    static inline ui::Binding<std::vector<std::optional<bool>>> reports =
        ui::Binding<std::vector<std::optional<bool>>>::constant({});
    ui::View body(ui::Context& cx) const {
        auto state = cx.state<std::vector<std::optional<bool>>>("reports", {});
        reports = state.binding();
        const std::vector<std::optional<bool>> values = state.get();
        return DividedVStack(true, true, [values] {
            ui::ViewList parts;
            for (const auto& value : values)
                parts.push_back(ui::View(ui::Color::clear())
                                    .frame(std::nullopt, 5)
                                    .preference(DisableDividedStackInnerPaddingKey, value));
            // The middle row's content is a VStack tagged b-content, so its insets cover the whole
            // content, reporting views included.
            return ui::Group({containertest::row("a"),
                              ui::VStack({.spacing = 0}, {containertest::row("b", 20), ui::Group(parts)})
                                  .accessibilityIdentifier("b-content"),
                              containertest::row("c")});
        });
    }
};

TEST(DividedVStack, ARowWhoseContentAsksForNoInnerPaddingLosesItUntilItStopsAsking) {
    ui::TestHost t(PaddingProbe(), {300, 400});
    // Giving up the inner padding removes top and bottom entirely and leaves 1 point at each side.
    const Insets normal{4, 5, 4, 5}, withoutPadding{0, 1, 0, 1};
    // An empty list sends no report at all, and a nullopt report sets nothing, so a true after it
    // still takes effect.
    const std::vector<std::pair<std::vector<std::optional<bool>>, Insets>> steps{
        {{true}, withoutPadding},
        {{false}, normal},
        {{true}, withoutPadding},
        {{}, normal}, // withdrawn
        {{std::nullopt, true}, withoutPadding},
        {{false, true}, normal}, // the first value set in view order wins
    };
    // All steps run on one host, so each also checks that the row gets its normal padding back
    // once the report turns false or goes away.
    for (const auto& [reports, expected] : steps) {
        PaddingProbe::reports.set(reports);
        t.flush();
        EXPECT_EQ(insetsOf(t, "b-content", 1), expected) << reports.size() << " reports";
        // Rows a and c keep their first-row and last-row paddings whatever b reports.
        EXPECT_EQ(insetsOf(t, "a", 0), (Insets{5, 5, 4, 5})) << "the other rows keep theirs";
        EXPECT_EQ(insetsOf(t, "c", 2), (Insets{4, 5, 5, 5}));
    }
}

} // namespace
