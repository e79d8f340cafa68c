/*
 * Tests HostingView, which puts a declarative view tree into platform windows. Covered: window
 * sizes and limits from content, drawing into the headless presenter, the lifecycle of
 * representables and hosted view controllers, and how pointer, key and scroll events pass between
 * engine elements, platform views and the window. Later tests cover the active state seen through
 * the environment and relayout after text measurements change. windowWith wraps content in a
 * HostingView set as a full-size-content window's content view and keeps it in hosting. Tests
 * generally drain the run loop after showing a window and before inspecting it.
 */
#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/application/HeadlessBackend.h"
#include "platform/appkit/views/Controls.h"
#include "platform/appkit/views/HostingController.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/views/PlatformViewRepresentable.h"
#include "platform/appkit/views/ScrollView.h"
#include "platform/appkit/views/TableView.h"
#include "platform/appkit/windows/Panel.h"
#include "platform/appkit/windows/Window.h"
#include "platform/appkit/windows/WindowScene.h"
#include "platform/views/controls/Button.h"
#include "platform/views/controls/List.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/ControlActiveState.h"
#include "platform/views/core/Group.h"
#include "platform/views/core/Primitive.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/input/Input.h"
#include "platform/views/layout/ScrollView.h"
#include "platform/views/layout/Stack.h"
#include "tests/support/UnsettledTextEngine.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace appkit;

namespace {

/// A leaf of a fixed size, or one that takes the whole proposal; counts presses it receives.
class Box final : public ui::Primitive {
  public:
    // An empty fixed_ means the leaf takes the proposal. presses_ may be null, and then the leaf
    // handles no press.
    Box(std::optional<ui::Size> fixed, int* presses) : fixed_(fixed), presses_(presses) {}
    ui::Size sizeThatFits(ui::ProposedSize proposal, const ui::LeafContext&) const override {
        // Without a fixed size, any unspecified dimension of the proposal becomes 10.
        return fixed_ ? *fixed_ : proposal.replacingUnspecified({10, 10});
    }
    void draw(ui::DrawContext& dc, ui::Rect frame) const override {
        // Fills its frame in opaque blue, the colour the drawing test looks for.
        dc.add(ui::dl::FillPath{ui::Path::rect(frame), ui::RGBA{0, 0, 1, 1}});
    }
    // Each element gets its own handler, given the counter when it is made.
    std::shared_ptr<ui::InputHandler> makeHandler() const override {
        struct Presses : ui::InputHandler {
            int* count = nullptr;
            // Returning false leaves the press unhandled so it goes on; only a Box with a counter
            // takes presses.
            bool pointerDown(const ui::PointerEvent&, ui::Element&) override {
                if (!count)
                    return false;
                ++*count;
                return true;
            }
        };
        auto handler = std::make_shared<Presses>();
        handler->count = presses_;
        return handler;
    }
    // Nothing to refresh, since the counter pointer is fixed when the handler is made.
    void updateHandler(ui::InputHandler&) const override {}

  private:
    std::optional<ui::Size> fixed_;
    int* presses_;
};

ui::View box(std::optional<ui::Size> fixed = std::nullopt, int* presses = nullptr) {
    return ui::View::make<Box>(fixed, presses);
}

/// Records the calls a representable receives, in order.
struct Journal {
    // Entries are "name:call", shared by every Recorded built on the same journal.
    std::vector<std::string> calls;
};

struct RecordingCoordinator {
    // Counts updatePlatformView calls for one representable; dismantle reads the total.
    int updates = 0;
};

class Recorded final : public PlatformViewRepresentable<Recorded, PlatformView, RecordingCoordinator> {
  public:
    Recorded(std::shared_ptr<Journal> journal, std::string name, int value)
        : journal_(std::move(journal)), name_(std::move(name)), value_(value) {}

    // Logged before make; the test expects it as the very first call.
    std::shared_ptr<RecordingCoordinator> makeCoordinator() const {
        journal_->calls.push_back(name_ + ":makeCoordinator");
        return std::make_shared<RecordingCoordinator>();
    }
    std::shared_ptr<PlatformView> makePlatformView(Context& context) const {
        journal_->calls.push_back(name_ + ":make");
        // Make must come before any update, with the coordinator already made.
        EXPECT_EQ(context.coordinator.updates, 0);
        auto view = std::make_shared<PlatformView>();
        // The identifier is how findView and the tests pick this view out.
        view->setIdentifier(name_);
        return view;
    }
    void updatePlatformView(PlatformView& view, Context& context) const {
        // The tag carries value_, so the tests can see which update ran last.
        ++context.coordinator.updates;
        view.setTag(value_);
        journal_->calls.push_back(name_ + ":update " + std::to_string(value_));
    }
    static void dismantlePlatformView(PlatformView& view, RecordingCoordinator& coordinator) {
        // Static, so it has only the view and the coordinator to go on; it logs the identifier and
        // the update total, as "second after N".
        dismantled().push_back(view.identifier() + " after " + std::to_string(coordinator.updates));
    }
    static std::vector<std::string>& dismantled() {
        // One list for the whole process, outliving each test.
        static std::vector<std::string> list;
        return list;
    }

  private:
    std::shared_ptr<Journal> journal_;
    std::string name_;
    int value_;
};

/// A hosted view controller that looks, when it appears, for its sibling's view in the tree.
class LookingController final : public ViewController {
  public:
    explicit LookingController(std::vector<std::string>* log) : log_(log) {}
    void viewDidLoad() override { log_->push_back("didLoad"); }
    void viewDidAppear() override {
        // Looks among the subviews of its own view's superview for the one identified "after", to
        // log whether that sibling was already added when the controller appeared.
        PlatformView* host = view()->superview();
        bool siblingThere = false;
        if (host)
            for (const auto& v : host->subviews())
                siblingThere = siblingThere || v->identifier() == "after";
        log_->push_back(std::string("didAppear sibling ") + (siblingThere ? "present" : "missing"));
    }

  private:
    std::vector<std::string>* log_;
};

class HostedController final
    : public PlatformViewControllerRepresentable<HostedController, LookingController> {
  public:
    explicit HostedController(std::vector<std::string>* log) : log_(log) {}
    // Each make returns a new controller that logs into the shared log; update changes nothing.
    std::shared_ptr<LookingController> makePlatformViewController(Context&) const {
        return std::make_shared<LookingController>(log_);
    }
    void updatePlatformViewController(LookingController&, Context&) const {}

  private:
    std::vector<std::string>* log_;
};

class HostingTest : public AppKitTest {
  protected:
    std::shared_ptr<Window> windowWith(ui::View content, Rect contentRect = {0, 0, 0, 0}) {
        // A zero content rect by default, so the hosting view's sizing sets the window; tests pass
        // a size when they turn that sizing off.
        auto window =
            std::make_shared<Window>(contentRect, WindowStyleMask::titled() | WindowStyleMask::closable() |
                                                      WindowStyleMask::fullSizeContentView());
        // Kept in the fixture so tests can reach the hosting view of the last window made.
        hosting = std::make_shared<HostingView>(std::move(content));
        window->setContentView(hosting);
        return window;
    }
    std::shared_ptr<HostingView> hosting;
};

/// A 200 by 50 row that shows a 40-point button at its right end only while hovered, as the
/// icon grid's cells show their delete buttons; presses on the button count in `presses`.
class HoverRow final : public ui::Component<HoverRow> {
  public:
    HoverRow(int index, int* presses) : index_(index), presses_(presses) {}
    ui::View body(ui::Context& cx) const {
        // Per-row state set by onHover. Only while it is true does the right slot hold the box
        // with the counter, so a press there before hover counts nowhere.
        auto hovered = cx.state<bool>("hovered", false);
        // The button is a view of its own, made when it shows, as a conditional view is.
        return ui::HStack({.spacing = 0},
                          {box(ui::Size{160, 50}),
                           ui::If(hovered.get(), box(ui::Size{40, 50}, presses_), box(ui::Size{40, 50}))})
            .onHover([hovered](bool inside) { hovered.set(inside); });
    }
    // Rows compare by index alone; presses_ plays no part.
    bool operator==(const HoverRow& other) const { return index_ == other.index_; }

  private:
    int index_;
    int* presses_;
};

/// The view named `identifier` anywhere below `view`.
PlatformView* findView(const PlatformView& view, const std::string& identifier) {
    // Depth-first, checking each child before its subviews; the starting view itself is never
    // returned.
    for (const auto& child : view.subviews()) {
        if (child->identifier() == identifier)
            return child.get();
        if (PlatformView* found = findView(*child, identifier))
            return found;
    }
    return nullptr;
}

/// The element whose representable shows `view`.
const ui::Element* elementShowing(const ui::Element& element, const PlatformView* view) {
    // Compares the platform view the element represents with view, then searches the children
    // depth-first.
    if (representedView(element).get() == view)
        return &element;
    for (const auto& child : element.children())
        if (const ui::Element* found = elementShowing(*child, view))
            return found;
    return nullptr;
}

} // namespace

TEST_F(HostingTest, FixedContentSizesTheWindowAndItsLimits) {
    // A fixed 200 by 100 leaf pins the content, so size, minimum and maximum all equal it.
    auto window = windowWith(box(ui::Size{200, 100}));
    window->displayIfNeeded();
    EXPECT_EQ(window->contentRectForFrameRect(window->frame()).size, (Size{200, 100}));
    EXPECT_EQ(window->contentMinSize(), (Size{200, 100}));
    EXPECT_EQ(window->contentMaxSize(), (Size{200, 100}));
    EXPECT_EQ(hosting->frame().size, (Size{200, 100}));
    EXPECT_EQ(hosting->fittingSize(), (Size{200, 100}));
}

TEST_F(HostingTest, SceneOpensAtItsDefaultSizeWithinTheContentsMinimum) {
    // Content minimum of 600 by 450 with no maximum; the scene's default size is larger.
    WindowScene scene("Folder", "main", [] { return box().frame({.minWidth = 600, .minHeight = 450}); });
    scene.windowResizability(WindowResizability::contentSize)
        .windowStyle(WindowStyle::hiddenTitleBar)
        .defaultSize({650, 500});
    auto window = scene.open();
    EXPECT_EQ(window->frame().size, (Size{650, 500}));
    EXPECT_EQ(window->contentMinSize(), (Size{600, 450}));
    EXPECT_EQ(window->contentMaxSize().width, ui::infinity);
    // hiddenTitleBar shows as a transparent, hidden title bar over full-size content.
    EXPECT_TRUE(window->titlebarAppearsTransparent());
    EXPECT_EQ(window->titleVisibility(), WindowTitleVisibility::hidden);
    EXPECT_TRUE(window->styleMask().contains(WindowStyleMask::fullSizeContentView()));
    EXPECT_EQ(window->identifier(), "main");
    EXPECT_EQ(window->title(), "Folder");
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(scene.open(), window); // one window only
    // A default size below the content's minimum grows to it.
    WindowScene small("Small", "small", [] { return box().frame({.minWidth = 600, .minHeight = 450}); });
    // The default of 100 by 100 is below the content minimum. This scene keeps a visible title
    // bar, so the frame is the minimum plus that bar's height.
    small.defaultSize({100, 100});
    EXPECT_EQ(small.open()->frame().size, (Size{600, 450 + Window::standardTitlebarHeight}));
}

TEST_F(HostingTest, ContentIsDrawnIntoTheWindowsPresentedDrawing) {
    auto window = windowWith(box(ui::Size{40, 30}));
    window->makeKeyAndOrderFront();
    drain();
    // The headless presenter keeps the last display list it was given, where Box's blue fill must
    // appear.
    auto* presenter = dynamic_cast<HeadlessPresenter*>(window->presenter());
    ASSERT_NE(presenter, nullptr);
    bool blueFill = false;
    for (const auto& command : presenter->lastDisplayList().commands)
        if (auto fill = std::get_if<ui::dl::FillPath>(&command))
            if (auto color = std::get_if<ui::RGBA>(&fill->paint))
                blueFill = blueFill || *color == ui::RGBA{0, 0, 1, 1};
    EXPECT_TRUE(blueFill);
}

TEST_F(HostingTest, RepresentablesAreMadeOnceUpdatedAndDismantled) {
    auto journal = std::make_shared<Journal>();
    // Emptied first, since the list outlives each test.
    Recorded::dismantled().clear();
    // Builds the tree: "first" with value, a 10 by 10 box, and optionally "second" with value *
    // 10.
    auto content = [&](int value, bool withSecond) {
        ui::ViewList children{Recorded(journal, "first", value).frame(50, 20)};
        children.push_back(box(ui::Size{10, 10}));
        if (withSecond)
            children.push_back(Recorded(journal, "second", value * 10).frame(30, 20));
        return ui::HStack({.spacing = 0}, children);
    };
    auto window = windowWith(content(1, true), {0, 0, 200, 100});
    // The window is 200 by 100. The stack of 50 + 10 + 30 = 90 by 20 sits at x = (200 - 90) / 2 =
    // 55 and y = 28 + (100 - 28 - 20) / 2 = 54.
    hosting->setSizingOptions(HostingSizingOptions::none()); // keep the window at 200 by 100
    window->makeKeyAndOrderFront();
    // The drain runs layout, so the representables are made before the journal is read.
    drain();
    // Each is made once, after its coordinator, and updated after it was made.
    auto count = [&](const std::string& call) {
        return std::count(journal->calls.begin(), journal->calls.end(), call);
    };
    ASSERT_GE(journal->calls.size(), 6u);
    // The first three calls are first's whole setup, in order: coordinator, make, update.
    EXPECT_EQ(std::vector<std::string>(journal->calls.begin(), journal->calls.begin() + 3),
              (std::vector<std::string>{"first:makeCoordinator", "first:make", "first:update 1"}));
    EXPECT_EQ(count("first:make"), 1);
    EXPECT_EQ(count("second:make"), 1);
    EXPECT_EQ(count("second:makeCoordinator"), 1);
    // The platform views are subviews of the hosting view, in the order of the view tree.
    ASSERT_EQ(hosting->subviews().size(), 2u);
    // Only representables add platform views; the plain box adds none, so there are two.
    const auto first = hosting->subviews()[0];
    EXPECT_EQ(first->identifier(), "first");
    EXPECT_EQ(hosting->subviews()[1]->identifier(), "second");
    EXPECT_TRUE(first->isDescendantOf(window->contentView().get()));
    EXPECT_EQ(first->window(), window.get());
    EXPECT_EQ(first->tag(), 1);
    // Laid out where the engine put it: the stack of 90 by 20 centred below the 28-point title bar.
    EXPECT_EQ(first->frame(), (Rect{55, 54, 50, 20}));
    // A click over a represented view reaches that platform view.
    const Rect inWindow = first->convertRectToView(first->bounds(), nullptr);
    // Converting to nullptr gives window coordinates, the form passed to hitTest here.
    EXPECT_EQ(hosting->hitTest({inWindow.midX(), inWindow.midY()}), first.get());
    // A point over no represented view hits the hosting view itself.
    EXPECT_EQ(hosting->hitTest({5, 5}), hosting.get());

    journal->calls.clear();
    // Rebuilt without "second" and with value 2: first is updated in place and second is
    // dismantled.
    hosting->setRootView(content(2, false));
    drain();
    EXPECT_EQ(count("first:make"), 0);
    EXPECT_EQ(journal->calls.back(), "first:update 2");
    ASSERT_EQ(Recorded::dismantled().size(), 1u);
    // A prefix check, since the update total that follows is not fixed here.
    EXPECT_EQ(Recorded::dismantled()[0].rfind("second after ", 0), 0u);
    ASSERT_EQ(hosting->subviews().size(), 1u);
    // The same PlatformView object stays; no new one is made.
    EXPECT_EQ(hosting->subviews()[0], first);
    EXPECT_EQ(first->tag(), 2);
    window->close();
}

TEST_F(HostingTest, HostedControllersAppearOnceTheirSiblingsAreInTheTree) {
    std::vector<std::string> log;
    auto journal = std::make_shared<Journal>();
    // The hosted controller comes first and "after" last, so the sibling is present at appearance
    // only if appearance waits for later siblings to be added.
    auto controller = std::make_shared<HostingController>(
        ui::HStack({HostedController(&log).frame(10, 10), box(ui::Size{20, 20}),
                    Recorded(journal, "after", 0).frame(10, 10)}));
    auto window = std::make_shared<Window>(Rect{0, 0, 0, 0}, WindowStyleMask::titled());
    window->setContentViewController(controller);
    window->makeKeyAndOrderFront();
    drain();
    // Loaded once, then appeared with its sibling already in place.
    EXPECT_EQ(log, (std::vector<std::string>{"didLoad", "didAppear sibling present"}));
    ASSERT_EQ(controller->children().size(), 1u);
    EXPECT_NE(dynamic_cast<LookingController*>(controller->children()[0].get()), nullptr);
    // The child controller's view sits directly in the hosting controller's view.
    EXPECT_EQ(controller->children()[0]->view()->superview(), controller->view().get());
    window->close();
    // Closing the window makes the child controller disappear as well.
    EXPECT_FALSE(controller->children()[0]->isAppeared());
}

TEST_F(HostingTest, UnhandledPressesGoOnToTheWindow) {
    int presses = 0;
    // The left box counts presses; the right box has no counter and leaves them unhandled.
    auto window =
        windowWith(ui::HStack({.spacing = 0}, {box(ui::Size{100, 100}, &presses), box(ui::Size{100, 100})}),
                   {0, 0, 200, 100});
    // A press that no view handles can then drag the window by its background.
    window->setMovableByWindowBackground(true);
    window->makeKeyAndOrderFront();
    drain();
    auto press = [&](Point at) {
        // Down and up go straight through the application, with no drain between them.
        Application::shared().sendEvent(
            Event::mouseEvent({.type = EventType::leftMouseDown, .location = at, .window = window}));
        Application::shared().sendEvent(
            Event::mouseEvent({.type = EventType::leftMouseUp, .location = at, .window = window}));
    };
    // (50, 50) is in the left box, whose handler counts it.
    press({50, 50});
    EXPECT_EQ(presses, 1);
    auto* presenter = dynamic_cast<HeadlessPresenter*>(window->presenter());
    // A press that a view handled starts no drag.
    EXPECT_EQ(presenter->dragCount(), 0);
    press({150, 50}); // nothing there takes it: the window is dragged by its background
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(presenter->dragCount(), 1);
    window->close();
}

TEST_F(HostingTest, KeysNoFocusedViewTakesPressTheWindowsShortcutButtons) {
    int confirmed = 0, cancelled = 0, disabled = 0;
    // The buttons sit in a hosting view of their own, beside a focusable view that takes no keys.
    auto buttons = std::make_shared<HostingView>(ui::HStack({
        ui::Button::verbatim("Cancel", [&] { ++cancelled; })
            .keyboardShortcut(ui::KeyboardShortcut::cancelAction()),
        ui::Button::verbatim("OK", [&] { ++confirmed; })
            .keyboardShortcut(ui::KeyboardShortcut::defaultAction()),
        ui::Button::verbatim("Off", [&] { ++disabled; })
            .keyboardShortcut(ui::KeyboardShortcut{"d", ui::ModifierFlags::command()})
            .disabled(true),
    }));
    // The button row and the field each take half of the 300 by 100 content.
    buttons->setFrame({0, 0, 300, 50});
    // Accepts focus but handles no keys, so a key sent to it is passed on.
    struct Focusable : PlatformView {
        using PlatformView::PlatformView;
        bool acceptsFirstResponder() const override { return true; }
    };
    auto field = std::make_shared<Focusable>(Rect{0, 50, 300, 50});
    auto window = std::make_shared<Window>(Rect{0, 0, 300, 100}, WindowStyleMask::titled());
    window->contentView()->addSubview(buttons);
    window->contentView()->addSubview(field);
    window->makeKeyAndOrderFront();
    drain();
    auto press = [&](EventType type, std::uint16_t code, std::string characters,
                     EventModifierFlags modifiers = {}) {
        Application::shared().sendEvent(Event::keyEvent({.type = type,
                                                         .keyCode = code,
                                                         .characters = characters,
                                                         .charactersIgnoringModifiers = characters,
                                                         .modifierFlags = modifiers,
                                                         .window = window}));
    };
    press(EventType::keyDown, KeyCode::returnKey, "\r"); // nothing is focused
    EXPECT_EQ(confirmed, 1);
    // makeFirstResponder succeeds because Focusable accepts first responder.
    ASSERT_TRUE(window->makeFirstResponder(field.get())); // focused, but it passes keys on
    // Caps Lock is among the modifiers, and Escape still reaches Cancel.
    press(EventType::keyDown, KeyCode::escape, "\x1b", EventModifierFlags::capsLock());
    EXPECT_EQ(cancelled, 1);
    press(EventType::keyDown, KeyCode::returnKey, "\r", EventModifierFlags::shift()); // not the shortcut
    // A key-up triggers no shortcut.
    press(EventType::keyUp, KeyCode::returnKey, "\r");
    press(EventType::keyDown, KeyCode::d, "d", EventModifierFlags::command()); // the disabled button
    // Only the first Return counted: shift-Return, the key-up and the disabled button's shortcut
    // all did nothing.
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(disabled, 0);
    window->close();
}

TEST_F(HostingTest, HostedViewsNestInsideTheScrollViewsAndListsAroundThem) {
    auto journal = std::make_shared<Journal>();
    // An empty, unchanging selection; the list is here only for where its row is placed.
    const auto selected = ui::Binding<ui::HashSet<int>>::constant({});
    // A 150 by 100 scroll view over 30 + 20 + 300 = 350 points of content, above a one-row list of
    // 150 by 80.
    auto content = ui::VStack(
        {.spacing = 0},
        {
            ui::ScrollView(ui::VStack({.spacing = 0},
                                      {box(ui::Size{120, 30}), Recorded(journal, "scrolled", 0).frame(60, 20),
                                       box(ui::Size{120, 300})}))
                .frame(150, 100),
            ui::List(selected, ui::Group({ui::View(Recorded(journal, "row", 0).frame(60, 20)).tag(1)}))
                .frame(150, 80),
        });
    // Sizing off, so the window stays 200 by 250 around the 180-point stack.
    auto window = windowWith(content, {0, 0, 200, 250});
    hosting->setSizingOptions(HostingSizingOptions::none());
    window->makeKeyAndOrderFront();
    drain();

    // Inside the scroll view: its document view, in its clip view.
    PlatformView* scrolled = findView(*hosting, "scrolled");
    ASSERT_NE(scrolled, nullptr);
    // Going upward: the represented view's superview is the document view, then the clip view,
    // then the ScrollView.
    PlatformView* document = scrolled->superview();
    ASSERT_NE(document, nullptr);
    auto* scroll =
        dynamic_cast<ScrollView*>(document->superview() ? document->superview()->superview() : nullptr);
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->documentView().get(), document);
    EXPECT_EQ(scroll->superview(), hosting.get());
    // Where the engine shows it, and what a click there reaches, before and after scrolling.
    const ui::Element* element = elementShowing(*hosting->host().rootElement(), scrolled);
    ASSERT_NE(element, nullptr);
    // The platform view's rect in the hosting view must equal the engine element's frame, and a
    // click at its centre must hit it.
    auto expectInPlace = [&] {
        EXPECT_EQ(scrolled->convertRectToView(scrolled->bounds(), hosting.get()), element->frame());
        const Rect inWindow = scrolled->convertRectToView(scrolled->bounds(), nullptr);
        EXPECT_EQ(hosting->hitTest({inWindow.midX(), inWindow.midY()}), scrolled);
    };
    expectInPlace();
    // The scroll events below are aimed at the scroll view's centre in window coordinates.
    const Rect scrollInWindow = scroll->convertRectToView(scroll->bounds(), nullptr);
    const ui::CGFloat before = element->frame().minY();
    // A precise delta of -20 scrolls the content up by 20 points.
    window->sendEvent(Event::scrollEvent({.scrollingDeltaY = -20,
                                          .hasPreciseScrollingDeltas = true,
                                          .location = {scrollInWindow.midX(), scrollInWindow.midY()},
                                          .window = window}));
    drain();
    // The element and the visible rect both move by the same 20, which keeps the platform view and
    // the engine in step.
    EXPECT_EQ(element->frame().minY(), before - 20);
    EXPECT_EQ(scroll->documentVisibleRect().minY(), 20);
    expectInPlace();
    // A mouse wheel's notch (no precise deltas) moves the content by three lines of ten points.
    window->sendEvent(Event::scrollEvent({.scrollingDeltaY = -1,
                                          .location = {scrollInWindow.midX(), scrollInWindow.midY()},
                                          .window = window}));
    drain();
    // 50 is the earlier 20 plus the notch's 3 * 10.
    EXPECT_EQ(element->frame().minY(), before - 50);
    EXPECT_EQ(scroll->documentVisibleRect().minY(), 50);

    // A list's row: in its table cell view, in the table, the document of the list's scroll view.
    PlatformView* row = findView(*hosting, "row");
    ASSERT_NE(row, nullptr);
    auto* cell = dynamic_cast<TableCellView*>(row->superview());
    ASSERT_NE(cell, nullptr);
    auto* table = dynamic_cast<TableView*>(cell->superview());
    ASSERT_NE(table, nullptr);
    auto* listScroll =
        dynamic_cast<ScrollView*>(table->superview() ? table->superview()->superview() : nullptr);
    ASSERT_NE(listScroll, nullptr);
    EXPECT_EQ(listScroll->documentView().get(), table);
    EXPECT_EQ(listScroll->superview(), hosting.get());
    const ui::Element* rowElement = elementShowing(*hosting->host().rootElement(), row);
    ASSERT_NE(rowElement, nullptr);
    // The row's place in the hosting view matches its element's frame too.
    EXPECT_EQ(row->convertRectToView(row->bounds(), hosting.get()), rowElement->frame());
    window->close();
}

namespace {

/// Reports the window state its environment holds at each evaluation.
struct ActiveStateProbe final : ui::Component<ActiveStateProbe> {
    // Shared with the test, so each body evaluation leaves the latest values where the test can
    // read them.
    std::shared_ptr<std::pair<bool, ui::ControlActiveState>> seen;
    ui::View body(ui::Context& cx) const {
        *seen = {cx.environment(ui::env::appearsActive), cx.environment(ui::env::controlActiveState)};
        return box(ui::Size{20, 20});
    }
};

} // namespace

TEST_F(HostingTest, ContentSeesWhetherItsWindowIsKeyMainOrNeither) {
    auto seen = std::make_shared<std::pair<bool, ui::ControlActiveState>>();
    auto window = windowWith(ActiveStateProbe{.seen = seen}, {0, 0, 200, 100});
    window->makeKeyAndOrderFront();
    drain();
    // Key and main: the content appears active, with controls in the key state.
    EXPECT_EQ(*seen, std::pair(true, ui::ControlActiveState::key));

    // A panel taking key leaves the window main: active, but its controls no longer key.
    auto panel = std::make_shared<Panel>(Rect{300, 0, 100, 100}, WindowStyleMask::titled());
    panel->makeKeyAndOrderFront();
    drain();
    // The panel took key without taking main from the window.
    ASSERT_TRUE(window->isMainWindow());
    EXPECT_EQ(*seen, std::pair(true, ui::ControlActiveState::active));

    // Another window taking key and main leaves it inactive.
    auto other = std::make_shared<Window>(Rect{0, 300, 100, 100}, WindowStyleMask::titled());
    other->makeKeyAndOrderFront();
    drain();
    EXPECT_EQ(*seen, std::pair(false, ui::ControlActiveState::inactive));
    other->close();
    panel->close();
    window->close();
}

TEST_F(HostingTest, TextsLaidOutFromWrongMeasurementsAreLaidOutAgainBeforeTheWindowIsDrawn) {
    // Held in an optional so that reset() can end the scope before the assertions run.
    std::optional<testsupport::UnsettledTextEngineScope> unsettled(std::in_place, 1.5, 1);
    WindowScene scene("Texts", "texts", [] {
        return ui::View(
            ui::HStack({.spacing = 0}, {ui::Text::verbatim("Hello"), ui::Text::verbatim("World")}));
    });
    scene.defaultSize({300, 100});
    scene.prepare();
    auto window = scene.open();
    drain();
    auto* presenter = dynamic_cast<HeadlessPresenter*>(window->presenter());
    ASSERT_NE(presenter, nullptr);
    std::map<std::string, double> left;
    // Records each drawn text's left edge. The 35-point gap shows the drawing used the settled
    // widths, not the first measurements.
    for (const auto& command : presenter->lastDisplayList().commands)
        if (auto text = std::get_if<ui::dl::DrawText>(&command))
            left[text->layout->request.text] = text->origin.x;
    unsettled.reset();
    ASSERT_TRUE(left.contains("Hello") && left.contains("World"));
    EXPECT_EQ(left["World"] - left["Hello"], 35) << "the harness measures \"Hello\" 35 points wide";
}

TEST_F(HostingTest, AWindowSizedFromWrongMeasurementsIsSizedAgainBeforeItIsPlaced) {
    // The content is as wide as its texts, at most: measured half as wide, they held the window
    // narrower than its default size.
    std::optional<testsupport::UnsettledTextEngineScope> unsettled(std::in_place, 0.5, 1);
    WindowScene scene("Texts", "texts", [] {
        return ui::View(
            ui::HStack({.spacing = 0}, {ui::Text::verbatim("Hello"), ui::Text::verbatim("World")}));
    });
    // contentSize resizability caps the window at the content's width, so texts measured narrow
    // keep it below the 300 default.
    scene.windowResizability(WindowResizability::contentSize).defaultSize({300, 100});
    // prepare sizes the window from the first, wrong measurements, before open.
    const double measuredWrong = scene.prepare()->frame().width();
    // open sizes the window again from the settled measurements before its frame is read here.
    auto window = scene.open();
    const double shown = window->frame().width();
    unsettled.reset();
    // 35 is both texts at half of their settled 35 points each.
    EXPECT_EQ(measuredWrong, 35);
    EXPECT_EQ(shown, 70) << "the harness measures \"Hello\" and \"World\" 35 points wide each";
}

TEST_F(HostingTest, AClickRightAfterAWheelScrollPressesWhatIsNowUnderThePointer) {
    struct Case {
        const char* name;
        bool drawnBeforeTheClick; // false: the wheel and the click come in one batch of events
    };
    for (const Case c : {Case{"after the scroll was drawn", true}, Case{"in the same batch", false}}) {
        SCOPED_TRACE(c.name);
        // Sized before the rows take pointers into it and never resized, so those pointers stay
        // valid.
        std::vector<int> presses(20, 0);
        std::vector<ui::View> rows;
        // Twenty 50-point rows are 1000 points tall in a 200-point window, leaving room to scroll
        // three rows.
        for (int i = 0; i < 20; ++i)
            rows.push_back(HoverRow(i, &presses[static_cast<std::size_t>(i)]));
        // A 200 by 200 borderless window has no title bar, so the content top is y = 200 in base
        // coordinates.
        auto window = std::make_shared<Window>(Rect{100, 100, 200, 200}, WindowStyleMask::borderless());
        window->setContentView(
            std::make_shared<HostingView>(ui::ScrollView(ui::VStack({.spacing = 0}, rows))));
        window->makeKeyAndOrderFront();
        drain();
        // x = 180 lies in the button's slot, 160 to 200, of each 200-wide row.
        const Point onButton{180, 175}; // 25 points below the top: row 0's button
        auto send = [&](Event event) { Application::shared().sendEvent(event); };
        // Moving there first hovers row 0, so its counting button is the one shown under the
        // pointer.
        send(Event::mouseEvent({.type = EventType::mouseMoved, .location = onButton, .window = window}));
        drain();
        // Three rows up: row 3 lies under the still pointer, its button where row 0's was.
        send(Event::scrollEvent({.scrollingDeltaY = -150,
                                 .hasPreciseScrollingDeltas = true,
                                 .location = onButton,
                                 .window = window}));
        // Only in the drawn case; otherwise the click follows the scroll with no run-loop turn
        // between them.
        if (c.drawnBeforeTheClick)
            drain();
        send(Event::mouseEvent({.type = EventType::leftMouseDown, .location = onButton, .window = window}));
        send(Event::mouseEvent({.type = EventType::leftMouseUp, .location = onButton, .window = window}));
        drain();
        // For row 3's button to count, hover must move to row 3 before the press is handled; row
        // 0's button no longer lies under the pointer.
        EXPECT_EQ(presses[3], 1) << "the first click presses the button of the row under the pointer";
        EXPECT_EQ(presses[0], 0);
        window->close();
    }
}
