/*
 * Tests the introspect modifier, which hands an action the platform object behind a declarative
 * view, such as a scroll view, table view, button, switch, progress indicator or window. The
 * fixture shows content in a borderless window through a hosting view, re-evaluates it by
 * replacing the root view, and inspects the hosting view's subviews or whole subtree. The tests
 * cover the pair of views placed around the content, how version predicates and scopes choose what
 * is searched, and how found objects are remembered and searched for again once released. They
 * also drive an IntrospectionView controller and the shared store by hand, and check through the
 * display list and rendered pixels that a table view adjusted by an action changes what a list
 * draws.
 */
#include "introspection/ButtonType.h"
#include "introspection/Introspect.h"
#include "introspection/ListCellType.h"
#include "introspection/ListType.h"
#include "introspection/ProgressViewWithCircularStyleType.h"
#include "introspection/ProgressViewWithLinearStyleType.h"
#include "introspection/ScrollViewType.h"
#include "introspection/ToggleType.h"
#include "introspection/ToggleWithSwitchStyleType.h"
#include "introspection/ViewType.h"
#include "introspection/WindowType.h"
#include "platform/appkit/views/Controls.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/views/PlatformBacking.h"
#include "platform/appkit/views/ScrollView.h"
#include "platform/appkit/views/TableView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/views/controls/Button.h"
#include "platform/views/controls/List.h"
#include "platform/views/controls/ProgressView.h"
#include "platform/views/controls/Toggle.h"
#include "platform/views/core/Group.h"
#include "platform/views/core/PlatformBacking.h"
#include "platform/views/core/Primitive.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/ScrollView.h"
#include "platform/views/layout/Stack.h"
#include "tests/appkit/AppKitFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

using namespace introspection;

namespace {

// Each call to show makes a new window and hosting view and stores them in the fields, so a second
// show in one test leaves the fields on the newest pair; TearDown closes only that last window.
class IntrospectTest : public AppKitTest {
  protected:
    void show(ui::View content) {
        // A fixed 400 by 200 window; the layout checks below depend on this size.
        window = std::make_shared<appkit::Window>(ui::Rect{100, 100, 400, 200},
                                                  appkit::WindowStyleMask::borderless());
        hosting = std::make_shared<appkit::HostingView>(std::move(content));
        // With no sizing options the hosting view leaves the window at its given size, so the
        // content is placed inside that fixed area.
        hosting->setSizingOptions(appkit::HostingSizingOptions::none());
        window->setContentView(hosting);
        window->makeKeyAndOrderFront();
        // Drained before returning, so the assertions that follow run after the content has been
        // shown.
        drain();
    }
    /// The view that applies the modifier evaluated again (the caller's view updating).
    void update(ui::View content) {
        // Replacing the root view evaluates the content again on the same hosting view and window,
        // as a caller's update would.
        hosting->setRootView(std::move(content));
        drain();
    }
    void TearDown() override {
        // The window is closed before the pointers are released, and the base fixture's teardown
        // runs last.
        if (window)
            window->close();
        window.reset();
        hosting.reset();
        AppKitTest::TearDown();
    }
    /// The hosting view's subviews of class T.
    template <class T> std::vector<std::shared_ptr<T>> hosted() const {
        // Only direct subviews are looked at, so a table view nested in a scroll view is not found
        // here; inTree does that.
        std::vector<std::shared_ptr<T>> result;
        for (const auto& view : hosting->subviews())
            if (auto typed = std::dynamic_pointer_cast<T>(view))
                result.push_back(typed);
        return result;
    }

    /// The views of class T anywhere below the hosting view, in tree order.
    template <class T> std::vector<std::shared_ptr<T>> inTree() const {
        std::vector<std::shared_ptr<T>> result;
        // A std::function is used so the lambda can call itself; the walk is depth-first and adds
        // each match before its children, and the hosting view itself is never included.
        std::function<void(const appkit::PlatformView&)> walk = [&](const appkit::PlatformView& view) {
            for (const auto& child : view.subviews()) {
                if (auto typed = std::dynamic_pointer_cast<T>(child))
                    result.push_back(typed);
                walk(*child);
            }
        };
        walk(*hosting);
        return result;
    }
    /// A view's bounds in the hosting view's coordinates.
    ui::Rect inHosting(const appkit::PlatformView& view) const {
        // Used to compare the positions of views at different depths and to turn a row's frame
        // into image pixels.
        return view.convertRectToView(view.bounds(), hosting.get());
    }

    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<appkit::HostingView> hosting;
};

template <class Kind, class Entity> PlatformViewVersionPredicate<Kind, Entity> fromThirteen() {
    // A predicate that applies on macOS 13 and every later version, which covers the platform the
    // tests run on.
    return PlatformViewVersionPredicate<Kind, Entity>::macOS(Kind::macOS13(), orLater);
}

ui::View scrolling(std::string text = "Content") {
    // The fixed 120 by 80 frame gives the scroll view a known size for the layout check in the
    // first test.
    return ui::ScrollView(ui::Text::verbatim(std::move(text))).frame(120, 80);
}

// What an action received, in order.
template <class T> struct Received {
    std::vector<T*> objects;
    std::function<void(T&)> action() {
        return [this](T& object) { objects.push_back(&object); };
    }
};

} // namespace

TEST_F(IntrospectTest, ActionGetsThePlatformObjectAtFirstAppearanceThenAtEveryUpdate) {
    Received<appkit::ScrollView> received;
    auto content = [&] {
        // A lambda is used so each call builds a fresh modifier, which is what an update of the
        // caller's view looks like.
        return introspect(scrolling(), ScrollViewType(), {fromThirteen<ScrollViewType, appkit::ScrollView>()},
                          received.action());
    };
    show(content());
    // Behind the content an anchor, in front an introspection view, around the scroll view's object.
    ASSERT_EQ(hosting->subviews().size(), 3u);
    const auto scrollViews = hosted<appkit::ScrollView>();
    ASSERT_EQ(scrollViews.size(), 1u);
    // The scroll view's object sits between the two helper views, at index 1.
    EXPECT_EQ(hosting->subviews()[1], scrollViews[0]);
    EXPECT_TRUE(isIntrospectionPlatformEntity(*hosting->subviews()[0]));
    EXPECT_TRUE(isIntrospectionPlatformEntity(*hosting->subviews()[2]));
    // 140 and 60 are (400 − 120) / 2 and (200 − 80) / 2: the 120 by 80 frame centred in the 400 by
    // 200 window.
    EXPECT_EQ(scrollViews[0]->frame(), (ui::Rect{140, 60, 120, 80})); // where the engine laid it out
    EXPECT_EQ(received.objects, (std::vector<appkit::ScrollView*>{scrollViews[0].get()}));

    // Each evaluation is a new modifier: the action runs again, with the remembered object.
    update(content());
    update(content());
    // Three deliveries of the same pointer: one when shown and one for each of the two updates.
    EXPECT_EQ(received.objects, (std::vector<appkit::ScrollView*>(3, scrollViews[0].get())));
    EXPECT_EQ(hosted<appkit::ScrollView>(), scrollViews); // made once for the identity
}

TEST_F(IntrospectTest, NoApplicablePredicateLeavesTheViewAlone) {
    using Predicate = PlatformViewVersionPredicate<ScrollViewType, appkit::ScrollView>;
    // A version whose condition is future never applies, so neither predicate built from it
    // matches.
    const PlatformViewVersion<macOSVersion, ScrollViewType, appkit::ScrollView> newer(
        macOSVersion{PlatformVersionCondition::future});
    Received<appkit::ScrollView> received;
    // The store's size is read first so that an unchanged size shows no anchor and controller pair
    // was registered.
    const std::size_t pairs = IntrospectionStore::shared().size();
    show(ui::VStack({
        introspect(scrolling("a"), ScrollViewType(),
                   {Predicate::macOS(newer, orLater), Predicate::macOS({newer})}, received.action()),
        introspect<ScrollViewType, appkit::ScrollView>(scrolling("b"), ScrollViewType(), {},
                                                       received.action()),
    }));
    // Neither modifier added helper views, because neither had a predicate that applies.
    EXPECT_EQ(hosting->subviews().size(), 2u); // the two scroll views' objects, nothing else
    EXPECT_EQ(hosted<appkit::ScrollView>().size(), 2u);
    EXPECT_EQ(IntrospectionStore::shared().size(), pairs);
    EXPECT_TRUE(received.objects.empty());
}

TEST_F(IntrospectTest, FirstApplicablePredicateGivesTheSelectorAndScopeDecides) {
    using Predicate = PlatformViewVersionPredicate<ScrollViewType, appkit::ScrollView>;
    auto elsewhere = std::make_shared<appkit::ScrollView>();
    // A selector that ignores the controller and always returns the same scroll view outside the
    // hierarchy.
    auto fixed = IntrospectionSelector<appkit::ScrollView>{
        [&](IntrospectionPlatformViewController&) { return elsewhere; },
        [&](IntrospectionPlatformViewController&) { return elsewhere; }};
    // A version with the current condition applies now; listed first, it wins over the macOS 13
    // predicate that follows it.
    const PlatformViewVersion<macOSVersion, ScrollViewType, appkit::ScrollView> own(
        macOSVersion{PlatformVersionCondition::current}, fixed);
    Received<appkit::ScrollView> first, second;
    show(ui::HStack({
        introspect(scrolling(), ScrollViewType(),
                   {Predicate::macOS({own}), fromThirteen<ScrollViewType, appkit::ScrollView>()},
                   first.action()),
        // An explicit ancestor scope: the scroll view inside the content is no ancestor.
        introspect(scrolling(), ScrollViewType(), {fromThirteen<ScrollViewType, appkit::ScrollView>()},
                   IntrospectionScope::ancestor, second.action()),
    }));
    // The own selector finds its object already when the view loads, and at every update after.
    ASSERT_FALSE(first.objects.empty());
    // Every delivery is the outside scroll view, never the one hosted in the window, so the later
    // predicate's selector was not used.
    EXPECT_TRUE(std::all_of(first.objects.begin(), first.objects.end(),
                            [&](appkit::ScrollView* found) { return found == elsewhere.get(); }));
    // With the ancestor scope the search looks above the content, and the scroll view inside it
    // does not count.
    EXPECT_TRUE(second.objects.empty());
}

TEST_F(IntrospectTest, EachModifierFindsItsOwnContent) {
    Received<appkit::ScrollView> left, right;
    show(ui::HStack({
        introspect(scrolling(), ScrollViewType(), {fromThirteen<ScrollViewType, appkit::ScrollView>()},
                   left.action()),
        introspect(scrolling(), ScrollViewType(), {fromThirteen<ScrollViewType, appkit::ScrollView>()},
                   right.action()),
    }));
    const auto scrollViews = hosted<appkit::ScrollView>();
    ASSERT_EQ(scrollViews.size(), 2u);
    // The hosted order matches the stack's left-to-right order, so index 0 is the left modifier's
    // content.
    EXPECT_LT(scrollViews[0]->frame().minX(), scrollViews[1]->frame().minX());
    EXPECT_EQ(left.objects, (std::vector<appkit::ScrollView*>{scrollViews[0].get()}));
    EXPECT_EQ(right.objects, (std::vector<appkit::ScrollView*>{scrollViews[1].get()}));
}

TEST_F(IntrospectTest, ControlsOfTheEngineAreFoundBehindTheirViews) {
    bool on = true;
    const ui::Binding<bool> isOn{[&] { return on; }, [&](bool v) { on = v; }};
    // One kind of control per case; make builds the introspected view around a callback that
    // records what was found.
    struct Case {
        const char* what;
        std::function<ui::View(std::function<void(appkit::PlatformView&)>)> make;
    };
    // Adapts a callback taking PlatformView& into an action that takes the kind's own object type,
    // so one recorder serves every case.
    auto as = [](auto&& report) { return [report](auto& object) { report(object); }; };
    const Case cases[] = {
        {"bordered button",
         [&](auto report) {
             return introspect(ui::View(ui::Button::verbatim("OK", [] {})), ButtonType(),
                               {fromThirteen<ButtonType, appkit::Button>()}, as(report));
         }},
        {"check box toggle",
         [&](auto report) {
             return introspect(ui::View(ui::Toggle::verbatim("On", isOn)), ToggleType(),
                               {fromThirteen<ToggleType, appkit::Button>()}, as(report));
         }},
        {"switch toggle",
         [&](auto report) {
             return introspect(
                 ui::View(ui::Toggle::verbatim("On", isOn)).toggleStyle(ui::AnyToggleStyle::switchStyle()),
                 ToggleWithSwitchStyleType(), {fromThirteen<ToggleWithSwitchStyleType, appkit::Switch>()},
                 as(report));
         }},
        {"spinner",
         [&](auto report) {
             return introspect(ui::View(ui::ProgressView()), ProgressViewWithCircularStyleType(),
                               {fromThirteen<ProgressViewWithCircularStyleType, appkit::ProgressIndicator>()},
                               as(report));
         }},
        {"bar",
         [&](auto report) {
             return introspect(ui::View(ui::ProgressView(0.5)), ProgressViewWithLinearStyleType(),
                               {fromThirteen<ProgressViewWithLinearStyleType, appkit::ProgressIndicator>()},
                               as(report));
         }},
    };
    // Each case gets its own window from show; closing it at the end keeps a finished case's
    // window from staying open while the next runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<appkit::PlatformView*> found;
        show(c.make([&](appkit::PlatformView& v) { found.push_back(&v); }));
        ASSERT_EQ(found.size(), 1u);
        // The found object is a platform backing view placed directly in the hosting view, not
        // something deeper.
        EXPECT_TRUE(appkit::isPlatformBackingView(*found[0]));
        EXPECT_EQ(found[0]->superview(), hosting.get());
        window->close();
    }

    // A plain button is drawn by the declarative layer alone: there is nothing to find.
    std::vector<appkit::Button*> buttons;
    // A plain-styled button gets no platform backing, so the action must never run and no button
    // is hosted.
    show(introspect(ui::View(ui::Button::verbatim("OK", [] {})).buttonStyle(ui::AnyButtonStyle::plain()),
                    ButtonType(), {fromThirteen<ButtonType, appkit::Button>()},
                    [&](appkit::Button& b) { buttons.push_back(&b); }));
    EXPECT_TRUE(buttons.empty());
    EXPECT_TRUE(hosted<appkit::Button>().empty());
}

TEST_F(IntrospectTest, AnyViewKindPutsAPlainViewBehindTheContent) {
    Received<appkit::PlatformView> views;
    Received<appkit::Window> windows;
    // The first modifier finds a plain view, the second finds the window by searching upward, and
    // the third must find nothing.
    show(ui::VStack({
        introspect(ui::View(ui::Text::verbatim("Plain")), ViewType(),
                   {fromThirteen<ViewType, appkit::PlatformView>()}, views.action()),
        introspect(ui::View(ui::Text::verbatim("Framed")), WindowType(),
                   {fromThirteen<WindowType, appkit::Window>()}, IntrospectionScope::ancestor,
                   windows.action()),
        // Other kinds get no such view: text alone has no platform object to find.
        introspect(ui::View(ui::Text::verbatim("Text")), ScrollViewType(),
                   {fromThirteen<ScrollViewType, appkit::ScrollView>()}, [](appkit::ScrollView&) { FAIL(); }),
    }));
    // All three modifiers have a predicate that applies, so the hosting view should hold 3 × 2
    // helper views plus one plain view, which is the 7 checked below.
    ASSERT_EQ(views.objects.size(), 1u);
    EXPECT_TRUE(appkit::isPlatformBackingView(*views.objects[0]));
    // The view handed over is the plain backing view, not one of the introspection helpers.
    EXPECT_FALSE(isIntrospectionPlatformEntity(*views.objects[0]));
    EXPECT_EQ(hosting->subviews()[1].get(), views.objects[0]); // right after the anchor
    // The window kind with the ancestor scope resolves to the window the fixture created.
    EXPECT_EQ(windows.objects, (std::vector<appkit::Window*>{window.get()}));
    // Two views for each modifier that applies; one plain view for the view kind's background.
    EXPECT_EQ(hosting->subviews().size(), 7u);
}

TEST_F(IntrospectTest, ReleasedObjectIsSearchedForAgain) {
    Received<appkit::ScrollView> received;
    auto content = [&](int generation) {
        // The generation becomes the view's identity, so changing it makes the engine replace the
        // scroll view's object.
        return introspect(scrolling().id(generation), ScrollViewType(),
                          {fromThirteen<ScrollViewType, appkit::ScrollView>()}, received.action());
    };
    show(content(1));
    const auto first = hosted<appkit::ScrollView>();
    ASSERT_EQ(first.size(), 1u);
    update(content(2)); // a new identity: a new scroll view object replaces the old one
    const auto second = hosted<appkit::ScrollView>();
    ASSERT_EQ(second.size(), 1u);
    ASSERT_NE(second[0], first[0]);
    // Two further updates with the same identity must hand over the new object, not the released
    // one.
    update(content(2));
    update(content(2));
    ASSERT_GE(received.objects.size(), 2u);
    // The last two deliveries are checked because the number of earlier ones is not fixed by this
    // test.
    EXPECT_EQ(received.objects[received.objects.size() - 2], second[0].get());
    EXPECT_EQ(received.objects.back(), second[0].get());
}

namespace {

// A leaf backed by a table view that draws the platform's selection highlight unless its table
// view's highlight style is none (-1).
class HighlightedRows final : public ui::Primitive {
  public:
    // The backing class name makes the engine give this leaf a table view, which the draw method
    // then reads a property of.
    std::string_view platformBackingClass() const override { return "NSTableView"; }
    ui::Size sizeThatFits(ui::ProposedSize p, const ui::LeafContext&) const override {
        // Dimensions left unspecified in the proposal become 100 by 40.
        return p.replacingUnspecified({100, 40});
    }
    void draw(ui::DrawContext& dc, ui::Rect frame) const override {
        // Draws a blue fill over the whole frame unless the backing table view's highlight style
        // reads -1.
        if (ui::platformBackingProperty(dc.element(), "selectionHighlightStyle") != -1)
            dc.add(ui::dl::FillPath{ui::Path::rect(frame), ui::RGBA{0, 0, 1, 1}});
    }
};

bool drawsHighlight(appkit::HostingView& hosting) {
    // Looks for the exact blue fill HighlightedRows draws; other fills in the display list do not
    // count.
    const auto& commands = hosting.host().displayList().commands;
    return std::any_of(commands.begin(), commands.end(), [](const ui::dl::Command& c) {
        const auto* fill = std::get_if<ui::dl::FillPath>(&c);
        return fill && fill->paint == ui::Paint(ui::RGBA{0, 0, 1, 1});
    });
}

} // namespace

TEST_F(IntrospectTest, AdjustingTheTableViewChangesWhatTheListDraws) {
    // Without introspection the table view keeps its default style, so the blue fill is drawn.
    show(ui::View::make<HighlightedRows>());
    EXPECT_TRUE(drawsHighlight(*hosting));
    ASSERT_EQ(hosted<appkit::TableView>().size(), 1u);

    int calls = 0;
    show(introspect(ui::View::make<HighlightedRows>(), ListType(),
                    {fromThirteen<ListType, appkit::TableView>()}, [&](appkit::TableView& table) {
                        ++calls;
                        table.setSelectionHighlightStyle(appkit::TableViewSelectionHighlightStyle::none);
                    }));
    // The action ran once, and setting the style to none removed the fill from the next display
    // list.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(drawsHighlight(*hosting));
}

TEST_F(IntrospectTest, BackingViewsFollowTheirElements) {
    bool shown = true;
    auto content = [&] {
        return ui::VStack(
            {shown ? ui::View(scrolling()) : ui::View(), ui::View(ui::Text::verbatim("Below"))});
    };
    show(content());
    // A subview added by hand, not by the engine, to show that the engine removes only the views
    // it made.
    auto byHand = std::make_shared<appkit::PlatformView>();
    hosting->addSubview(byHand);
    const auto made = hosted<appkit::ScrollView>();
    ASSERT_EQ(made.size(), 1u);
    update(content());
    // The same content evaluated again keeps the same scroll view object.
    EXPECT_EQ(hosted<appkit::ScrollView>(), made);
    shown = false;
    update(content());
    EXPECT_TRUE(hosted<appkit::ScrollView>().empty());
    // When its element goes away the engine detaches the backing view from the hosting view.
    EXPECT_EQ(made[0]->superview(), nullptr);
    // Only the view added by hand remains; the text below has no backing view.
    EXPECT_EQ(hosting->subviews(), (std::vector<std::shared_ptr<appkit::PlatformView>>{byHand}));
    shown = true;
    update(content());
    ASSERT_EQ(hosted<appkit::ScrollView>().size(), 1u);
    // Bringing the element back makes a fresh object, not the detached one.
    EXPECT_NE(hosted<appkit::ScrollView>()[0], made[0]); // a new identity, a new object
}

TEST(IntrospectionViewTest, SearchRunsAtLoadAndAppearanceUntilItFindsThenAtUpdates) {
    std::shared_ptr<appkit::ScrollView> available;
    int searches = 0;
    Received<appkit::ScrollView> received;
    // Built without a window: the selector counts its calls and returns whatever available holds
    // at that moment.
    IntrospectionView<appkit::ScrollView> view(
        foundation::UUID(),
        [&](IntrospectionPlatformViewController&) {
            ++searches;
            return available;
        },
        received.action());
    // The coordinator is the cache holding a weak reference to the found object; the context
    // passes it to the controller.
    auto cache = view.makeCoordinator();
    ui::EnvironmentValues environment;
    appkit::RepresentableContext<TargetCache<appkit::ScrollView>> context{*cache, environment};
    auto controller = view.makePlatformViewController(context);

    controller->view(); // loaded: nothing to find yet
    controller->viewDidAppear();
    // Loading searched once and appearing once more, 2 searches with nothing found, so nothing is
    // delivered.
    EXPECT_EQ(searches, 2);
    EXPECT_TRUE(received.objects.empty());

    auto first = std::make_shared<appkit::ScrollView>();
    available = first;
    controller->viewDidAppear(); // shown again: found, remembered, handed over
    controller->viewDidAppear(); // no longer searches
    // The first appearance with an object searches and finds it, the second does not search, so
    // the count goes from 2 to 3.
    EXPECT_EQ(searches, 3);
    EXPECT_EQ(received.objects, (std::vector<appkit::ScrollView*>{first.get()}));
    // The cache holds the found object weakly; the test's shared pointer keeps it alive.
    EXPECT_EQ(cache->target.lock(), first);

    // Updates hand over the remembered object without a search while it lives...
    available = std::make_shared<appkit::ScrollView>();
    // An update while the remembered object lives delivers it without calling the selector, even
    // though a different object is now available.
    view.updatePlatformViewController(*controller, context);
    EXPECT_EQ(searches, 3);
    EXPECT_EQ(received.objects.back(), first.get());
    // ...and search again, without remembering, once it is gone.
    first.reset();
    view.updatePlatformViewController(*controller, context);
    // Once the remembered object is released an update searches again, raising the count to 4, and
    // delivers the new one without storing it in the cache.
    EXPECT_EQ(searches, 4);
    EXPECT_EQ(received.objects.back(), available.get());
    EXPECT_TRUE(cache->target.expired());

    // Dismantled: loading and appearing run nothing.
    auto other = view.makePlatformViewController(context);
    // After dismantling, the selector is not run again: the count stays at 4 through loading and
    // appearing.
    IntrospectionView<appkit::ScrollView>::dismantlePlatformViewController(*other, *cache);
    other->view();
    other->viewDidAppear();
    EXPECT_EQ(searches, 4);
}

TEST(IntrospectionViewTest, StoreKeepsOneEntryPerPair) {
    foundation::UUID id;
    const std::size_t before = IntrospectionStore::shared().size();
    // The anchor and the front controller are created with the same id, so they share one store
    // entry.
    auto anchor = IntrospectionAnchorPlatformViewController::create(id);
    auto front = IntrospectionPlatformViewController::create(id, nullptr);
    EXPECT_EQ(IntrospectionStore::shared().size(), before + 1);
    EXPECT_EQ(IntrospectionStore::shared().at(id).anchor.lock(), anchor);
    EXPECT_EQ(IntrospectionStore::shared().at(id).controller.lock(), front);
    anchor.reset();
    front.reset();
    // The entry outlives both controllers; it only holds weak references, which expire with them.
    EXPECT_EQ(IntrospectionStore::shared().size(), before + 1);
    EXPECT_TRUE(IntrospectionStore::shared().at(id).anchor.expired());
    EXPECT_TRUE(IntrospectionStore::shared().at(id).controller.expired());
}

namespace {

std::size_t fills(appkit::HostingView& hosting) {
    // Counts every fill in the hosting view's display list, whatever its colour.
    const auto& commands = hosting.host().displayList().commands;
    return static_cast<std::size_t>(
        std::count_if(commands.begin(), commands.end(),
                      [](const ui::dl::Command& c) { return std::holds_alternative<ui::dl::FillPath>(c); }));
}

} // namespace

TEST_F(IntrospectTest, ListIsBackedByATableViewWhoseHighlightCanBeSwitchedOff) {
    // Row 1 starts selected, so the list draws one selection highlight.
    ui::HashSet<int> selection{1};
    const ui::Binding<ui::HashSet<int>> selected{[&] { return selection; },
                                                 [&](const ui::HashSet<int>& s) { selection = s; }};
    auto list = [&] {
        return ui::List(selected, ui::Group({ui::View(ui::Text::verbatim("One")).tag(1),
                                             ui::View(ui::Text::verbatim("Two")).tag(2)}))
            .frame(200, 120);
    };
    show(list());
    // The table view sits below the hosting view's direct subviews, so the whole tree is searched.
    const auto tables = inTree<appkit::TableView>();
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->numberOfRows(), 2);
    EXPECT_TRUE(tables[0]->allowsMultipleSelection());
    // The fill count with the default highlight, used as the baseline below.
    const std::size_t highlighted = fills(*hosting);

    std::vector<appkit::TableView*> received;
    show(introspect(list(), ListType(), {fromThirteen<ListType, appkit::TableView>()},
                    [&](appkit::TableView& table) {
                        received.push_back(&table);
                        table.setSelectionHighlightStyle(appkit::TableViewSelectionHighlightStyle::none);
                    }));
    // Introspecting adds no second table view; the action gets the one the list already has.
    ASSERT_EQ(inTree<appkit::TableView>().size(), 1u);
    EXPECT_EQ(received, (std::vector<appkit::TableView*>{inTree<appkit::TableView>()[0].get()}));
    EXPECT_EQ(fills(*hosting), highlighted - 1); // the selected row's highlight is gone
}

TEST_F(IntrospectTest, RenderedListShowsNoPlatformHighlightOnceSwitchedOff) {
    // Rendering needs the headless text engine; it is swapped back for the fallback engine before
    // the checks at the end.
    backend::HeadlessBackend::installTextEngine();
    ui::HashSet<int> selection{1};
    const auto selected = ui::Binding<ui::HashSet<int>>::constant(selection);
    auto list = [&] {
        return ui::List(selected, ui::Group({ui::View(ui::Text::verbatim("First row")).tag(1),
                                             ui::View(ui::Text::verbatim("Second row")).tag(2)}));
    };
    auto render = [&](ui::View content, const char* file) {
        show(std::move(content));
        const ui::Size size = window->frame().size;
        // Rendered at scale 2 over a white background, so a point p is pixel 2p and an
        // unhighlighted row reads as white.
        const backend::RasterImage image =
            backend::HeadlessBackend::render(window->drawing(), size, 2, ui::RGBA{1, 1, 1, 1});
        // Screenshots are written only when the environment variable names a folder; the colour
        // checks run either way.
        if (const char* folder = std::getenv("TARNU_TEST_SCREENSHOT_DIR"); folder && *folder) {
            EXPECT_TRUE(image.writePNG(std::filesystem::path(folder) / file));
        }
        // at(0) throws if the list has no table view rather than reading past an empty vector.
        const ui::Rect row = inHosting(*inTree<appkit::TableView>().at(0));
        // Near the left end of the first row, away from its text.
        return image.color(static_cast<int>((row.minX() + 8) * 2), static_cast<int>((row.minY() + 6) * 2));
    };
    const ui::RGBA highlighted = render(list(), "list-platform-highlight.png");
    const ui::RGBA plain = render(
        introspect(list(), ListType(), {fromThirteen<ListType, appkit::TableView>()},
                   [](appkit::TableView& table) {
                       table.setSelectionHighlightStyle(appkit::TableViewSelectionHighlightStyle::none);
                   }),
        "list-highlight-switched-off.png");
    // Put back so the headless engine installed above does not stay in use.
    ui::setTextEngine(std::make_shared<ui::FallbackTextEngine>());
    // With the highlight the sample is clearly bluer than red; with it switched off both channels
    // stay near white.
    EXPECT_GT(highlighted.blue - highlighted.red, 0.3); // the accent colour
    EXPECT_NEAR(plain.red, 1, 0.05);
    EXPECT_NEAR(plain.blue, 1, 0.05);
}

TEST_F(IntrospectTest, AncestorSearchesFindTheViewsAroundTheContent) {
    Received<appkit::TableCellView> cells;
    Received<appkit::TableView> tables;
    Received<appkit::ScrollView> scrolls;
    Received<appkit::Button> buttons;
    // An empty selection, so no row is highlighted in this test.
    const auto selected = ui::Binding<ui::HashSet<int>>::constant({});
    auto text = [](const char* words) { return ui::View(ui::Text::verbatim(words)); };
    show(ui::HStack({
        ui::List(selected,
                 ui::Group({
                     // A row's own cell, by the kind's own scope.
                     introspect(text("First"), ListCellType(),
                                {fromThirteen<ListCellType, appkit::TableCellView>()}, cells.action())
                         .tag(1),
                     introspect(text("Second"), ListType(), {fromThirteen<ListType, appkit::TableView>()},
                                IntrospectionScope::ancestor, tables.action())
                         .tag(2),
                 }))
            .frame(200, 120),
        ui::ScrollView(introspect(text("Scrolled"), ScrollViewType(),
                                  {fromThirteen<ScrollViewType, appkit::ScrollView>()},
                                  IntrospectionScope::ancestor, scrolls.action()))
            .frame(120, 80),
        // The bordered button around its label.
        ui::Button(introspect(text("Label"), ButtonType(), {fromThirteen<ButtonType, appkit::Button>()},
                              IntrospectionScope::ancestor, buttons.action()),
                   [] {}),
    }));
    const auto cellViews = inTree<appkit::TableCellView>();
    ASSERT_EQ(cellViews.size(), 2u);
    ASSERT_FALSE(cells.objects.empty());
    // The first row's cell ends before the second's in hosting coordinates, so it is the first
    // row's own cell that was handed over.
    EXPECT_EQ(cells.objects.front(), cellViews[0].get());
    EXPECT_LT(inHosting(*cellViews[0]).maxY(), inHosting(*cellViews[1]).maxY());

    const auto tableViews = inTree<appkit::TableView>();
    ASSERT_EQ(tableViews.size(), 1u);
    ASSERT_FALSE(tables.objects.empty());
    // The second row searched upward with the ancestor scope and reached the list's table view.
    EXPECT_EQ(tables.objects.front(), tableViews[0].get());

    // The scroll view around the text, not the list's own.
    ASSERT_FALSE(scrolls.objects.empty());
    const auto scrollViews = hosted<appkit::ScrollView>();
    ASSERT_EQ(scrollViews.size(), 2u);
    // Two scroll views are hosted: the list's at index 0, whose document view is the table, and
    // the one around the text at index 1, which the ancestor search found.
    EXPECT_EQ(scrolls.objects.front(), scrollViews[1].get());
    EXPECT_NE(scrollViews[0]->documentView(), nullptr);
    EXPECT_EQ(scrollViews[0]->documentView().get(), tableViews[0].get());

    const auto buttonViews = inTree<appkit::Button>();
    ASSERT_EQ(buttonViews.size(), 1u);
    ASSERT_FALSE(buttons.objects.empty());
    // The only button in the tree is the bordered one around the label, found by searching upward
    // from the label.
    EXPECT_EQ(buttons.objects.front(), buttonViews[0].get());
}
