#include "introspection/IntrospectionSelector.h"
#include "introspection/IntrospectionView.h"
#include "introspection/WindowType.h"
#include "platform/appkit/views/ScrollView.h"
#include "platform/appkit/views/TableView.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace introspection;
using appkit::PlatformView;
using appkit::ScrollView;
using appkit::TableView;
using appkit::ViewController;

namespace {

// A small platform view tree around a paired anchor and introspection controller:
//
//   root
//   ├─ before            (a table drawn before the anchor: not part of the content)
//   ├─ container
//   │  ├─ anchor view
//   │  ├─ content        (scroll view)
//   │  │  └─ table       (the content's table)
//   │  ├─ second table
//   │  └─ outer scroll
//   │     └─ introspection view
//   └─ after             (a table drawn after the introspection view)
struct Tree {
    foundation::UUID id;
    std::shared_ptr<IntrospectionAnchorPlatformViewController> anchor =
        IntrospectionAnchorPlatformViewController::create(id);
    std::shared_ptr<IntrospectionPlatformViewController> front =
        IntrospectionPlatformViewController::create(id, nullptr);
    std::shared_ptr<PlatformView> root = std::make_shared<PlatformView>();
    std::shared_ptr<PlatformView> container = std::make_shared<PlatformView>();
    std::shared_ptr<TableView> before = named<TableView>("before");
    std::shared_ptr<ScrollView> content = named<ScrollView>("content");
    std::shared_ptr<TableView> table = named<TableView>("table");
    std::shared_ptr<TableView> second = named<TableView>("second");
    std::shared_ptr<ScrollView> outer = named<ScrollView>("outer");
    std::shared_ptr<TableView> after = named<TableView>("after");

    Tree() {
        root->addSubview(before);
        root->addSubview(container);
        root->addSubview(after);
        container->addSubview(anchor->view());
        container->addSubview(content);
        content->documentView(); // the scroll view's clip view stays its first subview
        content->addSubview(table);
        container->addSubview(second);
        container->addSubview(outer);
        outer->addSubview(front->view());
    }

    template <class T> static std::shared_ptr<T> named(const std::string& identifier) {
        auto view = std::make_shared<T>();
        view->setIdentifier(identifier);
        return view;
    }
};

template <class T> std::string found(const std::shared_ptr<T>& view) {
    return view ? view->identifier() : "nothing";
}

} // namespace

TEST(IntrospectionSelectorTest, ReceiverAndAncestorSearchesOverAViewTree) {
    Tree tree;
    auto tables = IntrospectionSelector<TableView>::defaultSelector();
    auto scrolls = IntrospectionSelector<ScrollView>::defaultSelector();
    auto views = IntrospectionSelector<PlatformView>::defaultSelector();
    const IntrospectionScope both{IntrospectionScope::receiver, IntrospectionScope::ancestor};
    struct Case {
        const char* what;
        std::string result, expected;
    };
    const Case cases[] = {
        // The first table between the anchor and the introspection view, in tree order.
        {"receiver table", found(tables.select(*tree.front, IntrospectionScope::receiver)), "table"},
        {"receiver scroll view", found(scrolls.select(*tree.front, IntrospectionScope::receiver)), "content"},
        // The anchor's own view comes first but is never a result.
        {"receiver of any view", found(views.select(*tree.front, IntrospectionScope::receiver)), "content"},
        // Ancestors skip the introspection view itself.
        {"ancestor scroll view", found(scrolls.select(*tree.front, IntrospectionScope::ancestor)), "outer"},
        {"no table above", found(tables.select(*tree.front, IntrospectionScope::ancestor)), "nothing"},
        // With both, a receiver result wins over the ancestor search.
        {"both: receiver wins", found(scrolls.select(*tree.front, both)), "content"},
        {"empty scope", found(scrolls.select(*tree.front, IntrospectionScope())), "nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;

    // The content's tables gone, a table after the introspection view is still no receiver.
    tree.table->removeFromSuperview();
    tree.second->removeFromSuperview();
    EXPECT_EQ(found(tables.select(*tree.front, IntrospectionScope::receiver)), "nothing");
    // With both, the ancestor search runs when the receiver one finds nothing.
    tree.content->removeFromSuperview();
    EXPECT_EQ(found(scrolls.select(*tree.front, both)), "outer");
}

TEST(IntrospectionSelectorTest, ReceiverSearchReadsOnlyUpToTheFront) {
    Tree tree;
    const auto order = allDescendants<PlatformView>(*tree.root);
    std::vector<std::string> names;
    for (PlatformView* v : order)
        names.push_back(v->identifier());
    // Pre-order: a node, then its subtree, then the next sibling (unnamed: the container, the
    // anchor, the scroll views' clip views, the introspection view).
    EXPECT_EQ(names, (std::vector<std::string>{"before", "", "", "content", "", "table", "second", "outer",
                                               "", "", "after"}));

    const auto between = allDescendantsBetween<PlatformView>(
        *tree.container, tree.anchor->viewIfLoaded().get(), tree.front->viewIfLoaded().get());
    ASSERT_EQ(between.size(), 7u);
    EXPECT_EQ(between.front(), tree.anchor->viewIfLoaded().get());
    EXPECT_EQ(between.back(), tree.outer->contentView().get());
    // A bottom never met gives nothing; a top never met runs to the end.
    EXPECT_TRUE(allDescendantsBetween<PlatformView>(*tree.container, tree.after.get(), nullptr).empty());
    EXPECT_EQ(allDescendantsBetween<PlatformView>(*tree.root, tree.second.get(), tree.root.get()).size(), 5u);
    // A top met before the bottom is skipped with everything else before it; the walk starts
    // at the bottom and stops at the first top after it.
    const auto afterTop =
        allDescendantsBetween<PlatformView>(*tree.root, tree.second.get(), tree.before.get());
    ASSERT_EQ(afterTop.size(), 5u);
    EXPECT_EQ(afterTop.front(), tree.second.get());
    EXPECT_EQ(afterTop.back(), tree.after.get());
    const auto toOuter =
        allDescendantsBetween<PlatformView>(*tree.root, tree.content.get(), tree.outer.get());
    EXPECT_EQ(toOuter, (std::vector<PlatformView*>{tree.content.get(), tree.content->contentView().get(),
                                                   tree.table.get(), tree.second.get()}));
    EXPECT_EQ(nearestCommonAncestor<PlatformView>(*tree.anchor->viewIfLoaded(), *tree.front->viewIfLoaded()),
              tree.container.get());
    EXPECT_EQ(ancestors<PlatformView>(*tree.table),
              (std::vector<PlatformView*>{tree.content.get(), tree.container.get(), tree.root.get()}));
}

TEST(IntrospectionSelectorTest, SearchesThatFindNothing) {
    auto tables = IntrospectionSelector<TableView>::defaultSelector();
    {
        // The introspection controller's view not loaded yet: nothing, and it stays unloaded.
        foundation::UUID id;
        auto anchor = IntrospectionAnchorPlatformViewController::create(id);
        auto front = IntrospectionPlatformViewController::create(id, nullptr);
        EXPECT_EQ(tables.select(
                      *front, IntrospectionScope{IntrospectionScope::receiver, IntrospectionScope::ancestor}),
                  nullptr);
        EXPECT_FALSE(front->isViewLoaded());
    }
    {
        // An anchor whose controller was released pairs with nothing.
        Tree tree;
        auto anchorView = tree.anchor->viewIfLoaded();
        tree.anchor.reset();
        EXPECT_EQ(tables.select(*tree.front, IntrospectionScope::receiver), nullptr);
        EXPECT_EQ(introspectionAnchorEntity(*tree.front->viewIfLoaded()), nullptr);
    }
    {
        // Views of another pair are not this one's anchor.
        Tree tree;
        auto stranger = IntrospectionPlatformViewController::create(foundation::UUID(), nullptr);
        tree.outer->addSubview(stranger->view());
        EXPECT_EQ(tables.select(*stranger, IntrospectionScope::receiver), nullptr);
        EXPECT_EQ(found(tables.select(*tree.front, IntrospectionScope::receiver)), "table");
    }
    {
        // The window family has no starting entity: the default selector finds nothing.
        Tree tree;
        auto windows = IntrospectionSelector<appkit::Window>::defaultSelector();
        EXPECT_EQ(windows.select(*tree.front, IntrospectionScope{IntrospectionScope::receiver,
                                                                 IntrospectionScope::ancestor}),
                  nullptr);
    }
}

TEST(IntrospectionSelectorTest, WindowSelectorMapsTheFoundViewToItsWindow) {
    Tree tree;
    auto window =
        std::make_shared<appkit::Window>(appkit::Rect{0, 0, 200, 100}, appkit::WindowStyleMask::borderless());
    auto selector = *WindowType::macOS14().selector();
    // Not in a window: the mapping gives nothing.
    EXPECT_EQ(selector.select(*tree.front, IntrospectionScope::receiver), nullptr);
    window->setContentView(tree.root);
    EXPECT_EQ(selector.select(*tree.front, IntrospectionScope::receiver), window);
    EXPECT_EQ(selector.select(*tree.front, IntrospectionScope::ancestor), window);
    window->close();
}

TEST(IntrospectionSelectorTest, ControllerFamilySearches) {
    foundation::UUID id;
    auto parent = std::make_shared<ViewController>();
    auto anchor = IntrospectionAnchorPlatformViewController::create(id);
    auto middle = std::make_shared<ViewController>();
    auto front = IntrospectionPlatformViewController::create(id, nullptr);
    auto later = std::make_shared<ViewController>();
    parent->addChild(anchor);
    parent->addChild(middle);
    parent->addChild(front);
    parent->addChild(later);

    auto controllers = IntrospectionSelector<ViewController>::defaultSelector();
    EXPECT_EQ(controllers.select(*front, IntrospectionScope::receiver), middle);
    EXPECT_EQ(controllers.select(*front, IntrospectionScope::ancestor), parent);
    // A controller does not descend from itself; a view does.
    EXPECT_FALSE(isDescendant(*parent, *parent));
    EXPECT_TRUE(isDescendant(*front, *parent));
    EXPECT_TRUE(isDescendant(*middle->view(), *middle->view()));
    // The anchor controller is this pair's; the middle one has none.
    EXPECT_EQ(introspectionAnchorEntity(static_cast<ViewController&>(*front)), anchor.get());
    EXPECT_EQ(introspectionAnchorEntity(*middle), nullptr);
}

TEST(IntrospectionSelectorTest, MarksAndPartsReplaced) {
    Tree tree;
    EXPECT_TRUE(isIntrospectionPlatformEntity(*tree.anchor));
    EXPECT_TRUE(isIntrospectionPlatformEntity(*tree.front->viewIfLoaded()));
    EXPECT_FALSE(isIntrospectionPlatformEntity(*tree.content));
    EXPECT_EQ(introspectionController(*tree.front->viewIfLoaded()), tree.front);
    EXPECT_EQ(introspectionController(*tree.content), nullptr);

    auto tables = IntrospectionSelector<TableView>::defaultSelector();
    auto fixed = [&](IntrospectionPlatformViewController&) { return tree.after; };
    auto receiverReplaced = tables.withReceiverSelector(fixed);
    EXPECT_EQ(found(receiverReplaced.select(*tree.front, IntrospectionScope::receiver)), "after");
    EXPECT_EQ(found(receiverReplaced.select(*tree.front, IntrospectionScope::ancestor)), "nothing");
    auto ancestorReplaced = tables.withAncestorSelector(fixed);
    EXPECT_EQ(found(ancestorReplaced.select(*tree.front, IntrospectionScope::receiver)), "table");
    EXPECT_EQ(found(ancestorReplaced.select(*tree.front, IntrospectionScope::ancestor)), "after");
}
