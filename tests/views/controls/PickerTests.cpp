// The menu picker: its items and values, the pop-up button's title and width, the menu it asks
// its presentation host for, and what a choice writes.
#include "platform/views/controls/Picker.h"

#include "platform/views/controls/Button.h"
#include "platform/views/core/Group.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Stack.h"
#include "platform/views/presentation/Sheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ui;

namespace {

/// Records the menus asked for; each stays open until dismissed.
class RecordingPresenter final : public PresentationHost {
  public:
    // The tests clear open directly before calling onClose, as a platform closing the menu would.
    struct Shown final : PresentedMenu {
        bool open = true;
        void dismiss() override { open = false; }
        bool isOpen() const override { return open; }
    };
    // Sheets are not exercised, so none is ever presented.
    std::shared_ptr<PresentedSheet> presentSheet(SheetRequest) override { return nullptr; }
    // Each request and its Shown are appended together, so requests[i] and menus[i] describe the
    // same presentation.
    std::shared_ptr<PresentedMenu> presentMenu(MenuRequest request) override {
        requests.push_back(std::move(request));
        menus.push_back(std::make_shared<Shown>());
        return menus.back();
    }
    std::vector<MenuRequest> requests;
    std::vector<std::shared_ptr<Shown>> menus;
};

enum class Theme { light, dark, system };

// The theme state starts at dark and is copied into observed on each body evaluation. Tests
// therefore read the bound value after a flush. With shown false the picker is replaced by a plain
// text.
struct ThemePicker final : Component<ThemePicker> {
    std::shared_ptr<Theme> observed;
    bool shown = true;
    bool disabled = false;
    View body(Context& cx) const {
        auto theme = cx.state<Theme>("theme", Theme::dark);
        *observed = theme.get();
        if (!shown)
            return Text::verbatim("gone");
        // Four items in this order: light, dark, system, and a fourth with no tag.
        return VStack({View(Picker("Theme", theme.binding(),
                                   Group({Text::verbatim("Light").tag(Theme::light),
                                          Text::verbatim("Dark").tag(Theme::dark),
                                          Text::verbatim("Match the system").tag(Theme::system),
                                          Text::verbatim("Untagged")})))
                           .accessibilityIdentifier("picker")
                           .disabled(disabled)});
    }
};

class PickerTest : public ::testing::Test {
  protected:
    // The first call creates the host. Later calls swap the root on that same host, so a menu
    // opened under the earlier root can be seen closing.
    void show(bool shown = true, bool disabled = false) {
        const ThemePicker root{.observed = observed, .shown = shown, .disabled = disabled};
        if (!t)
            t = std::make_unique<TestHost>(root, Size{400, 200});
        else
            t->setRoot(root);
        // This is set before the flush so that clicks hand their menu requests to the recording
        // presenter.
        t->host().setPresentationHost(&presenter);
        t->flush();
    }
    Element* popUpButton() const { return t->findType<Button>(); }
    std::shared_ptr<Theme> observed = std::make_shared<Theme>();
    RecordingPresenter presenter;
    std::unique_ptr<TestHost> t;
};

// Walks from the element up through its ancestors. Any node whose debug name is "hidden" makes it
// invisible. Unselected items are still laid out, only hidden.
bool isVisible(const Element* e) {
    for (; e; e = e->parent())
        if (e->node().debugName() == "hidden")
            return false;
    return true;
}

TEST_F(PickerTest, ShowsTheSelectedTitleAndIsAsWideAsTheWidestItem) {
    show();
    ASSERT_NE(popUpButton(), nullptr);
    ASSERT_NE(t->findText("Dark"), nullptr);
    EXPECT_TRUE(isVisible(t->findText("Dark")));
    EXPECT_FALSE(isVisible(t->findText("Light")));
    EXPECT_FALSE(isVisible(t->findText("Match the system")));
    EXPECT_NE(t->findText("Theme"), nullptr); // the label stands before the button
    // Every item is laid out in the same place, so the widest one sets the button's width.
    const Rect widest = t->frame(t->findText("Match the system"));
    // All items share one position, so the widest, "Match the system", fixes the button's width.
    EXPECT_EQ(t->frame(t->findText("Dark")).minX(), widest.minX());
    EXPECT_GT(t->frame(popUpButton()).width(), widest.width());
}

TEST_F(PickerTest, ClickingOpensAMenuOfEveryItemWithTheSelectionChecked) {
    show();
    t->click(popUpButton());
    ASSERT_EQ(presenter.requests.size(), 1u);
    const MenuRequest& request = presenter.requests[0];
    ASSERT_EQ(request.items.size(), 4u);
    // Index 1 is "Dark" in item order (0 Light, 1 Dark, 2 Match the system, 3 Untagged).
    EXPECT_EQ(request.checkedIndex, 1u);
    EXPECT_EQ(request.anchor, t->frame(popUpButton()));
    EXPECT_TRUE(request.items[0].isEnabled);
    EXPECT_FALSE(request.items[3].isEnabled); // no tag, no value
    // A second click while the menu is open opens no other.
    t->click(popUpButton());
    EXPECT_EQ(presenter.requests.size(), 1u);
}

TEST_F(PickerTest, ChoosingAnItemWritesItsTagAndTheButtonFollows) {
    show();
    t->click(popUpButton());
    ASSERT_EQ(presenter.requests.size(), 1u);
    // Index 2 is the system item. The menu is marked closed before onClose, and the flush lets the
    // body rerun.
    presenter.requests[0].onChoose(2);
    presenter.menus[0]->open = false;
    presenter.requests[0].onClose();
    t->flush();
    EXPECT_EQ(*observed, Theme::system);
    EXPECT_TRUE(isVisible(t->findText("Match the system")));
    EXPECT_FALSE(isVisible(t->findText("Dark")));
    // The next menu opens with the new selection checked.
    t->click(popUpButton());
    ASSERT_EQ(presenter.requests.size(), 2u);
    EXPECT_EQ(presenter.requests[1].checkedIndex, 2u);
}

TEST_F(PickerTest, ADisabledPickerOpensNoMenu) {
    show(true, true);
    t->click(popUpButton());
    EXPECT_TRUE(presenter.requests.empty());
}

TEST_F(PickerTest, FromTheKeyboardArrowsStepThroughTheItemsAndSpaceOpensTheMenu) {
    show();
    // Tab moves focus to the picker, and key reports whether the press was handled.
    ASSERT_TRUE(t->key(keycode::tab, "\t"));
    // Traced from dark: down reaches system; down again skips the untagged last item and stays; up
    // goes to dark; left to light; up at the top stays light; right back to dark.
    const std::vector<std::pair<std::uint16_t, Theme>> steps{
        {keycode::downArrow, Theme::system},
        {keycode::downArrow, Theme::system}, // the untagged item is passed
        {keycode::upArrow, Theme::dark},
        {keycode::leftArrow, Theme::light},
        {keycode::upArrow, Theme::light},
        {keycode::rightArrow, Theme::dark}};
    for (const auto& [key, expected] : steps) {
        EXPECT_TRUE(t->key(key));
        EXPECT_EQ(*observed, expected) << "after key " << key;
    }
    EXPECT_TRUE(presenter.requests.empty()) << "stepping opens no menu";
    t->key(keycode::space, " ");
    EXPECT_EQ(presenter.requests.size(), 1u);
}

TEST_F(PickerTest, AMenuStillOpenWhenThePickerGoesAwayIsClosed) {
    show();
    t->click(popUpButton());
    ASSERT_EQ(presenter.menus.size(), 1u);
    // Removing the picker dismisses the menu it still has open.
    show(false);
    EXPECT_FALSE(presenter.menus[0]->isOpen());
}

TEST(PickerItemsTest, ValuesComeFromTagsThenExplicitIdentities) {
    const View content = Group({
        Text::verbatim("Tagged").tag(std::string("a")),
        ForEach(std::vector<int>{3, 4}, [](int i) { return Text::verbatim(std::to_string(i)); }),
        Text::verbatim("Plain"),
    });
    // Explicit tags come first, then for-each elements take their identity (3, 4), and the plain
    // text has no value. The selection 4 matches index 2, while 9 matches nothing.
    const PickerItems items = pickerItems(content, AnyHashable(4));
    ASSERT_EQ(items.tags.size(), 4u);
    EXPECT_EQ(items.tags[0].value(), AnyHashable(std::string("a")));
    EXPECT_EQ(items.tags[1].value(), AnyHashable(3));
    EXPECT_EQ(items.tags[2].value(), AnyHashable(4));
    EXPECT_FALSE(items.tags[3].has_value());
    EXPECT_EQ(items.selectedIndex, 2u);
    EXPECT_FALSE(pickerItems(content, AnyHashable(9)).selectedIndex.has_value());
}

TEST(PickerItemsTest, ATypedSelectionIgnoresValuesOfAnotherType) {
    int stored = 1;
    // erase exposes the typed binding as an AnyHashable one. Writes of another type leave the
    // stored int unchanged, and int writes pass through.
    const Binding<AnyHashable> erased =
        Picker::erase(Binding<int>([&] { return stored; }, [&](int value) { stored = value; }));
    EXPECT_EQ(erased.get(), AnyHashable(1));
    erased.set(AnyHashable(std::string("7")));
    EXPECT_EQ(stored, 1);
    erased.set(AnyHashable(7));
    EXPECT_EQ(stored, 7);
}

} // namespace
