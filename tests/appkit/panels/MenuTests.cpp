// Pop-up menus in their own window: placement over the control, choice by pointer and by
// keyboard, and every way of closing without a choice.
#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/panels/Menu.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/views/controls/Button.h"
#include "platform/views/controls/Picker.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"

#include <memory>
#include <string>

using namespace appkit;

namespace {

// Shared value that the picker's binding reads and writes. It starts at "Pear", so the menu opens
// with its second row checked, and the tests read it back to tell whether a choice was made.
struct Probe {
    std::string fruit = "Pear";
};

/// A picker of four fruits (the third untagged, so disabled) at the top left of the window.
class FruitPicker final : public ui::Component<FruitPicker> {
  public:
    explicit FruitPicker(std::shared_ptr<Probe> probe) : probe_(std::move(probe)) {}
    ui::View body(ui::Context&) const {
        auto probe = probe_;
        // Both closures hold their own copy of the shared pointer, so the binding keeps the Probe
        // alive by itself.
        const ui::Binding<std::string> fruit([probe] { return probe->fruit; },
                                             [probe](std::string value) { probe->fruit = std::move(value); });
        // The spacers push the picker to the leading edge and to the top; with 40 points of
        // padding, its button sits near the window's top-left corner.
        return ui::VStack(
                   {.alignment = ui::HorizontalAlignment::leading},
                   {ui::HStack({ui::View(ui::Picker("Fruit", fruit,
                                                    ui::Group({ui::Text::verbatim("Apple").tag("Apple"),
                                                               ui::Text::verbatim("Pear").tag("Pear"),
                                                               ui::Text::verbatim("Quince"),
                                                               ui::Text::verbatim("Plum").tag("Plum")})))
                                    .labelsHidden(),
                                ui::Spacer()}),
                    ui::Spacer()})
            .padding(40);
    }

  private:
    std::shared_ptr<Probe> probe_;
};

class MenuTest : public AppKitTest {
  public:
    void SetUp() override {
        AppKitTest::SetUp();
        // A 400 by 300 window whose content view takes the whole frame, title bar included.
        window = std::make_shared<Window>(Rect{100, 200, 400, 300},
                                          WindowStyleMask::titled() | WindowStyleMask::closable() |
                                              WindowStyleMask::fullSizeContentView());
        hosting = std::make_shared<HostingView>(FruitPicker(probe));
        window->setContentView(hosting);
        window->makeKeyAndOrderFront();
        // Runs the pending layout so that buttonFrame finds a laid-out button.
        drain();
    }
    /// The pop-up button's frame in the window's top-left coordinates.
    Rect buttonFrame() {
        // An empty Rect when there is no root element or no button, so open would then click at
        // (0, 0).
        const ui::Element* button =
            hosting->host().rootElement() ? findButton(hosting->host().rootElement()) : nullptr;
        return button ? button->frame() : Rect{};
    }
    static const ui::Element* findButton(const ui::Element* e) {
        // Depth-first from e itself; returns the first element whose view type is ui::Button.
        if (e->node().viewType() == typeid(ui::Button))
            return e;
        for (const auto& child : e->children())
            if (const ui::Element* found = findButton(child.get()))
                return found;
        return nullptr;
    }
    /// A point given top-left in `target`'s content, in the window's base coordinates.
    static Point base(const Window& target, Point topLeft) {
        // Base coordinates count y up from the bottom: in the 300-high window, a point 40 below
        // the top is y = 260.
        return {topLeft.x, target.frame().height() - topLeft.y};
    }
    void mouse(EventType type, Window& target, Point topLeft) {
        // Sent straight through the application without draining; callers drain when they need the
        // results.
        Application::shared().sendEvent(Event::mouseEvent(
            {.type = type, .location = base(target, topLeft), .window = target.sharedWindow()}));
    }
    void click(Window& target, Point topLeft) {
        mouse(EventType::leftMouseDown, target, topLeft);
        mouse(EventType::leftMouseUp, target, topLeft);
        drain();
    }
    void key(std::uint16_t keyCode) {
        Application::shared().sendEvent(
            Event::keyEvent({.type = EventType::keyDown, .keyCode = keyCode, .window = window}));
        drain();
    }
    std::shared_ptr<Menu> open() {
        const Rect button = buttonFrame();
        // Clicks the middle of the pop-up button; Menu::current() is null if that opened no menu.
        click(*window, {button.midX(), button.midY()});
        return Menu::current();
    }
    static Point rowCenter(const Menu& menu, std::size_t index) {
        // rowFrame is in the menu window's top-left coordinates, the form that mouse and click
        // take.
        const Rect row = menu.rowFrame(index);
        return {row.midX(), row.midY()};
    }

    std::shared_ptr<Probe> probe = std::make_shared<Probe>();
    std::shared_ptr<Window> window;
    std::shared_ptr<HostingView> hosting;
};

} // namespace

TEST_F(MenuTest, OpensInABorderlessWindowWithTheCheckedItemOverTheControl) {
    const std::shared_ptr<Menu> menu = open();
    ASSERT_NE(menu, nullptr);
    Window& menuWindow = menu->window();
    EXPECT_TRUE(menuWindow.isVisible());
    EXPECT_EQ(menuWindow.styleMask(), WindowStyleMask::borderless());
    EXPECT_EQ(menuWindow.level(), WindowLevel::popUpMenu());
    EXPECT_TRUE(window->isKeyWindow()); // the menu never takes the keyboard
    // The checked row ("Pear", the second) lies over the button, in screen coordinates.
    const Rect button = window->convertRectToScreen(hosting->convertRectToView(buttonFrame(), nullptr));
    const Rect row = menu->rowFrame(1);
    // Row frames count down from the menu window's top and screen y counts up, so the row's middle
    // on screen is the window's top edge minus the row's middle.
    const CGFloat rowMidOnScreen = menuWindow.frame().maxY() - row.midY();
    EXPECT_NEAR(rowMidOnScreen, button.midY(), 1);
    EXPECT_GE(menuWindow.frame().width(), button.width());
    // Opening highlights nothing, even though a row is checked.
    EXPECT_FALSE(menu->highlightedIndex().has_value());
}

TEST_F(MenuTest, PointerHighlightsTheRowUnderItAndAClickChoosesIt) {
    const std::shared_ptr<Menu> menu = open();
    ASSERT_NE(menu, nullptr);
    Window& menuWindow = menu->window();
    // Row 3 is "Plum", the last enabled row.
    mouse(EventType::mouseMoved, menuWindow, rowCenter(*menu, 3));
    drain();
    EXPECT_EQ(menu->highlightedIndex(), 3u);
    // The untagged row takes no highlight and no choice.
    mouse(EventType::mouseMoved, menuWindow, rowCenter(*menu, 2));
    drain();
    EXPECT_NE(menu->highlightedIndex(), 2u);
    // A click on the disabled row neither closes the menu nor changes the value.
    click(menuWindow, rowCenter(*menu, 2));
    EXPECT_TRUE(menu->isOpen());
    EXPECT_EQ(probe->fruit, "Pear");

    // A click on an enabled row chooses it at once, whatever row was highlighted before.
    click(menuWindow, rowCenter(*menu, 0));
    EXPECT_FALSE(menu->isOpen());
    EXPECT_TRUE(menuWindow.isClosed());
    EXPECT_EQ(probe->fruit, "Apple");
    EXPECT_EQ(Menu::current(), nullptr);
}

TEST_F(MenuTest, ArrowsMoveOverEnabledRowsAndReturnChooses) {
    std::shared_ptr<Menu> menu = open();
    ASSERT_NE(menu, nullptr);
    // From no highlight, down goes to the first enabled row, 0.
    key(KeyCode::downArrow);
    EXPECT_EQ(menu->highlightedIndex(), 0u);
    key(KeyCode::downArrow);
    key(KeyCode::downArrow); // over the disabled "Quince"
    EXPECT_EQ(menu->highlightedIndex(), 3u);
    key(KeyCode::downArrow); // stays at the end
    EXPECT_EQ(menu->highlightedIndex(), 3u);
    // Up from 3 skips the disabled row 2 and lands on 1.
    key(KeyCode::upArrow);
    EXPECT_EQ(menu->highlightedIndex(), 1u);
    // Back down to 3, again skipping 2, so Return chooses "Plum".
    key(KeyCode::downArrow);
    key(KeyCode::returnKey);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(probe->fruit, "Plum");

    // Opening again checks the new choice; Space chooses too.
    menu = open();
    // The value is now "Plum", so this menu opens with row 3 checked but still nothing
    // highlighted.
    ASSERT_NE(menu, nullptr);
    key(KeyCode::upArrow); // from nothing highlighted, the last enabled row
    EXPECT_EQ(menu->highlightedIndex(), 3u);
    // Up from 3 skips 2 to row 1, "Pear", which Space then chooses.
    key(KeyCode::upArrow);
    key(KeyCode::space);
    EXPECT_EQ(probe->fruit, "Pear");
}

TEST_F(MenuTest, EscapeOutsideClicksAndTheParentClosingCloseWithoutAChoice) {
    struct Case {
        const char* name;
        bool highlightFirst; // a row highlighted (not chosen) before closing
        // Closes the open menu in its own way; it receives the fixture, for key and click, and the
        // menu itself.
        std::function<void(MenuTest&, Menu&)> close;
    };
    const std::vector<Case> cases = {
        {"escape", true, [](MenuTest& t, Menu&) { t.key(KeyCode::escape); }},
        {"return with nothing highlighted", false, [](MenuTest& t, Menu&) { t.key(KeyCode::returnKey); }},
        {"click in the parent window", true,
         [](MenuTest& t, Menu&) {
             // Near the bottom-right of the 400 by 300 window, away from the button at its
             // top-left.
             t.click(*t.window, {380, 280});
         }},
        {"dismissed by its owner", true, [](MenuTest&, Menu& menu) { menu.dismiss(); }},
        {"the application deactivated", true, [](MenuTest&, Menu&) { Application::shared().deactivate(); }},
    };
    // Every case opens a new menu and must end with it closed and the value still "Pear", even
    // when a row was highlighted. No event monitor may be left installed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<Menu> menu = open();
        ASSERT_NE(menu, nullptr);
        if (c.highlightFirst)
            key(KeyCode::downArrow);
        c.close(*this, *menu);
        drain();
        EXPECT_FALSE(menu->isOpen());
        EXPECT_TRUE(menu->window().isClosed());
        EXPECT_EQ(probe->fruit, "Pear");
        EXPECT_EQ(EventMonitors::count(), 0u);
    }
}

TEST_F(MenuTest, AnOutsideClickIsSwallowedAndTheParentClosingClosesTheMenu) {
    std::shared_ptr<Menu> menu = open();
    ASSERT_NE(menu, nullptr);
    // The click that closes the menu does not reach the button under it: no new menu opens.
    const Rect button = buttonFrame();
    click(*window, {button.midX(), button.midY()});
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(Menu::current(), nullptr);

    menu = open();
    ASSERT_NE(menu, nullptr);
    // Closing the parent window, with no event sent, must also close the menu and its window.
    window->close();
    drain();
    EXPECT_FALSE(menu->isOpen());
    EXPECT_TRUE(menu->window().isClosed());
}
