// The kit's list: its height arithmetic and modes, selection by click, Escape and the
// clicked-outside signal, pruning, elements that cannot be selected, reordering by drag, and
// the Escape monitor's life; the table behind the list in a window, and when a window appears
// active to the list.
#include "tests/trellis/ComposeTestSupport.h"
#include "tests/trellis/PopoverTestSupport.h"

#include "platform/appkit/events/Event.h"
#include "platform/appkit/events/EventMonitors.h"
#include "platform/appkit/views/TableView.h"
#include "platform/views/controls/List.h"
#include "platform/views/core/ControlActiveState.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/controls/TrellisList.h"
#include "trellis/foundation/ColorSupport.h"
#include "trellis/foundation/EventMonitorManager.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Behavior = TrellisListRoundedCornerBehavior;

/// An element that may keep itself out of selection.
struct Plan final : TrellisSelectionData {
    // Only the name takes part in equality and hashing. So Plan("a") matches a row's value and
    // Plan("-b", false) matches the array's element, whatever their availability.
    std::string name;
    bool available = true;
    Plan(std::string n, bool a = true) : name(std::move(n)), available(a) {}
    bool isSelectable() const override { return available; }
    bool operator==(const Plan& o) const { return name == o.name; }
};

} // namespace

// The hash uses only the name, which keeps it in step with operator== for the HashSet selection.
template <> struct std::hash<Plan> {
    std::size_t operator()(const Plan& p) const noexcept { return std::hash<std::string>{}(p.name); }
};

namespace {

// Each row counts 50, and an empty array still counts one row for its empty view. The list is
// fixed while the content height is at most fixedHeight, so 4 rows at exactly 200 are fixed and 5
// at 250 are not.
TEST(TrellisListSettings, HeightModesFollowTheLimitAndTheCount) {
    TrellisListParts::Settings s;
    s.fixedHeight = 200;
    struct Case {
        std::size_t count;
        double height;
        bool fixed;
    };
    for (const Case& c : {Case{0, 50, true}, Case{1, 50, true}, Case{2, 100, true}, Case{3, 150, true},
                          Case{4, 200, true}, Case{5, 250, false}}) {
        EXPECT_EQ(s.contentHeight(c.count), c.height) << c.count;
        EXPECT_EQ(s.hasFixedHeight(c.count), c.fixed) << c.count;
    }
    // Insets read top, leading, bottom, trailing; only the 10 above and 5 below add height, so 3
    // rows give 150 + 15 = 165.
    s.contentMargins = {10, 0, 5, 0};
    EXPECT_EQ(s.contentHeight(3), 165);
    EXPECT_TRUE(s.hasFixedHeight(3));
    EXPECT_FALSE(s.hasFixedHeight(4)); // 215 > 200
    s.fixedHeight.reset();             // no limit: never fixed
    EXPECT_FALSE(s.hasFixedHeight(1));
}

TEST(TrellisListSettings, CornerBehaviorsRoundByMode) {
    struct Case {
        Behavior behavior;
        bool whenFixed, whenVariable;
    };
    for (const Case& c :
         {Case{Behavior::never, false, false}, Case{Behavior::always, true, true},
          Case{Behavior::fixedHeight, true, false}, Case{Behavior::variableHeight, false, true}}) {
        // The second argument says whether the list is in fixed-height mode; fixedHeight and
        // variableHeight round only in their own mode.
        EXPECT_EQ(TrellisListParts::rounds(c.behavior, true), c.whenFixed);
        EXPECT_EQ(TrellisListParts::rounds(c.behavior, false), c.whenVariable);
    }
}

// ---- a list over a caller's state ---------------------------------------------------------------

struct Probe {
    // Every Caller build refreshes these, so the test always reaches the current state and
    // setters.
    ui::Binding<std::vector<Plan>> items;
    ui::Binding<ui::HashSet<Plan>> selection;
    std::function<void(bool)> setClickedOutside;
    std::function<void(bool)> setShown;
    std::function<void()> rebuildCaller;
};

class Caller final : public ui::Component<Caller> {
  public:
    std::shared_ptr<Probe> probe;
    std::vector<Plan> initial;
    std::function<ui::View(ui::View)> decorate = [](ui::View v) { return v; };

    ui::View body(ui::Context& cx) const {
        auto items = cx.state<std::vector<Plan>>("items", initial);
        auto selection = cx.state<ui::HashSet<Plan>>("selection", {});
        auto clickedOutside = cx.state<bool>("clickedOutside", false);
        auto shown = cx.state<bool>("shown", true);
        // This state has no other use: bumping it makes body build a new list value without
        // changing items or selection.
        auto generation = cx.state<int>("generation", 0);
        probe->items = items.binding();
        probe->selection = selection.binding();
        probe->setClickedOutside = [clickedOutside](bool v) { clickedOutside.set(v); };
        probe->setShown = [shown](bool v) { shown.set(v); };
        probe->rebuildCaller = [generation] { generation.set(generation.get() + 1); };
        const ui::View list = TrellisList<Plan, std::string>(
            items.binding(), selection.binding(), [](const Plan& p) { return p.name; },
            [](ui::Binding<Plan> plan) { return ui::View(ui::Text::verbatim(plan.get().name)); },
            [] { return ui::View(ui::Text::verbatim("Nothing here")); });
        // Hiding swaps the list for an EmptyView, removing its elements. The spacer below takes
        // the height a list without a fixed frame does not claim.
        return ui::VStack({.spacing = 0}, {shown.get() ? decorate(list) : ui::EmptyView(), ui::Spacer()})
            .environment(Key_trellisClickedOutside, clickedOutside.get());
    }
};

// A name starting with '-' makes an element that cannot be selected.
std::vector<Plan> plans(std::initializer_list<const char*> names) {
    std::vector<Plan> result;
    for (const char* n : names)
        result.emplace_back(n, n[0] != '-');
    return result;
}

appkit::Event keyDown(std::uint16_t keyCode) {
    appkit::Event::Key key;
    key.keyCode = keyCode;
    return appkit::Event::keyEvent(key);
}

struct Harness {
    std::shared_ptr<Probe> probe = std::make_shared<Probe>();
    // Members initialise in declaration order, so this count is taken before the TestHost builds
    // the list and installs anything.
    std::size_t monitorsBefore = appkit::EventMonitors::count();
    ui::TestHost t;
    Harness(std::vector<Plan> items, std::function<ui::View(ui::View)> decorate = nullptr,
            ui::Size size = {300, 600})
        : t(Caller{.probe = probe,
                   .initial = std::move(items),
                   .decorate = decorate ? decorate : [](ui::View v) { return v; }},
            size) {
        t.flush();
    }
    /// Takes the list away first, so that its monitor goes and other tests see Escape.
    ~Harness() {
        probe->setShown(false);
        t.flush();
    }
    // This finds the platform list inside TrellisList. It is null when the array is empty and only
    // the empty view is shown.
    ui::Element* list() const {
        return t.find([](const ui::Element& e) { return ui::isListElement(e); });
    }
    ui::Element* trellisList() const { return t.findType<TrellisList<Plan, std::string>>(); }
    std::vector<ui::Element*> rows() const { return ui::listRows(*list()); }
    // Clicks the centre of the row's frame and flushes, so selection changes are visible at once.
    void click(int row, ui::ModifierFlags modifiers = {}) {
        const ui::Rect f = rows().at(static_cast<std::size_t>(row))->frame();
        t.click(ui::Point{f.midX(), f.midY()}, 1, modifiers);
        t.flush();
    }
    std::set<std::string> selected() const {
        std::set<std::string> names;
        for (const Plan& p : probe->selection.get())
            names.insert(p.name);
        return names;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const Plan& p : probe->items.get())
            result.push_back(p.name);
        return result;
    }
};

// Under the 200 limit, for 1 to 4 rows, the list frame is exactly 50 per row. Scrolling inside it
// leaves the offset at 0.
TEST(TrellisList, FixedHeightModeFramesTheListToItsRowsAndTurnsScrollingOff) {
    const auto limit = [](ui::View v) { return v.modifier(trellisListFixedHeightUntil(200)); };
    for (int count = 1; count <= 4; ++count) {
        std::vector<Plan> items;
        for (int i = 0; i < count; ++i)
            items.emplace_back("p" + std::to_string(i));
        Harness h(items, limit);
        EXPECT_EQ(h.t.frame(h.trellisList()).height(), 50.0 * count) << count;
        for (ui::Element* row : h.rows())
            EXPECT_EQ(row->frame().height(), 50);
        h.t.scroll({150, 20}, 0, -40);
        EXPECT_EQ(ui::listScrollOffset(*h.list()), 0);
    }
}

// Five rows need 250, over the limit: the list is capped at 200 and scrolls, so a 30-point wheel
// moves the offset 30.
TEST(TrellisList, AboveTheLimitTheListIsAtMostTheLimitHighAndScrolls) {
    Harness h(plans({"a", "b", "c", "d", "e"}),
              [](ui::View v) { return v.modifier(trellisListFixedHeightUntil(200)); });
    EXPECT_EQ(h.t.frame(h.trellisList()).height(), 200);
    h.t.scroll({150, 100}, 0, -30);
    EXPECT_EQ(ui::listScrollOffset(*h.list()), 30);
}

TEST(TrellisList, WithoutALimitTheListTakesTheSpaceItIsGiven) {
    Harness h(plans({"a", "b"}));
    // Not fixed: no frame of its own; the stack gives it what the spacer leaves.
    EXPECT_GT(h.t.frame(h.trellisList()).height(), 100);
}

// Margins top 10, leading 6, bottom 4, trailing 3. They add a 10-high row above and one below the
// two items, giving 114 in all. Each item is inset to run from 6 to 297 across the 300-wide host.
TEST(TrellisList, ContentMarginsAddSpacerRowsAndSideSpace) {
    Harness h(plans({"a", "b"}), [](ui::View v) {
        return v.modifier(trellisContentMargins(ui::EdgeInsets{10, 6, 4, 3}))
            .modifier(trellisListFixedHeightUntil(500));
    });
    EXPECT_EQ(h.t.frame(h.trellisList()).height(), 10 + 4 + 2 * 50);
    const auto rows = h.rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]->frame().height(), 10);
    EXPECT_EQ(rows[1]->frame().minY(), 10);
    const ui::Rect item = h.t.frame(h.t.findAllOfType(typeid(TrellisListItem<Plan>)).at(0));
    EXPECT_EQ(item.minX(), 6);
    EXPECT_EQ(item.maxX(), 300 - 3);
}

// An empty array has no platform list at all. The empty view still gets one 50-point row because
// the count treats it as one row.
TEST(TrellisList, AnEmptyArrayShowsTheEmptyViewFramedToOneRowInFixedMode) {
    Harness h({}, [](ui::View v) { return v.modifier(trellisListFixedHeightUntil(200)); });
    EXPECT_EQ(h.list(), nullptr);
    ASSERT_NE(h.t.findText("Nothing here"), nullptr);
    EXPECT_EQ(h.t.frame(h.trellisList()).height(), 50);
}

// The Escape monitor exists only while something is selected. process returns a value when the
// event passes on and nothing when a monitor consumes it.
TEST(TrellisList, ClicksSelectAndEscapeClearsThroughItsOwnMonitor) {
    Harness h(plans({"a", "b", "c"}));
    EXPECT_EQ(appkit::EventMonitors::count(), h.monitorsBefore); // no selection, no monitor
    EXPECT_TRUE(appkit::EventMonitors::process(keyDown(appkit::KeyCode::escape)).has_value());

    h.click(0);
    h.click(2, ui::ModifierFlags::command());
    EXPECT_EQ(h.selected(), (std::set<std::string>{"a", "c"}));
    EXPECT_EQ(appkit::EventMonitors::count(), h.monitorsBefore + 1);
    // Other keys pass; Escape is consumed and clears.
    EXPECT_TRUE(appkit::EventMonitors::process(keyDown(appkit::KeyCode::a)).has_value());
    EXPECT_FALSE(appkit::EventMonitors::process(keyDown(appkit::KeyCode::escape)).has_value());
    h.t.flush();
    EXPECT_TRUE(h.selected().empty());
    EXPECT_EQ(appkit::EventMonitors::count(), h.monitorsBefore);
}

// Both a change to true and a change back to false clear, so the signal's value itself is not what
// clears the selection.
TEST(TrellisList, EveryChangeOfTheClickedOutsideSignalClearsTheSelection) {
    Harness h(plans({"a", "b"}));
    for (bool signal : {true, false}) {
        h.click(1);
        ASSERT_EQ(h.selected(), (std::set<std::string>{"b"}));
        h.probe->setClickedOutside(signal);
        h.t.flush();
        EXPECT_TRUE(h.selected().empty()) << signal;
    }
}

// Removing a drops it from the selection. Emptying the array clears the rest, shows the empty view
// and, with nothing selected, removes the monitor.
TEST(TrellisList, ElementsLeavingTheArrayLeaveTheSelection) {
    Harness h(plans({"a", "b", "c"}));
    h.click(0);
    h.click(1, ui::ModifierFlags::command());
    h.probe->items.set(plans({"b", "c"}));
    h.t.flush();
    EXPECT_EQ(h.selected(), (std::set<std::string>{"b"}));
    h.probe->items.set({});
    h.t.flush();
    EXPECT_TRUE(h.selected().empty());
    EXPECT_NE(h.t.findText("Nothing here"), nullptr);
    EXPECT_EQ(appkit::EventMonitors::count(), h.monitorsBefore);
}

// After 0.03 s, some translation not seen at rest lies between 1 and the 300-point width: the
// removed row is part-way out towards positive x. After 1 s the drawn translations match the
// at-rest list of a and c exactly.
TEST(TrellisList, ARemovedRowSlidesOutTowardsTheTrailingEdge) {
    // The translations a list of the remaining rows draws at rest (its platform views' places).
    auto translations = [](ui::TestHost& t) {
        std::multiset<double> found;
        for (const auto& command : t.displayList().commands)
            if (const auto* push = std::get_if<ui::dl::PushTransform>(&command))
                found.insert(push->transform.tx);
        return found;
    };
    Harness rest(plans({"a", "c"}));
    rest.t.advance(1);
    const std::multiset<double> atRest = translations(rest.t);

    Harness h(plans({"a", "b", "c"}));
    h.probe->items.set(plans({"a", "c"}));
    h.t.flush();
    h.t.advance(0.03);
    double furthest = 0;
    for (double tx : translations(h.t))
        if (!atRest.contains(tx))
            furthest = std::max(furthest, tx);
    EXPECT_GT(furthest, 1);
    EXPECT_LT(furthest, 300);
    h.t.advance(1);
    EXPECT_EQ(translations(h.t), atRest);
}

TEST(TrellisList, TheHoveredRowTellsItsContent) {
    Harness h(plans({"a", "b"}));
    const ui::Rect second = h.rows()[1]->frame();
    h.t.moveMouse({second.midX(), second.midY()});
    h.t.advance(0.5);
    EXPECT_TRUE(h.t.findText("b")->environment()[Key_trellisItemBeingHovered]);
    EXPECT_FALSE(h.t.findText("a")->environment()[Key_trellisItemBeingHovered]);
}

// Clicking the disabled row selects nothing, and the shift-click range from a to c skips it.
// Selection set directly on the binding is kept as given.
TEST(TrellisList, ElementsThatCannotBeSelectedAreDisabledAndSkippedButMayBeSetByTheCaller) {
    Harness h(plans({"a", "-b", "c"}));
    h.click(1);
    EXPECT_TRUE(h.selected().empty());
    h.click(0);
    h.click(2, ui::ModifierFlags::shift());
    EXPECT_EQ(h.selected(), (std::set<std::string>{"a", "c"}));
    // The row is disabled: its content is drawn in the secondary style.
    const ui::Element* disabled = h.t.findText("-b");
    ASSERT_NE(disabled, nullptr);
    EXPECT_FALSE(disabled->environment()[ui::env::isEnabled]);
    h.probe->selection.set({Plan("-b", false)});
    h.t.flush();
    EXPECT_EQ(h.selected(), (std::set<std::string>{"-b"}));
}

TEST(TrellisList, DraggingARowReordersTheArrayKeepingEachRowsIdentity) {
    Harness h(plans({"a", "b", "c", "d"}));
    const ui::Rect first = h.rows()[0]->frame();
    const ui::Rect third = h.rows()[2]->frame();
    // The drop point is just above the third row's bottom, which puts a after c: b, c, a, d.
    h.t.drag({first.midX(), first.midY()}, {third.midX(), third.maxY() - 5});
    h.t.advance(0.5);
    EXPECT_EQ(h.names(), (std::vector<std::string>{"b", "c", "a", "d"}));
    // The dragged row went with its element.
    EXPECT_EQ(ui::listRowValue(*h.rows()[2]), ui::AnyHashable(Plan("a")));
    EXPECT_EQ(h.t.frame(h.t.findAllOfType(typeid(TrellisListItem<Plan>)).at(2)).minY(), third.minY());
}

// Rebuilding the caller and selecting again must leave one monitor, not add a second. Hiding the
// list then removes it, so Escape passes.
TEST(TrellisList, TheMonitorGoesWithTheListEvenAfterTheCallerRebuildsIt) {
    Harness h(plans({"a", "b"}));
    h.click(0);
    ASSERT_EQ(appkit::EventMonitors::count(), h.monitorsBefore + 1);
    // The caller makes a new list value; the selection changes again under it.
    h.probe->rebuildCaller();
    h.t.flush();
    h.click(1);
    EXPECT_EQ(appkit::EventMonitors::count(), h.monitorsBefore + 1);
    h.probe->setShown(false);
    h.t.flush();
    EXPECT_EQ(appkit::EventMonitors::count(), h.monitorsBefore);
    EXPECT_TRUE(appkit::EventMonitors::process(keyDown(appkit::KeyCode::escape)).has_value());
}

TEST(TrellisList, TheMonitorGoesWhenTheWindowsViewsGoAway) {
    const std::size_t before = appkit::EventMonitors::count();
    {
        Harness h(plans({"a", "b"}));
        h.click(0);
        ASSERT_EQ(appkit::EventMonitors::count(), before + 1);
        // With the setter made a no-op, the destructor leaves the list shown. The monitor must
        // then go when the TestHost member is destroyed after ~Harness runs.
        h.probe->setShown = [](bool) {}; // leave the list on screen until the host goes
    }
    EXPECT_EQ(appkit::EventMonitors::count(), before);
    EXPECT_TRUE(appkit::EventMonitors::process(keyDown(appkit::KeyCode::escape)).has_value());
}

// While hidden, a selection installs no monitor. Showing the list installs it straight away, and
// Escape is then consumed and clears.
TEST(TrellisList, ShowingTheListWithASelectionInstallsTheMonitorAtOnce) {
    Harness h(plans({"a", "b"}));
    h.probe->setShown(false);
    h.probe->selection.set({Plan("a")});
    h.t.flush();
    EXPECT_EQ(appkit::EventMonitors::count(), h.monitorsBefore);
    h.probe->setShown(true);
    h.t.flush();
    EXPECT_EQ(appkit::EventMonitors::count(), h.monitorsBefore + 1);
    EXPECT_FALSE(appkit::EventMonitors::process(keyDown(appkit::KeyCode::escape)).has_value());
    h.t.flush();
    EXPECT_TRUE(h.selected().empty());
}

// An inactive host replaces the caller's tint with disabledControlText. The item is looked up
// again because the flush may rebuild it.
TEST(TrellisList, TheRowsAreTintedWithTheDisabledColourWhileTheWindowIsInactive) {
    Harness h(plans({"a"}), [](ui::View v) { return v.modifier(trellisTintColor(ui::Color::orange())); });
    const ui::Element* item = h.t.findAllOfType(typeid(TrellisListItem<Plan>)).at(0);
    EXPECT_EQ(item->environment()[Key_trellisTintColor], ui::Color::orange());
    h.t.host().setAppearsActive(false);
    h.t.flush();
    item = h.t.findAllOfType(typeid(TrellisListItem<Plan>)).at(0);
    EXPECT_EQ(item->environment()[Key_trellisTintColor], disabledControlText());
}

TEST(TrellisList, BeforeMacOS15OnlyAWindowWhoseControlsAreKeyAppearsActive) {
    using State = ui::ControlActiveState;
    struct Case {
        int os;
        bool appearsActive;
        State state;
        bool tinted;
    };
    // Each case gives the system version, whether the window appears active, the control state,
    // and whether the caller's tint is kept. On 15, appearing active is enough. On 14, the state
    // must be key. On 13, active alone is not enough.
    const Case cases[] = {
        {15, true, State::active, true},     {15, false, State::inactive, false},
        {14, true, State::key, true},        {14, true, State::active, false},
        {14, false, State::inactive, false}, {13, true, State::active, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "macOS " << c.os << ", appears active " << c.appearsActive);
        const composetest::RunningAs os(c.os);
        Harness h(plans({"a"}), [c](ui::View v) {
            return v.modifier(trellisTintColor(ui::Color::orange()))
                .environment(ui::env::appearsActive, c.appearsActive)
                .environment(ui::env::controlActiveState, c.state);
        });
        const ui::Element* item = h.t.findAllOfType(typeid(TrellisListItem<Plan>)).at(0);
        EXPECT_EQ(item->environment()[Key_trellisTintColor],
                  c.tinted ? ui::Color::orange() : disabledControlText());
    }
}

// ---- in a window ---------------------------------------------------------------------------------

/// The platform views of class T below `view`, in tree order.
template <class T> std::vector<T*> viewsBelow(const appkit::PlatformView& view) {
    // Depth first, with each view before its own descendants.
    std::vector<T*> found;
    for (const auto& child : view.subviews()) {
        if (auto* typed = dynamic_cast<T*>(child.get()))
            found.push_back(typed);
        const auto deeper = viewsBelow<T>(*child);
        found.insert(found.end(), deeper.begin(), deeper.end());
    }
    return found;
}

class TrellisListInAWindow : public HostedWindowTest {
  protected:
    std::shared_ptr<Probe> probe = std::make_shared<Probe>();
    void showList() { show(Caller{.probe = probe, .initial = plans({"a", "b", "c"})}); }
    appkit::TableView* table() const {
        const auto tables = viewsBelow<appkit::TableView>(*hosting);
        // Anything other than exactly one table yields null, so a stray second table fails the
        // tests too.
        return tables.size() == 1 ? tables[0] : nullptr;
    }
};

TEST_F(TrellisListInAWindow, TheTableBehindTheListDrawsNoHighlightOfItsOwn) {
    showList();
    appkit::TableView* behind = table();
    ASSERT_NE(behind, nullptr);
    EXPECT_EQ(behind->selectionHighlightStyle(), appkit::TableViewSelectionHighlightStyle::none);
    EXPECT_EQ(behind->numberOfRows(), 3);
    // Selecting rows leaves it off.
    probe->selection.set({Plan("a"), Plan("b")});
    drain();
    EXPECT_EQ(table()->selectionHighlightStyle(), appkit::TableViewSelectionHighlightStyle::none);
}

// The version rows are computed once per process: the older system runs in a process of its own.
TEST_F(TrellisListInAWindow, BeforeMacOS13TheTableKeepsItsHighlight) {
    // The threadsafe style runs the body in a freshly started process, so the version set there
    // stays out of this process. Exit code 0 means a table was found with the regular highlight.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const composetest::RunningAs twelve(12);
            showList();
            appkit::TableView* behind = table();
            std::exit(behind && behind->selectionHighlightStyle() ==
                                    appkit::TableViewSelectionHighlightStyle::regular
                          ? 0
                          : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
