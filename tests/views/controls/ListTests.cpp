#include "tests/views/ViewTestSupport.h"

#include "platform/views/controls/List.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/layout/ScrollView.h"

#include <gtest/gtest.h>

using namespace ui;
using namespace viewtest;

namespace {

// ---- moveElements ------------------------------------------------------------------------------

struct MoveCase {
    IndexSet from;
    int to;
    std::vector<int> expected;
};

TEST(MoveElements, MovesTheOffsetsBeforeTheElementThatWasAtTheDestination) {
    const std::vector<MoveCase> cases{
        {{0}, 3, {1, 2, 0, 3, 4}},        // down: lands before the old element 3
        {{0}, 5, {1, 2, 3, 4, 0}},        // to the end
        {{4}, 0, {4, 0, 1, 2, 3}},        // up to the start
        {{3}, 1, {0, 3, 1, 2, 4}},        // up
        {{1, 3}, 0, {1, 3, 0, 2, 4}},     // several keep their order
        {{0, 4}, 2, {1, 0, 4, 2, 3}},     // from both sides of the destination
        {{2}, 2, {0, 1, 2, 3, 4}},        // onto itself
        {{2}, 3, {0, 1, 2, 3, 4}},        // just below itself
        {{}, 2, {0, 1, 2, 3, 4}},         // nothing to move
        {{1, 9, -3}, 0, {1, 0, 2, 3, 4}}, // offsets out of range are left out
        {{0}, 99, {1, 2, 3, 4, 0}},       // destination past the end: the end
        {{4}, -5, {4, 0, 1, 2, 3}},       // destination before the start: the start
    };
    for (const auto& c : cases) {
        std::vector<int> v{0, 1, 2, 3, 4};
        moveElements(v, c.from, c.to);
        EXPECT_EQ(v, c.expected) << "to " << c.to;
    }
}

// ---- a list over state -------------------------------------------------------------------------

/// What a test reads and writes of the fixture's state.
struct Probe {
    Binding<std::vector<std::string>> items;
    Binding<HashSet<std::string>> selection;
    std::vector<std::pair<IndexSet, int>> moves;
};

/// A list of names, 20 points high each (28 with the default insets), with multiple selection
/// and moves. Names starting with "-" cannot be selected.
class Fixture final : public Component<Fixture> {
  public:
    std::shared_ptr<Probe> probe;
    std::vector<std::string> initial;
    bool movable = true;

    View body(Context& cx) const {
        auto items = cx.state<std::vector<std::string>>("items", initial);
        auto selection = cx.state<HashSet<std::string>>("selection", {});
        probe->items = items.binding();
        probe->selection = selection.binding();
        View rows = ForEach(items.get(), [](const std::string& name) {
            return selectionDisabled(Label(name).frame(std::nullopt, 20), name.starts_with("-"));
        });
        if (movable) {
            auto p = probe;
            rows = onMove(rows, [items, p](const IndexSet& from, int to) {
                p->moves.emplace_back(from, to);
                items.update([&](std::vector<std::string>& v) { moveElements(v, from, to); });
            });
        }
        return List(selection.binding(), rows);
    }
};

struct ListHarness {
    std::shared_ptr<Probe> probe = std::make_shared<Probe>();
    TestHost t;
    explicit ListHarness(std::vector<std::string> names, bool movable = true, Size size = {300, 400})
        : t(Fixture{.probe = probe, .initial = std::move(names), .movable = movable}, size) {
        t.flush();
    }
    Element* list() const {
        return t.find([](const Element& e) { return isListElement(e); });
    }
    std::vector<Element*> rows() const { return listRows(*list()); }
    Point centerOf(int row) const {
        const Rect f = rows().at(static_cast<std::size_t>(row))->frame();
        return {f.midX(), f.midY()};
    }
    void click(int row, ModifierFlags modifiers = {}) { t.click(centerOf(row), 1, modifiers); }
    std::set<std::string> selected() const {
        const auto s = probe->selection.get();
        return {s.begin(), s.end()};
    }
};

TEST(List, StacksTheRowsAtTheirHeightInsideTheDefaultInsetsAndTakesTheProposedSize) {
    ListHarness h({"a", "b", "c"});
    ASSERT_NE(h.list(), nullptr);
    EXPECT_EQ(h.t.frame(h.list()), Rect(0, 0, 300, 400));
    const auto rows = h.rows();
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows[static_cast<std::size_t>(i)]->frame(), Rect(0, 28.0 * i, 300, 28));
    // The label sits inside the cell spacing and the leading inset, below the top inset.
    const Rect label = h.t.frame(h.t.findText("b"));
    EXPECT_EQ(label.minX(), listCellHorizontalSpacing + defaultListRowInsets.leading);
    EXPECT_EQ(label.minY(), 28 + defaultListRowInsets.top + (20 - label.height()) / 2);
    EXPECT_EQ(listRowValue(*rows[1]), AnyHashable(std::string("b")));
}

TEST(List, WithoutAProposedHeightIsAsHighAsItsRows) {
    auto probe = std::make_shared<Probe>();
    TestHost t(
        VStack({List(ForEach(std::vector<int>{1, 2}, [](int) { return Box().frame(std::nullopt, 10); }))
                    .fixedSize(false, true),
                Box()}),
        {200, 300});
    const Element* list = t.find([](const Element& e) { return isListElement(e); });
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(t.frame(list).height(), 2 * (10 + defaultListRowInsets.vertical()));
}

struct ClickStep {
    int row; // -1: below the rows
    ModifierFlags modifiers;
    std::set<std::string> expected;
};

TEST(List, ClicksSelectAsThePlatformDoes) {
    const ModifierFlags cmd = ModifierFlags::command(), shift = ModifierFlags::shift();
    const std::vector<ClickStep> steps{
        {1, {}, {"b"}},                    // a click selects the row alone
        {3, {}, {"d"}},                    // another click replaces it
        {1, cmd, {"b", "d"}},              // Command adds
        {3, cmd, {"b"}},                   // Command removes
        {4, shift, {"b", "d", "e"}},       // Shift: from the last click (the Command one) to here ...
        {0, shift, {"a", "b", "-c", "d"}}, // ... again from the same anchor, over the row that
        {2, {}, {"a", "b", "d"}},          //     cannot be selected; clicking that row changes nothing
        {-1, {}, {}},                      // a click below the rows clears
    };
    ListHarness h({"a", "b", "-c", "d", "e"});
    for (const auto& step : steps) {
        if (step.row < 0)
            h.t.click(Point{150, 380});
        else
            h.click(step.row, step.modifiers);
        std::set<std::string> expected = step.expected;
        expected.erase("-c"); // the range skips rows that cannot be selected
        EXPECT_EQ(h.selected(), expected) << "row " << step.row;
    }
}

TEST(List, SingleSelectionHoldsOneValueAndCommandClickDeselects) {
    auto selection = std::make_shared<std::optional<int>>();
    class Single final : public Component<Single> {
      public:
        std::shared_ptr<std::optional<int>> out;
        View body(Context& cx) const {
            auto s = cx.state<std::optional<int>>("s", std::nullopt);
            *out = s.get();
            return List(s.binding(), ForEach(std::vector<int>{10, 20, 30},
                                             [](int v) { return Box().frame(std::nullopt, 20).tag(v); }));
        }
    };
    TestHost t(Single{.out = selection}, {200, 300});
    auto rowCenter = [&](int i) {
        const Rect f = listRows(*t.find([](const Element& e) { return isListElement(e); }))
                           .at(static_cast<std::size_t>(i))
                           ->frame();
        return Point{f.midX(), f.midY()};
    };
    t.click(rowCenter(1));
    t.flush();
    EXPECT_EQ(*selection, 20);
    t.click(rowCenter(2), 1, ModifierFlags::command());
    t.flush();
    EXPECT_EQ(*selection, 30);
    t.click(rowCenter(2), 1, ModifierFlags::command());
    t.flush();
    EXPECT_EQ(*selection, std::nullopt);
}

TEST(List, ArrowKeysMoveAndExtendTheSelectionPastRowsThatCannotBeSelected) {
    ListHarness h({"a", "-b", "c", "d"});
    h.click(0);
    EXPECT_TRUE(h.t.key(keycode::downArrow));
    h.t.flush();
    EXPECT_EQ(h.selected(), (std::set<std::string>{"c"}));
    h.t.key(keycode::downArrow, {}, ModifierFlags::shift());
    h.t.flush();
    EXPECT_EQ(h.selected(), (std::set<std::string>{"c", "d"}));
    h.t.key(keycode::upArrow); // from the row the selection was last extended to
    h.t.flush();
    EXPECT_EQ(h.selected(), (std::set<std::string>{"c"}));
    h.t.key(keycode::upArrow);
    h.t.flush();
    EXPECT_EQ(h.selected(), (std::set<std::string>{"a"}));
    // On AZERTY the key at A's place types q, and the key typing a sits at Q's place (12).
    EXPECT_FALSE(h.t.key(keycode::a, "q", ModifierFlags::command()));
    h.t.flush();
    EXPECT_EQ(h.selected(), (std::set<std::string>{"a"}));
    h.t.key(12, "a", ModifierFlags::command());
    h.t.flush();
    EXPECT_EQ(h.selected(), (std::set<std::string>{"a", "c", "d"}));
}

TEST(List, DraggingARowMovesItAndDrawsTheDropLineMeanwhile) {
    ListHarness h({"a", "b", "c", "d"});
    const Point from = h.centerOf(0);
    const Rect third = h.rows()[2]->frame();
    h.t.mouseDown(from);
    h.t.mouseDrag({from.x, from.y + 10});
    h.t.mouseDrag({from.x, third.maxY() - 2}); // below the middle of "c": before "d"
    h.t.flush();
    // The drop line: a two-point bar in the tint at the top edge of "d".
    bool lineAtD = false;
    for (const auto& command : h.t.commandsOf(h.list()))
        if (const auto* fill = std::get_if<dl::FillPath>(&command))
            if (fill->path.boundingRect().minY() == third.maxY() - 1 &&
                fill->path.boundingRect().height() == 2)
                lineAtD = true;
    EXPECT_TRUE(lineAtD);
    h.t.mouseUp({from.x, third.maxY() - 2});
    h.t.flush();
    ASSERT_EQ(h.probe->moves.size(), 1u);
    EXPECT_EQ(h.probe->moves[0], (std::pair<IndexSet, int>{{0}, 3}));
    EXPECT_EQ(h.probe->items.get(), (std::vector<std::string>{"b", "c", "a", "d"}));
    // The press selected the row; its identity (and value) went along with it.
    EXPECT_EQ(h.selected(), (std::set<std::string>{"a"}));
    EXPECT_EQ(listRowValue(*h.rows()[2]), AnyHashable(std::string("a")));
}

TEST(List, DraggingASelectedRowMovesTheWholeSelectionAndADropInPlaceCallsNothing) {
    ListHarness h({"a", "b", "c", "d", "e"});
    h.click(1);
    h.click(2, ModifierFlags::command());
    // Dropped between "b" and "c" (inside the dragged run): no move, selection kept.
    h.t.drag(h.centerOf(1), {h.centerOf(2).x, h.rows()[2]->frame().minY() + 2});
    EXPECT_TRUE(h.probe->moves.empty());
    EXPECT_EQ(h.selected(), (std::set<std::string>{"b", "c"}));
    // Dropped at the end: both go, in order.
    h.t.drag(h.centerOf(2), {h.centerOf(4).x, h.rows()[4]->frame().maxY() - 1});
    ASSERT_EQ(h.probe->moves.size(), 1u);
    EXPECT_EQ(h.probe->moves[0], (std::pair<IndexSet, int>{{1, 2}, 5}));
    EXPECT_EQ(h.probe->items.get(), (std::vector<std::string>{"a", "d", "e", "b", "c"}));
    // A plain click on a selected row, without a drag, selects it alone when released.
    h.click(3);
    EXPECT_EQ(h.selected(), (std::set<std::string>{"b"}));
}

TEST(List, RowsWithoutAMoveActionDoNotDrag) {
    ListHarness h({"a", "b", "c"}, /*movable=*/false);
    h.t.drag(h.centerOf(0), h.centerOf(2));
    EXPECT_EQ(h.probe->items.get(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(h.selected(), (std::set<std::string>{"a"}));
}

TEST(List, ScrollsItsRowsUnlessScrollingIsDisabled) {
    std::vector<std::string> many;
    for (int i = 0; i < 30; ++i)
        many.push_back("row" + std::to_string(i));
    ListHarness h(many, true, {300, 200});
    h.t.scroll({150, 100}, 0, -50);
    EXPECT_EQ(listScrollOffset(*h.list()), 50);
    EXPECT_EQ(h.rows()[0]->frame().minY(), -50);

    auto probe = std::make_shared<Probe>();
    TestHost fixed(scrollDisabled(Fixture{.probe = probe, .initial = many}), {300, 200});
    Element* list = fixed.find([](const Element& e) { return isListElement(e); });
    fixed.scroll({150, 100}, 0, -50);
    EXPECT_EQ(listScrollOffset(*list), 0);
}

TEST(List, RowsKeepTheirSeparatorsInsetsAndBackgroundsAsSet) {
    const RGBA red{1, 0, 0, 1};
    TestHost t(
        List(Group({
            listRowInsets(Box().frame(std::nullopt, 10), EdgeInsets{}),
            listRowSeparator(listRowBackground(Box().frame(std::nullopt, 10), Box(red)), Visibility::hidden),
            Box().frame(std::nullopt, 10),
        })),
        {200, 100});
    Element* list = t.find([](const Element& e) { return isListElement(e); });
    const auto rows = listRows(*list);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->frame().height(), 10); // no insets
    EXPECT_EQ(rows[1]->frame().height(), 18);
    // Separators: below the first row only (the second hides its edges, so none above or below it).
    auto separators = [&](const Element* row) {
        int n = 0;
        for (const auto& command : t.commandsOf(row))
            if (const auto* fill = std::get_if<dl::FillPath>(&command))
                if (fill->path.boundingRect().height() == 1 &&
                    fill->path.boundingRect().minY() == row->frame().maxY() - 0.5)
                    ++n;
        return n;
    };
    EXPECT_EQ(separators(rows[0]), 0); // the second row hides its top separator
    EXPECT_EQ(separators(rows[1]), 0);
    EXPECT_EQ(separators(rows[2]), 0); // the last row has none
    // The background covers the whole row, cell spacing included.
    bool redRow = false;
    for (const auto& command : t.commandsOf(rows[1]))
        if (const auto* fill = std::get_if<dl::FillPath>(&command))
            if (fill->paint == Paint(red) && fill->path.boundingRect() == rows[1]->frame())
                redRow = true;
    EXPECT_TRUE(redRow);
}

class RecordingBacking final : public ListBacking {
  public:
    bool highlight = true;
    ListBackingState last;
    int updates = 0;
    void update(Element&, const ListBackingState& state) override {
        last = state;
        ++updates;
    }
    bool drawsSelectionHighlight() const override { return highlight; }
};

TEST(List, TellsItsBackingWhatItShowsAndDrawsTheHighlightOnlyWhenTheBackingAsks) {
    std::shared_ptr<RecordingBacking> backing;
    setListBackingMaker([&](Element&) { return backing = std::make_shared<RecordingBacking>(); });
    {
        ListHarness h({"a", "b"});
        ASSERT_NE(backing, nullptr);
        EXPECT_EQ(listBackingOf(*h.list()), backing.get());
        EXPECT_EQ(backing->last.numberOfRows, 2);
        EXPECT_TRUE(backing->last.allowsMultipleSelection);
        EXPECT_EQ(backing->last.frame, Rect(0, 0, 300, 400));
        h.click(0);
        const RGBA tint = tintColor(EnvironmentValues{});
        auto highlighted = [&] {
            for (const auto& command : h.t.commandsOf(h.rows()[0]))
                if (const auto* fill = std::get_if<dl::FillPath>(&command))
                    if (fill->paint == Paint(tint))
                        return true;
            return false;
        };
        EXPECT_TRUE(highlighted());
        backing->highlight = false;
        h.t.host().setNeedsUpdate();
        h.t.flush();
        EXPECT_FALSE(highlighted());
    }
    setListBackingMaker(nullptr);
}

} // namespace
