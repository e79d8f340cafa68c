/*
 * Tests how PlatformView keeps its subview tree: reparenting, back-to-front ordering and refusing
 * cycles. It also checks ancestry queries, point and rect conversion between flipped and unflipped
 * views and the window, and hit testing. The rest covers the order of window-move hooks,
 * frame-change notifications with autoresizing, and the translations pushed when a hierarchy draws
 * into a display list. Each test builds its own views, and tests that need window coordinates
 * install a content view in a Window, whose y axis grows upwards.
 */
#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/views/PlatformView.h"
#include "platform/appkit/windows/Window.h"

#include <string>
#include <vector>

using namespace appkit;

namespace {

// Its origin is its top left and y grows downwards, so putting it next to plain PlatformViews
// mixes both conventions in one tree.
struct FlippedView : PlatformView {
    using PlatformView::PlatformView;
    bool isFlipped() const override { return true; }
};

/// Records its hooks as "<name>:<hook>".
struct HookView : PlatformView {
    // Not owned; each test declares the vector before the views, so it outlives every push.
    std::vector<std::string>* log;
    std::string name;
    HookView(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void viewWillMoveToWindow(Window* w) override {
        // The coming window is the argument, because window() still answers the old one while the
        // hook runs.
        log->push_back(name + (w ? ":willMoveIn" : ":willMoveOut"));
    }
    // Here window() already answers the new window, so null means the view has just left one.
    void viewDidMoveToWindow() override { log->push_back(name + (window() ? ":didMoveIn" : ":didMoveOut")); }
    void viewDidMoveToSuperview() override { log->push_back(name + ":didMoveToSuperview"); }
};

} // namespace

using PlatformViewTest = AppKitTest;

TEST_F(PlatformViewTest, AddSubviewReparentsAndOrders) {
    auto a = std::make_shared<PlatformView>();
    auto b = std::make_shared<PlatformView>();
    auto child = std::make_shared<PlatformView>();
    auto other = std::make_shared<PlatformView>();
    a->addSubview(child);
    a->addSubview(other);
    EXPECT_EQ(child->superview(), a.get());
    // Adding a view that already has a superview takes it out of the old superview's list first.
    b->addSubview(child); // taken from a
    EXPECT_EQ(child->superview(), b.get());
    ASSERT_EQ(a->subviews().size(), 1u);
    EXPECT_EQ(a->subviews()[0], other);
    // Re-adding moves a subview to the front; positioned adding puts it next to a sibling.
    b->addSubview(other);
    b->addSubview(child);
    EXPECT_EQ(b->subviews(), (std::vector<std::shared_ptr<PlatformView>>{other, child}));
    // Subviews are listed back to front, so putting child below other makes child come first.
    b->addSubview(child, WindowOrderingMode::below, other.get());
    EXPECT_EQ(b->subviews(), (std::vector<std::shared_ptr<PlatformView>>{child, other}));
    b->addSubview(child, WindowOrderingMode::above, other.get());
    EXPECT_EQ(b->subviews(), (std::vector<std::shared_ptr<PlatformView>>{other, child}));
    // A view cannot become a subview of itself or of its descendants.
    child->addSubview(b);
    EXPECT_EQ(b->superview(), nullptr);
    child->removeFromSuperview();
    EXPECT_EQ(child->superview(), nullptr);
    // Only other is left in b.
    EXPECT_EQ(b->subviews().size(), 1u);
}

TEST_F(PlatformViewTest, DescendantsAndSharedAncestors) {
    auto root = std::make_shared<PlatformView>();
    auto left = std::make_shared<PlatformView>();
    auto right = std::make_shared<PlatformView>();
    auto leaf = std::make_shared<PlatformView>();
    root->addSubview(left);
    root->addSubview(right);
    left->addSubview(leaf);
    EXPECT_TRUE(leaf->isDescendantOf(leaf.get())); // a view descends from itself
    EXPECT_TRUE(leaf->isDescendantOf(root.get()));
    EXPECT_FALSE(root->isDescendantOf(leaf.get()));
    EXPECT_FALSE(leaf->isDescendantOf(right.get()));
    EXPECT_FALSE(leaf->isDescendantOf(nullptr));
    // left is an ancestor of leaf and of itself, so it is the nearest shared one.
    EXPECT_EQ(leaf->ancestorSharedWith(right.get()), root.get());
    EXPECT_EQ(leaf->ancestorSharedWith(left.get()), left.get());
    // A view in no common tree shares no ancestor.
    EXPECT_EQ(leaf->ancestorSharedWith(std::make_shared<PlatformView>().get()), nullptr);
}

TEST_F(PlatformViewTest, ConvertsBetweenFlippedAndUnflippedViews) {
    auto window = std::make_shared<Window>(Rect{0, 0, 400, 300}, WindowStyleMask::fullSizeContentView());
    auto content = std::make_shared<FlippedView>();
    window->setContentView(content);                                  // 400 x 300, origin top left
    auto box = std::make_shared<PlatformView>(Rect{10, 20, 100, 50}); // not flipped, inside a flipped parent
    content->addSubview(box);
    auto inner = std::make_shared<FlippedView>(Rect{5, 5, 20, 10});
    box->addSubview(inner);

    // The box's origin (its bottom left) is 20 + 50 points below the top of the window.
    EXPECT_EQ(box->convertPointToView({0, 0}, nullptr), (Point{10, 230}));
    // In the flipped content, the box's bottom left lies 20 + 50 = 70 below the top.
    EXPECT_EQ(content->convertPointFromView({0, 0}, box.get()), (Point{10, 70}));
    EXPECT_EQ(box->convertPointFromView({10, 230}, nullptr), (Point{0, 0}));
    // Inner is flipped inside an unflipped box: its origin is its top left.
    EXPECT_EQ(inner->convertPointToView({0, 0}, box.get()), (Point{5, 15}));
    // Inner's top edge is 5 + 10 = 15 above the box's bottom, so it is 50 - 15 = 35 below the
    // box's top, which is at 20. That gives y 55, and x is 10 + 5 = 15.
    EXPECT_EQ(inner->convertPointToView({0, 0}, content.get()), (Point{15, 55}));
    const Rect r = inner->convertRectToView(inner->bounds(), content.get());
    EXPECT_EQ(r, (Rect{15, 55, 20, 10}));
    // Matches the content-relative rect, because the flipped content fills the window from its top
    // left.
    EXPECT_EQ(inner->frameInWindowTopLeft(), (Rect{15, 55, 20, 10}));
    // Round trip.
    const Point p{3, 4};
    EXPECT_EQ(inner->convertPointFromView(inner->convertPointToView(p, nullptr), nullptr), p);

    // Scrolling moves the bounds origin, and with it every subview.
    content->setBoundsOrigin({0, 30});
    // The frame is in the superview's bounds space, so the point is unchanged there. In the window
    // the box's bottom left now shows 70 - 30 = 40 below the top, which is 300 - 40 = 260.
    EXPECT_EQ(box->convertPointToView({0, 0}, content.get()), (Point{10, 70}));
    EXPECT_EQ(box->convertPointToView({0, 0}, nullptr), (Point{10, 260}));
}

TEST_F(PlatformViewTest, HitTestingFindsTheFrontMostVisibleView) {
    auto window = std::make_shared<Window>(Rect{0, 0, 200, 200}, WindowStyleMask::fullSizeContentView());
    auto content = std::make_shared<FlippedView>();
    window->setContentView(content);
    auto back = std::make_shared<PlatformView>(Rect{0, 0, 100, 100});
    auto front = std::make_shared<PlatformView>(Rect{50, 50, 100, 100});
    content->addSubview(back);
    content->addSubview(front);
    // Window coordinates have y upwards: (60, 140) is 60 points below the top.
    EXPECT_EQ(content->hitTest({60, 140}), front.get());
    // 10 below the top at x 10 lies only inside back.
    EXPECT_EQ(content->hitTest({10, 190}), back.get());
    // No subview covers the point, so the content itself is hit.
    EXPECT_EQ(content->hitTest({190, 10}), content.get());
    front->setHidden(true);
    // Hidden views are skipped, so the one behind is found.
    EXPECT_EQ(content->hitTest({60, 140}), back.get());
    // Outside the content's frame nothing is hit.
    EXPECT_EQ(content->hitTest({500, 500}), nullptr);
}

TEST_F(PlatformViewTest, WindowHooksRunForTheWholeSubtree) {
    std::vector<std::string> log;
    auto parent = std::make_shared<HookView>(&log, "parent");
    auto child = std::make_shared<HookView>(&log, "child");
    parent->addSubview(child);
    // Without a window only the moved view's superview hook runs.
    EXPECT_EQ(log, (std::vector<std::string>{"child:didMoveToSuperview"}));
    log.clear();
    auto window = std::make_shared<Window>(Rect{0, 0, 100, 100});
    window->contentView()->addSubview(parent);
    // Every will-hook runs parent first, then every did-hook parent first, and the superview hook
    // last. Only parent gets it, because child's superview did not change.
    EXPECT_EQ(log, (std::vector<std::string>{"parent:willMoveIn", "child:willMoveIn", "parent:didMoveIn",
                                             "child:didMoveIn", "parent:didMoveToSuperview"}));
    EXPECT_EQ(child->window(), window.get());
    log.clear();
    parent->removeFromSuperview();
    // Leaving the window runs the same order with the out variants.
    EXPECT_EQ(log, (std::vector<std::string>{"parent:willMoveOut", "child:willMoveOut", "parent:didMoveOut",
                                             "child:didMoveOut", "parent:didMoveToSuperview"}));
    EXPECT_EQ(child->window(), nullptr);
}

TEST_F(PlatformViewTest, FrameChangesPostNotificationsAndAutoresize) {
    auto view = std::make_shared<PlatformView>(Rect{0, 0, 100, 100});
    auto stretchy = std::make_shared<PlatformView>(Rect{10, 10, 80, 80});
    stretchy->setAutoresizingMask(AutoresizingMask::width() | AutoresizingMask::height());
    auto pinned = std::make_shared<PlatformView>(Rect{0, 0, 10, 10});
    pinned->setAutoresizingMask(AutoresizingMask::minXMargin());
    view->addSubview(stretchy);
    view->addSubview(pinned);
    int changes = 0;
    // The observer is scoped to view, so frame changes of the subviews do not count.
    auto token = NotificationCenter::defaultCenter().addObserver(PlatformView::frameDidChangeNotification,
                                                                 view.get(), [&](const Notification& n) {
                                                                     EXPECT_EQ(n.object, view.get());
                                                                     ++changes;
                                                                 });
    view->setFrame({0, 0, 150, 120});
    EXPECT_EQ(changes, 1);
    // Both margins stay at 10 as the size grows: 150 - 20 = 130 wide and 120 - 20 = 100 high.
    EXPECT_EQ(stretchy->frame(), (Rect{10, 10, 130, 100}));
    // The flexible left margin takes the whole 50 points of widening.
    EXPECT_EQ(pinned->frame(), (Rect{50, 0, 10, 10}));
    // Setting an equal frame posts nothing.
    view->setFrame({0, 0, 150, 120}); // unchanged: no notification
    EXPECT_EQ(changes, 1);
    view->setPostsFrameChangedNotifications(false);
    // With posting off, a real change is silent too.
    view->setFrame({0, 0, 10, 10});
    EXPECT_EQ(changes, 1);
}

TEST_F(PlatformViewTest, DrawingPlacesSubviewsInTopLeftCoordinates) {
    struct Box : PlatformView {
        using PlatformView::PlatformView;
        void draw(ui::DisplayList& list) const override {
            list.add(ui::dl::FillPath{ui::Path::rect(bounds()), ui::RGBA{1, 0, 0, 1}});
        }
    };
    auto root = std::make_shared<PlatformView>(Rect{0, 0, 100, 100}); // not flipped
    root->addSubview(std::make_shared<Box>(Rect{10, 20, 30, 40}));
    ui::DisplayList list;
    root->drawHierarchy(list, {0, 0});
    // The box's top edge lies 100 - (20 + 40) = 40 points below the root's top.
    std::vector<ui::Point> translations;
    for (const auto& c : list.commands)
        if (auto t = std::get_if<ui::dl::PushTransform>(&c))
            translations.push_back({t->transform.tx, t->transform.ty});
    // Each view pushes one transform: the root at its own origin, then the box at x 10 and
    // top-left y 40.
    EXPECT_EQ(translations, (std::vector<ui::Point>{{0, 0}, {10, 40}}));
}
