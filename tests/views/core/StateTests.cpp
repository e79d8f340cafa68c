/*
 * Exercises the view core's update model: state writes that schedule one coalesced update and
 * rebuild only their owner, identity that decides when state survives, bindings, environment
 * values, observable objects, life-cycle callbacks, preferences, size reports, modifiers and
 * child-list flattening. Components count their body evaluations in globals, or expose their state
 * and bindings through callbacks or static members, so tests can write from outside, flush the
 * host and check which bodies ran and what text appears. Each test that reads a counter resets it
 * first.
 */
#include "tests/views/ViewTestSupport.h"

#include "platform/views/core/Modifier.h"
#include "platform/views/layout/Spacer.h"

#include <gtest/gtest.h>
#include <iostream>

using namespace ui;
using namespace viewtest;

namespace {

// Counts Counter body evaluations across all instances.
int counterBodies = 0;

class Counter final : public Component<Counter> {
  public:
    explicit Counter(std::string name) : name_(std::move(name)) {}
    View body(Context& cx) const {
        ++counterBodies;
        auto count = cx.state<int>("count", 0);
        // The label reads "name:count"; the tap closure holds the State handle by value and adds
        // one, and the identifier lets tests click one counter among several.
        return onTap(Label(name_ + ":" + std::to_string(count.get())),
                     [count] { count.set(count.get() + 1); })
            .accessibilityIdentifier(name_);
    }
    // Defaulted equality compares only the name.
    bool operator==(const Counter&) const = default;

  private:
    std::string name_;
};

// Three bodies on the first build; a tap on b brings the count to four, so a and c are not
// evaluated again.
TEST(State, WritesScheduleOneUpdateAndRebuildOnlyTheOwner) {
    counterBodies = 0;
    TestHost t(VStack({Counter("a"), Counter("b"), Counter("c")}), {200, 200});
    EXPECT_EQ(counterBodies, 3);
    t.click(t.findIdentifier("b"));
    EXPECT_NE(t.findText("b:1"), nullptr);
    EXPECT_EQ(counterBodies, 4) << "only the tapped counter re-evaluates";
    EXPECT_NE(t.findText("a:0"), nullptr);
}

class Restless final : public Component<Restless> {
  public:
    View body(Context& cx) const {
        auto n = cx.state<int>("n", 0);
        n.set(n.get() + 1); // a write inside a body: allowed, never re-entrant
        return Label(std::to_string(n.get()));
    }
};

TEST(State, ABodyThatWritesItsOwnStateDoesNotHangAnUpdate) {
    // The first build shows 1, the body's own write read back in the same evaluation; a forced
    // rebuild runs it exactly once more and shows 2.
    TestHost t(Restless(), {100, 100});
    EXPECT_NE(t.findText("1"), nullptr);
    t.host().rootElement()->setNeedsRebuild();
    t.flush();
    EXPECT_NE(t.findText("2"), nullptr) << "one evaluation per rebuild: its own write does not loop";
}

class PingPong final : public Component<PingPong> {
  public:
    // Shared by every instance: each body takes the binding the other left, stores its own in its
    // place, and writes into the one it took, so the two views keep writing each other's state.
    static inline Binding<int> other = Binding<int>::constant(0);
    View body(Context& cx) const {
        auto mine = cx.state<int>("mine", 0);
        const Binding<int> target = other;
        other = mine.binding();
        target.set(mine.get() + 1); // two views writing each other's state in their bodies
        return Label("x");
    }
};

TEST(State, ViewsWritingEachOthersStateInTheirBodiesDoNotHangTheMainThread) {
    TestHost t(HStack({PingPong(), PingPong()}), {100, 100});
    for (int i = 0; i < 3; ++i) {
        t.host().update(); // each update ends; the ping-pong goes on only as further updates
        EXPECT_NE(t.findText("x"), nullptr);
    }
}

// Two taps, each a down and an up at the centre, write the state twice without running the body;
// one flush then evaluates it once and shows 2.
TEST(State, SetDoesNotRebuildSynchronouslyAndCoalesces) {
    counterBodies = 0;
    TestHost t(Counter("x"), {100, 100});
    Element* label = t.findIdentifier("x");
    ASSERT_NE(label, nullptr);
    t.host().sendPointerEvent({.kind = PointerEvent::Kind::down, .location = {50, 50}});
    t.host().sendPointerEvent({.kind = PointerEvent::Kind::up, .location = {50, 50}});
    t.host().sendPointerEvent({.kind = PointerEvent::Kind::down, .location = {50, 50}});
    t.host().sendPointerEvent({.kind = PointerEvent::Kind::up, .location = {50, 50}});
    EXPECT_EQ(counterBodies, 1);
    EXPECT_TRUE(t.host().needsUpdate());
    t.flush();
    EXPECT_EQ(counterBodies, 2);
    EXPECT_NE(t.findText("x:2"), nullptr);
}

class Toggler final : public Component<Toggler> {
  public:
    // Called from body with the state handle so the test can switch branches from outside.
    std::function<void(State<bool>)> expose;
    View body(Context& cx) const {
        auto on = cx.state<bool>("on", false);
        expose(on);
        return If(on.get(), Counter("shown"), Label("off"));
    }
};

// Turned on, the counter shows and is tapped to 1; after switching off and on again it is back at
// 0, because leaving the branch dropped its state.
TEST(Identity, ConditionalBranchesHaveSeparateStateAndLoseItWhenRemoved) {
    std::optional<State<bool>> on;
    TestHost t(Toggler{.expose = [&](State<bool> s) { on = s; }}, {200, 200});
    on->set(true);
    t.flush();
    t.click(t.findIdentifier("shown"));
    EXPECT_NE(t.findText("shown:1"), nullptr);
    on->set(false);
    t.flush();
    EXPECT_NE(t.findText("off"), nullptr);
    on->set(true);
    t.flush();
    EXPECT_NE(t.findText("shown:0"), nullptr) << "the counter came back with fresh state";
}

struct Item {
    int id;
    std::string name;
};

class ItemList final : public Component<ItemList> {
  public:
    std::vector<Item> items;
    View body(Context&) const {
        return VStack({ForEach(items, [](const Item& item) { return Counter(item.name); })});
    }
};

// Reordering keeps "two" at 1 and moves it above "one"; dropping id 2 and adding it back gives a
// fresh 0.
TEST(Identity, ForEachStateFollowsTheElementIdAcrossReorders) {
    TestHost t(ItemList{.items = {{1, "one"}, {2, "two"}}}, {200, 200});
    t.click(t.findIdentifier("two"));
    EXPECT_NE(t.findText("two:1"), nullptr);
    t.setRoot(ItemList{.items = {{2, "two"}, {1, "one"}, {3, "three"}}});
    EXPECT_NE(t.findText("two:1"), nullptr);
    EXPECT_LT(t.frame(t.findText("two:1")).minY(), t.frame(t.findText("one:0")).minY());
    t.setRoot(ItemList{.items = {{1, "one"}, {3, "three"}}});
    t.setRoot(ItemList{.items = {{1, "one"}, {2, "two"}}});
    EXPECT_NE(t.findText("two:0"), nullptr) << "a removed id loses its state";
}

// The same id keeps the counter's state across a new root; a different id replaces the view, so
// state resets to 0, appear has run twice and disappear once.
TEST(Identity, ExplicitIdReplacesTheView) {
    int appeared = 0, disappeared = 0;
    auto make = [&](int id) {
        return Counter("c").onAppear([&] { ++appeared; }).onDisappear([&] { ++disappeared; }).id(id);
    };
    TestHost t(make(1), {100, 100});
    t.click(t.findIdentifier("c"));
    EXPECT_NE(t.findText("c:1"), nullptr);
    t.setRoot(make(1));
    EXPECT_NE(t.findText("c:1"), nullptr);
    t.setRoot(make(2));
    EXPECT_NE(t.findText("c:0"), nullptr);
    EXPECT_EQ(appeared, 2);
    EXPECT_EQ(disappeared, 1);
}

// project writes one field through the whole-value setter; map converts in both directions, so
// setting "12" stores 12; a constant ignores writes and equals another constant with the same
// value.
TEST(Binding, ProjectionsDerivedBindingsAndConstants) {
    struct Settings {
        int size = 1;
        bool on = false;
    };
    Settings stored;
    Binding<Settings> whole([&] { return stored; }, [&](Settings s) { stored = s; });
    auto size = whole.project(&Settings::size);
    size.set(5);
    EXPECT_EQ(stored.size, 5);
    auto text = size.map<std::string>([](const int& v) { return std::to_string(v); },
                                      [](const int&, std::string s) { return std::stoi(s); });
    text.set("12");
    EXPECT_EQ(stored.size, 12);
    EXPECT_EQ(text.get(), "12");
    auto constant = Binding<int>::constant(3);
    constant.set(4);
    EXPECT_EQ(constant.get(), 3);
    EXPECT_EQ(constant, Binding<int>::constant(3));
}

class BindingOwner final : public Component<BindingOwner> {
  public:
    std::function<void(Binding<int>)> expose;
    View body(Context& cx) const {
        auto value = cx.state<int>("value", 7);
        expose(value.binding());
        return Label(std::to_string(value.get()));
    }
};

// The binding is kept past the root's replacement and the host's destruction; a later set still
// stores the value, as get returns 9.
TEST(Binding, OutlivingItsViewIsHarmless) {
    std::optional<Binding<int>> kept;
    auto host =
        std::make_unique<TestHost>(BindingOwner{.expose = [&](Binding<int> b) { kept = b; }}, Size{100, 100});
    kept->set(8);
    host->flush();
    EXPECT_NE(host->findText("8"), nullptr);
    host->setRoot(EmptyView());
    host.reset();
    kept->set(9); // the view and its host are gone
    EXPECT_EQ(kept->get(), 9);
}

// A forced rebuild with no change yields an equal binding; after a write and a flush the third one
// compares unequal to the second.
TEST(Binding, EqualWhileTheStateIsUnchanged) {
    std::vector<Binding<int>> seen;
    TestHost t(BindingOwner{.expose = [&](Binding<int> b) { seen.push_back(b); }}, {100, 100});
    t.host().rootElement()->setNeedsRebuild();
    t.flush();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]);
    seen[1].set(1);
    t.flush();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[1] == seen[2]);
}

// ---- environment ---------------------------------------------------------------------------

inline const EnvironmentKey<double> testSpacing{"testSpacing", 15};
// SpacingReader never reads this key; the rebuild test relies on that.
inline const EnvironmentKey<std::string> testName{"testName", "default"};

// Counts SpacingReader body evaluations.
int readerBodies = 0;
class SpacingReader final : public Component<SpacingReader> {
  public:
    View body(Context& cx) const {
        ++readerBodies;
        // Cast to int so the default 15.0 shows as "15".
        return Label(std::to_string(static_cast<int>(cx.environment(testSpacing))));
    }
    bool operator==(const SpacingReader&) const = default;
};

// The readers show the default 15, the nearest write 20, an inner write 30 that hides the outer
// 20, and 15 doubled by a transform to 30, hence two labels reading "30".
TEST(Environment, DefaultsNearestWritesAndTransforms) {
    TestHost t(VStack({SpacingReader(),
                       VStack({SpacingReader(), SpacingReader().environment(testSpacing, 30)})
                           .environment(testSpacing, 20),
                       SpacingReader().transformEnvironment<double>(testSpacing, [](double& v) { v *= 2; })}),
               {200, 200});
    EXPECT_NE(t.findText("15"), nullptr);
    EXPECT_NE(t.findText("20"), nullptr);
    EXPECT_NE(t.findText("30"), nullptr);
    EXPECT_NE(t.findText("30"), nullptr);
    EXPECT_EQ(t.findAll([](const Element& e) { return e.node().text() == "30"; }).size(), 2u);
}

class EnvironmentRoot final : public Component<EnvironmentRoot> {
  public:
    View body(Context& cx) const {
        auto name = cx.state<std::string>("name", "a");
        auto spacing = cx.state<double>("spacing", 1);
        names = name.binding();
        spacings = spacing.binding();
        // Writes both environment keys for the reader from two state values whose bindings are
        // published in the statics below.
        return SpacingReader().environment(testName, name.get()).environment(testSpacing, spacing.get());
    }
    static inline Binding<std::string> names = Binding<std::string>::constant("");
    static inline Binding<double> spacings = Binding<double>::constant(0);
};

// Changing the name reruns only EnvironmentRoot, leaving the reader, which reads spacing alone,
// untouched; changing spacing evaluates the reader once more and shows 4.
TEST(Environment, ReadersRebuildOnlyForValuesTheyRead) {
    readerBodies = 0;
    TestHost t(EnvironmentRoot(), {100, 100});
    EXPECT_EQ(readerBodies, 1);
    EnvironmentRoot::names.set("b");
    t.flush();
    EXPECT_EQ(readerBodies, 1) << "a change of a value it does not read leaves the body alone";
    EnvironmentRoot::spacings.set(4);
    t.flush();
    EXPECT_EQ(readerBodies, 2);
    EXPECT_NE(t.findText("4"), nullptr);
}

TEST(Environment, DisabledTurnsOffInputBelow) {
    int taps = 0;
    TestHost t(
        VStack({onTap(Box().frame(50, 50), [&] { ++taps; }).accessibilityIdentifier("on"),
                onTap(Box().frame(50, 50), [&] { ++taps; }).disabled().accessibilityIdentifier("off")}),
        {100, 200});
    t.click(t.findIdentifier("off"));
    EXPECT_EQ(taps, 0);
    t.click(t.findIdentifier("on"));
    EXPECT_EQ(taps, 1);
}

// ---- observable objects ----------------------------------------------------------------------

class Library final : public ObservableObject {
  public:
    // Counts constructions so a test can check stateObject builds its object once.
    static inline int created = 0;
    Library() { ++created; }
    int count() const { return count_; }
    // Changes go through publish with the current and the next count; observing views show the new
    // count after the next flush.
    void add() { publish(count_, count_ + 1); }

  private:
    int count_ = 0;
};

class LibraryView final : public Component<LibraryView> {
  public:
    View body(Context& cx) const {
        // The factory's object is kept as state, so the tap closure and later bodies share it.
        auto library = cx.stateObject<Library>("library", [] { return std::make_shared<Library>(); });
        return onTap(Label(std::to_string(library->count()) + " icons available"),
                     [library] { library->add(); });
    }
};

class UpdaterView final : public Component<UpdaterView> {
  public:
    View body(Context& cx) const {
        auto library = cx.environmentObject<Library>();
        // environmentObject yields null when no ancestor provided a Library, shown as "none".
        return Label(library ? "env " + std::to_string(library->count()) : "none");
    }
};

// A tap adds one; after a forced rebuild the label still reads 1 and only one Library was ever
// constructed.
TEST(ObservableObjects, StateObjectIsCreatedOncePerIdentityAndRebuildsOnChange) {
    Library::created = 0;
    TestHost t(LibraryView(), {200, 100});
    t.click(t.findText("0 icons available"));
    EXPECT_NE(t.findText("1 icons available"), nullptr);
    t.host().rootElement()->setNeedsRebuild();
    t.flush();
    EXPECT_EQ(Library::created, 1);
    EXPECT_EQ(t.findText("1 icons available") != nullptr, true);
}

TEST(ObservableObjects, EnvironmentObjectsAreFoundByTypeAndObserved) {
    auto library = std::make_shared<Library>();
    TestHost t(VStack({UpdaterView()}).environmentObject(library), {200, 100});
    EXPECT_NE(t.findText("env 0"), nullptr);
    library->add();
    t.flush();
    EXPECT_NE(t.findText("env 1"), nullptr);
    TestHost missing(UpdaterView(), {200, 100});
    EXPECT_NE(missing.findText("none"), nullptr);
}

// One subscription while the reader is in the tree and none once the root is replaced, so the
// later add runs with no subscriber left.
TEST(ObservableObjects, SubscriptionsEndWithTheView) {
    auto library = std::make_shared<Library>();
    {
        TestHost t(UpdaterView().environmentObject(library), {200, 100});
        EXPECT_EQ(library->objectWillChange().subscriberCount(), 1u);
        t.setRoot(EmptyView());
        EXPECT_EQ(library->objectWillChange().subscriberCount(), 0u);
    }
    library->add();
}

// ---- life cycle -------------------------------------------------------------------------------

class ChangeWatcher final : public Component<ChangeWatcher> {
  public:
    int value = 0;
    std::vector<std::string>* log = nullptr;
    View body(Context&) const {
        // The closure keeps the raw log pointer, so the log must outlive the host.
        auto* l = log;
        return Label("v").onChange<int>(value, [l](const int& o, const int& n) {
            l->push_back(std::to_string(o) + "->" + std::to_string(n));
        });
    }
};

// No callback for the first value or an equal one; going from 1 to 3 logs once with both values.
TEST(LifeCycle, OnChangeRunsAfterTheUpdateWithOldAndNewButNotInitially) {
    std::vector<std::string> log;
    TestHost t(ChangeWatcher{.value = 1, .log = &log}, {100, 100});
    EXPECT_TRUE(log.empty());
    t.setRoot(ChangeWatcher{.value = 1, .log = &log});
    EXPECT_TRUE(log.empty());
    t.setRoot(ChangeWatcher{.value = 3, .log = &log});
    EXPECT_EQ(log, std::vector<std::string>{"1->3"});
}

// Both rows log their appear in order on build; removing b's branch logs one disappear and nothing
// for a, which keeps its identity.
TEST(LifeCycle, AppearAndDisappearFollowIdentityAndRunAfterLayout) {
    std::vector<std::string> log;
    auto row = [&](const std::string& name) {
        return Label(name)
            .onAppear([&log, name] { log.push_back("appear " + name); })
            .onDisappear([&log, name] { log.push_back("disappear " + name); });
    };
    TestHost t(VStack({row("a"), If(true, row("b"))}), {100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"appear a", "appear b"}));
    t.setRoot(VStack({row("a"), If(false, row("b"))}));
    EXPECT_EQ(log.back(), "disappear b");
    EXPECT_EQ(log.size(), 3u);
}

// ---- preferences ------------------------------------------------------------------------------

inline const PreferenceKey<double> widest{"widest", 0,
                                          [](double& v, const double& next) { v = std::max(v, next); }};

// The reducer keeps the larger value: with b at 20 the result is 20, an unchanged 20 reports
// nothing, and with b at 5 the 10 from "a" wins; "c" offers 3 and then 1, both smaller.
TEST(Preferences, ReduceInViewOrderAndReportAfterLayoutWhenChanged) {
    std::vector<double> reported;
    auto make = [&](double b) {
        return VStack({Label("a").preference(widest, 10.0), Label("b").preference(widest, b),
                       Label("c").preference(widest, 3.0).preference(widest, 1.0)})
            .onPreferenceChange<double>(widest, [&](const double& v) { reported.push_back(v); });
    };
    TestHost t(make(20), {100, 100});
    EXPECT_EQ(reported, std::vector<double>{20});
    t.setRoot(make(20));
    EXPECT_EQ(reported.size(), 1u);
    t.setRoot(make(5));
    EXPECT_EQ(reported.back(), 10);
}

// Reported at the first layout and for the change to 120, but not for the repeated 120 by 50.
TEST(Geometry, SizeReportsAfterLayoutAndWhenItChanges) {
    std::vector<Size> sizes;
    TestHost t(Box().onSizeChange([&](Size s) { sizes.push_back(s); }), {100, 50});
    t.resize({120, 50});
    t.resize({120, 50});
    EXPECT_EQ(sizes, (std::vector<Size>{{100, 50}, {120, 50}}));
}

// ---- modifiers and lists -------------------------------------------------------------------

struct Card final : Modifier<Card> {
    // The padding is inset plus the environment's testSpacing, 15 by default.
    CGFloat inset = 4;
    View body(Context& cx, View content) const {
        auto spacing = cx.environment(testSpacing);
        return content.padding(inset + spacing).background(Box());
    }
};

// A 10-point box padded by 5 + 15 on each side measures 50; erased into AnyModifier with inset 0
// it pads 15 a side and measures 40.
TEST(Modifiers, AModifierWrapsContentAndReadsTheEnvironment) {
    TestHost t(Box()
                   .frame(10, 10)
                   .accessibilityIdentifier("content")
                   .modifier(Card{.inset = 5})
                   .accessibilityIdentifier("card"),
               {200, 200});
    EXPECT_EQ(t.frame(t.findIdentifier("card")).size, Size(50, 50));
    AnyModifier erased = Card{.inset = 0};
    TestHost u(Box().frame(10, 10).modifier(erased).accessibilityIdentifier("card"), {200, 200});
    EXPECT_EQ(u.frame(u.findIdentifier("card")).size, Size(40, 40));
}

// Defaults to false, so children without the trait read false.
inline const ViewTraitKey<bool> isHeader{"isHeader", false};

// Groups are flattened, EmptyView drops out, If keeps only its "else" label and ForEach adds one
// child per name, which makes six children.
TEST(ChildList, FlattensGroupsForEachConditionalsAndEmptyViews) {
    std::vector<std::string> names{"x", "y", "z"};
    View content =
        Group({Label("first").tag(std::string("f")), EmptyView(), If(false, Label("no"), Label("else")),
               ForEach(names, [](const std::string& n) { return Label(n).trait(isHeader, n == "y"); }),
               Group({Label("nested").id(42)})});
    auto children = flattenChildren(content);
    ASSERT_EQ(children.size(), 6u);
    // Steps through wrapped content until it reaches a node with text.
    auto textOf = [](const View& v) {
        const ViewNode* n = &v.node();
        while (!n->text() && n->wrappedContent())
            n = &n->wrappedContent()->node();
        return n->text();
    };
    EXPECT_EQ(textOf(children[0].view), "first");
    EXPECT_EQ(children[0].traits.tag()->as<std::string>(), "f");
    EXPECT_EQ(textOf(children[1].view), "else");
    // ForEach children take their element as id, so "y" has a string id and no int one; the
    // explicit id(42) gives an int id.
    EXPECT_EQ(children[2].id().as<std::string>(), "x");
    EXPECT_EQ(children[3].id().as<std::string>(), "y");
    EXPECT_FALSE(children[3].id().as<int>().has_value());
    EXPECT_TRUE(children[3].traits[isHeader]);
    EXPECT_FALSE(children[4].traits[isHeader]);
    EXPECT_EQ(children[5].id().as<int>(), 42);
    // Identities are stable across rebuilds and distinct within the list.
    auto again = flattenChildren(content);
    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i].id(), again[i].id());
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(children[i].id() == children[j].id());
    }
    EXPECT_TRUE(flattenChildren(EmptyView()).empty());
    EXPECT_TRUE(EmptyView().isEmpty());
    EXPECT_FALSE(Label("a").isEmpty());
}

} // namespace

namespace {

// Body counters for the reconciliation test, reset at its start.
int rowBodies = 0, screenBodies = 0;

class Row final : public ui::Component<Row> {
  public:
    int index = 0;
    bool isSelected = false;
    ui::View body(ui::Context&) const {
        ++rowBodies;
        return Label((isSelected ? "> " : "  ") + std::to_string(index));
    }
    // Compares index and isSelected, a row's only inputs.
    bool operator==(const Row&) const = default;
};

class Screen final : public ui::Component<Screen> {
  public:
    static inline ui::Binding<int> selection = ui::Binding<int>::constant(0);
    ui::View body(ui::Context& cx) const {
        ++screenBodies;
        auto selected = cx.state<int>("selected", 1);
        selection = selected.binding();
        std::vector<ui::View> sections;
        for (int s = 0; s < 4; ++s)
            sections.push_back(ui::VStack({ui::ForEach(0, 5, [selected, s](int r) {
                const int index = s * 5 + r;
                return Row{.index = index, .isSelected = index == selected.get()};
            })}));
        return ui::VStack(sections);
    }
};

// Moving the selection from 1 to 7 reruns Screen and only rows 1 and 7, whose isSelected changed:
// 20 + 2 = 22 row bodies in all.
TEST(Reconciliation, AChangeReEvaluatesOnlyTheBodiesWhoseInputsChanged) {
    rowBodies = screenBodies = 0;
    ui::TestHost t(Screen(), {300, 600});
    EXPECT_EQ(screenBodies, 1);
    EXPECT_EQ(rowBodies, 20);
    Screen::selection.set(7);
    t.flush();
    EXPECT_EQ(screenBodies, 2);
    EXPECT_EQ(rowBodies, 22) << "the row that lost the selection and the one that got it";
    EXPECT_NE(t.findText("> 7"), nullptr);
    EXPECT_NE(t.findText("  1"), nullptr);
}

} // namespace
