// The grid picker: its grid of rows and placeholders, the corner radii of every cell, choosing
// by click, elements that cannot be chosen, outside changes of the selection and the tint.
#include "platform/views/controls/Button.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/controls/TrellisPicker.h"
#include "trellis/foundation/ColorSupport.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Radii = ui::RectangleCornerRadii;
using Behavior = TrellisPickerRoundedCornerBehavior;

// Outer radius 12 and button radius 2; top and bottom choose whether the grid's top and bottom
// corners get the outer rounding.
TrellisPickerParts::Settings settings(Behavior top, Behavior bottom) {
    TrellisPickerParts::Settings s;
    s.cornerRadii = Radii::all(12);
    s.buttonCornerRadii = Radii::all(2);
    s.topCorner = top;
    s.bottomCorner = bottom;
    return s;
}

// With padding 4, an outer corner gets 12 − 4 = 8 and every other corner keeps the button radius
// of 2. A corner counts as outer only on the grid's first or last row and first or last column,
// and only when that edge's behaviour is always.
TEST(TrellisPickerCorners, OnlyTheGridsOuterCornersTakeTheOuterRadiusLessThePadding) {
    const auto always = settings(Behavior::always, Behavior::always);
    const auto topOnly = settings(Behavior::always, Behavior::never);
    const auto never = settings(Behavior::never, Behavior::never);
    struct Case {
        const char* what;
        int r, c, rows, columns;
        TrellisPickerParts::Settings s;
        Radii expected; // top leading, bottom leading, bottom trailing, top trailing
    };
    const std::vector<Case> cases{
        {"single cell, both always", 0, 0, 1, 1, always, Radii::all(8)},
        {"first of one row, top only", 0, 0, 1, 3, topOnly, Radii(8, 2, 2, 2)},
        {"last of one row, top only", 0, 2, 1, 3, topOnly, Radii(2, 2, 2, 8)},
        {"middle of one row", 0, 1, 1, 3, always, Radii::all(2)},
        {"first of one row, both", 0, 0, 1, 3, always, Radii(8, 8, 2, 2)},
        {"never", 0, 0, 1, 1, never, Radii::all(2)},
        {"grid top trailing", 0, 2, 3, 3, always, Radii(2, 2, 2, 8)},
        {"grid bottom leading", 2, 0, 3, 3, always, Radii(2, 8, 2, 2)},
        {"grid bottom trailing placeholder", 2, 2, 3, 3, always, Radii(2, 2, 8, 2)},
        {"grid inner cell", 1, 1, 3, 3, always, Radii::all(2)},
        {"grid left edge, middle row", 1, 0, 3, 3, always, Radii::all(2)},
    };
    // Every case uses a padding of 4, and the case's text is printed with any mismatch.
    for (const auto& c : cases)
        EXPECT_EQ(TrellisPickerParts::cellRadii(c.r, c.c, c.rows, c.columns, 4, c.s), c.expected) << c.what;
    // The padding is not clamped: a radius below it goes negative, as given.
    EXPECT_EQ(TrellisPickerParts::cellRadii(0, 0, 1, 1, 20, always).topLeading, -8);
}

// Seven elements in three columns give rows of 3, 3 and 1, so the last row holds only 7.
TEST(TrellisPickerGrid, ElementsAreCutIntoRowsOfTheColumnCount) {
    const auto selection = ui::Binding<int>::constant(1);
    auto label = [](const int& v) { return ui::View(ui::Text::verbatim(std::to_string(v))); };
    const TrellisPicker<int> seven({1, 2, 3, 4, 5, 6, 7}, selection, 3, 0, label);
    EXPECT_EQ(seven.rows(), 3);
    EXPECT_EQ(seven.elements2D().back(), std::vector<int>{7});
    // Given no column count, the picker puts every element in one row: three elements give one row
    // of three columns.
    const TrellisPicker<int> oneRow({1, 2, 3}, selection, 0, label);
    EXPECT_EQ(oneRow.rows(), 1);
    EXPECT_EQ(oneRow.columns(), 3);
}

// ---- a picker over a caller's state ----------------------------------------------------------

struct Choice final : TrellisSelectionData {
    int value = 0;
    bool enabled = true;
    Choice(int v, bool e = true) : value(v), enabled(e) {}
    // The picker consults this to decide whether a cell can be chosen; a disabled Choice stays in
    // the grid but ignores clicks.
    bool isSelectable() const override { return enabled; }
    // Equality looks only at value, so Choice(3) set from outside matches the third element
    // whatever its enabled flag, and Choice(42) matches none.
    bool operator==(const Choice& o) const { return value == o.value; }
};

struct Probe {
    // A constant placeholder until the first body run of Caller replaces it with the live state
    // binding.
    ui::Binding<Choice> selection{ui::Binding<Choice>::constant(Choice(0))};
};

class Caller final : public ui::Component<Caller> {
  public:
    std::shared_ptr<Probe> probe;
    std::vector<Choice> elements;
    int columns = 3;
    ui::View body(ui::Context& cx) const {
        // The selection starts at the first element, so c1 is highlighted before any click.
        auto selection = cx.state<Choice>("selection", elements.front());
        // Republished on every body run, so the probe always holds the binding of the current
        // state.
        probe->selection = selection.binding();
        return ui::VStack({.spacing = 0}, {TrellisPicker<Choice>(elements, selection.binding(), columns, 4,
                                                                 [](const Choice& c) {
                                                                     return ui::View(ui::Text::verbatim(
                                                                         "c" + std::to_string(c.value)));
                                                                 })
                                               .frame(300, std::nullopt),
                                           ui::Spacer()});
    }
};

struct Harness {
    std::shared_ptr<Probe> probe = std::make_shared<Probe>();
    ui::TestHost t;
    Harness(std::vector<Choice> elements, int columns)
        : t(Caller{.probe = probe, .elements = elements, .columns = columns}, {300, 400}) {
        t.flush();
    }
    // Clicks the cell's text, then advances half a second so the selection change is processed
    // before the test reads the binding.
    void clickCell(int value) {
        t.click(t.findText("c" + std::to_string(value)));
        t.advance(0.5);
    }
    ui::Element* picker() { return t.findType<TrellisPicker<Choice>>(); }
};

// Elements with values 1 to n, all selectable.
std::vector<Choice> choices(int n) {
    std::vector<Choice> result;
    for (int i = 1; i <= n; ++i)
        result.emplace_back(i);
    return result;
}

TEST(TrellisPicker, ARowOfCellsIsAtLeast34HighAndAGridAtLeast150) {
    // The cells stretch, so the picker takes the height it is offered down to its minimum.
    Harness row(choices(3), 3);
    // Offered zero height, the picker returns its minimum of 34; offered 80, it takes all 80.
    EXPECT_EQ(row.picker()->sizeThatFits({300, 0}).height, 34);
    EXPECT_EQ(row.picker()->sizeThatFits({300, 80}).height, 80);
    EXPECT_EQ(row.t.findAllOfType(typeid(ui::Button)).size(), 3u);
    Harness grid(choices(7), 3);
    EXPECT_EQ(grid.picker()->sizeThatFits({300, 0}).height, 150);
    // Seven elements in three columns: seven buttons and two placeholders in the last row.
    EXPECT_EQ(grid.t.findAllOfType(typeid(ui::Button)).size(), 7u);
    const ui::Rect seventh = grid.t.frame(grid.t.findText("c7"));
    // Each of the three columns is 300 / 3 = 100 points wide, so c7 ending before x = 100 puts it
    // in the first column.
    EXPECT_LT(seventh.maxX(), 100); // the first column of the last row
}

TEST(TrellisPicker, AClickChoosesTheElementAndWritesTheBinding) {
    Harness h(choices(4), 4);
    h.clickCell(3);
    EXPECT_EQ(h.probe->selection.get().value, 3);
    h.clickCell(1);
    EXPECT_EQ(h.probe->selection.get().value, 1);
}

TEST(TrellisPicker, AnElementThatCannotBeChosenIsFadedAndIgnoresClicks) {
    std::vector<Choice> elements = choices(3);
    elements[1].enabled = false;
    Harness h(elements, 3);
    h.clickCell(2);
    // The click on c2 is ignored, so the selection stays at the initial c1.
    EXPECT_EQ(h.probe->selection.get().value, 1);
    // The disabled cell's button sits inside a half-opacity layer.
    bool faded = false;
    // The second button is c2; its parent's commands are searched for a layer pushed at half
    // opacity.
    for (const auto& c : h.t.commandsOf(h.t.findAllOfType(typeid(ui::Button)).at(1)->parent()))
        if (const auto* layer = std::get_if<ui::dl::PushLayer>(&c); layer && layer->opacity == 0.5)
            faded = true;
    EXPECT_TRUE(faded);
}

TEST(TrellisPicker, AnOutsideChangeMovesTheHighlightAndASelectionMatchingNothingShowsNone) {
    Harness h(choices(3), 3);
    // A stroke 1.5 points wide is how the highlighted cell is told apart in the display list.
    auto strokedCells = [&] {
        int n = 0;
        for (const auto& c : h.t.displayList().commands)
            if (const auto* s = std::get_if<ui::dl::StrokePath>(&c); s && s->style.lineWidth == 1.5)
                ++n;
        return n;
    };
    // Advancing one second lets the highlight settle; at first only c1 is stroked.
    h.t.advance(1);
    EXPECT_EQ(strokedCells(), 1);
    h.probe->selection.set(Choice(3));
    h.t.advance(1);
    const ui::Element* third = h.t.findAllOfType(typeid(ui::Button)).at(2);
    bool thirdStroked = false;
    for (const auto& c : h.t.commandsOf(third))
        if (const auto* s = std::get_if<ui::dl::StrokePath>(&c); s && s->style.lineWidth == 1.5)
            thirdStroked = true;
    EXPECT_TRUE(thirdStroked);
    // 42 equals no element, so no cell should be stroked.
    h.probe->selection.set(Choice(42));
    h.t.advance(1);
    EXPECT_EQ(strokedCells(), 0);
}

TEST(TrellisPicker, TheTintTurnsToTheDisabledColourWhileTheWindowIsInactive) {
    Harness h(choices(2), 2);
    // Marks the host as inactive; flush rebuilds so the button's environment picks up the changed
    // tint.
    h.t.host().setAppearsActive(false);
    h.t.flush();
    EXPECT_EQ(h.t.findAllOfType(typeid(ui::Button)).at(0)->environment()[Key_trellisTintColor],
              disabledControlText());
}

TEST(TrellisPicker, NoElementsDrawNothing) {
    const auto selection = ui::Binding<int>::constant(0);
    ui::TestHost t(
        TrellisPicker<int>({}, selection, 3, 0, [](const int&) { return ui::View(ui::Text::verbatim("x")); }),
        {200, 200});
    // An empty element list produces no draw commands at all, not even placeholders.
    EXPECT_TRUE(t.displayList().commands.empty());
}

} // namespace
