/*
 * Tests view controllers for lazy view loading, appearance callbacks that follow the view in a
 * visible window, sizing a window from its content controller, the parent and child tree, and the
 * responder chain. Recording appends "name:callback" entries to a vector owned by the test, so
 * each test compares the exact sequence of lifecycle calls.
 */
#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/views/ViewController.h"
#include "platform/appkit/windows/Window.h"

#include <string>
#include <vector>

using namespace appkit;

namespace {

struct Recording : ViewController {
    std::vector<std::string>* log;
    std::string name;
    Recording(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void note(const char* what) { log->push_back(name + ":" + what); }
    // The loaded view is 120 by 80, which is the content size the window takes in
    // ContentViewControllerSizesTheWindow.
    void loadView() override {
        note("loadView");
        setView(std::make_shared<PlatformView>(Rect{0, 0, 120, 80}));
    }
    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear() override { note("viewWillAppear"); }
    void viewDidAppear() override { note("viewDidAppear"); }
    void viewWillDisappear() override { note("viewWillDisappear"); }
    void viewDidDisappear() override { note("viewDidDisappear"); }
};

} // namespace

using ViewControllerTest = AppKitTest;

// The first view() call runs loadView and then viewDidLoad. The second call returns the same view,
// and the log shows no further entries.
TEST_F(ViewControllerTest, ViewLoadsOnceOnFirstUse) {
    std::vector<std::string> log;
    auto controller = std::make_shared<Recording>(&log, "c");
    EXPECT_FALSE(controller->isViewLoaded());
    EXPECT_EQ(controller->viewIfLoaded(), nullptr); // asking does not load
    auto view = controller->view();
    EXPECT_EQ(controller->view(), view);
    EXPECT_EQ(view->viewController(), controller.get());
    EXPECT_EQ(log, (std::vector<std::string>{"c:loadView", "c:viewDidLoad"}));
    // The default loadView makes a plain view.
    auto plain = std::make_shared<ViewController>();
    EXPECT_NE(plain->view(), nullptr);
}

// Appearance callbacks run only while the view is in a visible window. Each controller gets will
// and then did, the parent before its child. Removing and re-adding the inner view while the
// window is visible sends just the inner controller's pair.
TEST_F(ViewControllerTest, AppearanceFollowsTheViewInAVisibleWindow) {
    std::vector<std::string> log;
    auto window = std::make_shared<Window>(Rect{0, 0, 300, 200});
    auto outer = std::make_shared<Recording>(&log, "outer");
    auto inner = std::make_shared<Recording>(&log, "inner");
    outer->addChild(inner);
    outer->view()->addSubview(inner->view());
    // The view() calls above logged loadView and viewDidLoad for both controllers.
    log.clear();

    window->contentView()->addSubview(outer->view()); // window not visible yet
    EXPECT_TRUE(log.empty());
    window->orderFront();
    EXPECT_EQ(log, (std::vector<std::string>{"outer:viewWillAppear", "outer:viewDidAppear",
                                             "inner:viewWillAppear", "inner:viewDidAppear"}));
    EXPECT_TRUE(inner->isAppeared());
    log.clear();

    inner->view()->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"inner:viewWillDisappear", "inner:viewDidDisappear"}));
    log.clear();
    outer->view()->addSubview(inner->view());
    EXPECT_EQ(log, (std::vector<std::string>{"inner:viewWillAppear", "inner:viewDidAppear"}));
    log.clear();

    window->orderOut();
    EXPECT_EQ(log, (std::vector<std::string>{"outer:viewWillDisappear", "outer:viewDidDisappear",
                                             "inner:viewWillDisappear", "inner:viewDidDisappear"}));
    log.clear();
    window->makeKeyAndOrderFront();
    // Showing the window again gives each of the two controllers its appear pair.
    EXPECT_EQ(log.size(), 4u);
    window->close();
}

// The window starts at 10 by 10, but setting the content controller loads its 120 by 80 view and
// sizes the content rect to it.
TEST_F(ViewControllerTest, ContentViewControllerSizesTheWindow) {
    std::vector<std::string> log;
    auto window = std::make_shared<Window>(Rect{0, 0, 10, 10}, WindowStyleMask::titled());
    auto controller = std::make_shared<Recording>(&log, "c");
    window->setContentViewController(controller);
    EXPECT_EQ(window->contentView(), controller->view());
    EXPECT_EQ(window->contentRectForFrameRect(window->frame()).size, (Size{120, 80}));
    window->orderFront();
    EXPECT_TRUE(controller->isAppeared());
    window->close();
    EXPECT_FALSE(controller->isAppeared());
}

// insertChild of b, which is already a child, moves it to index 0 without duplicating it. Adding a
// to another parent detaches it from root. Since other is a's parent, adding other under a would
// form a cycle and is refused.
TEST_F(ViewControllerTest, ChildControllersFormATree) {
    auto root = std::make_shared<ViewController>();
    auto a = std::make_shared<ViewController>();
    auto b = std::make_shared<ViewController>();
    auto other = std::make_shared<ViewController>();
    root->addChild(a);
    root->addChild(b);
    EXPECT_EQ(a->parent(), root.get());
    EXPECT_EQ(root->children(), (std::vector<std::shared_ptr<ViewController>>{a, b}));
    root->insertChild(b, 0);
    EXPECT_EQ(root->children(), (std::vector<std::shared_ptr<ViewController>>{b, a}));
    other->addChild(a); // taken from root
    EXPECT_EQ(a->parent(), other.get());
    EXPECT_EQ(root->children().size(), 1u);
    a->addChild(other); // would make a cycle: refused
    EXPECT_EQ(other->parent(), nullptr);
    a->removeFromParent();
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(other->children().empty());
    root->removeChild(7); // out of range: nothing
    EXPECT_EQ(root->children().size(), 1u);
}

// The controller sits in the chain between its own view and that view's superview: leaf,
// controller view, controller, window content view, window.
TEST_F(ViewControllerTest, ResponderChainPassesThroughTheController) {
    auto window = std::make_shared<Window>(Rect{0, 0, 100, 100});
    auto controller = std::make_shared<ViewController>();
    window->contentView()->addSubview(controller->view());
    auto leaf = std::make_shared<PlatformView>();
    controller->view()->addSubview(leaf);
    EXPECT_EQ(leaf->nextResponder(), controller->view().get());
    EXPECT_EQ(controller->view()->nextResponder(), controller.get());
    EXPECT_EQ(controller->nextResponder(), window->contentView().get());
    EXPECT_EQ(window->contentView()->nextResponder(), window.get());
}
