// The kit's colour picker: the parts its style shows, the hex text following the colour, and
// what Return does with the typed text (three-digit forms, black, text that is no colour), and
// the well opening the colour editor.
#include "tests/trellis/ModalTestSupport.h"

#include "platform/appkit/views/HostingView.h"
#include "platform/views/controls/Button.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/input/TextInput.h"
#include "trellis/colour/ColorPickerModalView.h"
#include "trellis/colour/RGBInputField.h"
#include "trellis/colour/TrellisColorPicker.h"
#include "trellis/foundation/ColorSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Style = TrellisColorPickerStyle<StringFormatStyle>;

// Shared between a test and the component it shows: every render of the body copies the current
// colour in, and setFromOutside writes the state directly, the way code outside the picker would.
struct PickerProbe {
    ui::Color color;
    std::function<void(ui::Color)> setFromOutside;
};

// The colour lives in this component's state, seeded from initial; the picker edits it only
// through the binding, so probe->color shows what the picker wrote once the body runs again.
struct PickerHolder final : ui::Component<PickerHolder> {
    std::shared_ptr<PickerProbe> probe;
    ui::Color initial;
    Style style;
    ui::View body(ui::Context& cx) const {
        auto color = cx.state<ui::Color>("color", initial);
        probe->color = color.get();
        probe->setFromOutside = [color](ui::Color c) { color.set(c); };
        return ui::View(TrellisColorPicker<StringFormatStyle>(color.binding(), style)).padding(10);
    }
};

// The default style for these tests: the hex text field next to a colour well, as the first
// StyleChoosesTheFieldAndTheWell case confirms.
const Style hexWithWell = Style::withColorWell(StringFormatStyle::Strategy::identity());

void type(ui::TestHost& t, const std::string& text) {
    for (char c : text)
        t.key(0xffff, std::string(1, c));
}

class PickerTest : public ::testing::Test {
  protected:
    // Each call builds a new host, so every loop case starts fresh from its own colour; the probe
    // is kept, and the new body overwrites it.
    void show(ui::Color initial, const Style& style = hexWithWell) {
        t = std::make_unique<ui::TestHost>(PickerHolder{.probe = probe, .initial = initial, .style = style},
                                           ui::Size{300, 80});
        t->flush();
    }
    ui::Element* field() const {
        return t->find([](const ui::Element& e) { return ui::textInputSnapshot(e).has_value(); });
    }
    std::string text() const { return ui::textInputSnapshot(*field())->text; }
    // Command-A then Delete empties the field before typing, so the typed text replaces the old
    // text completely; with "" only Return is pressed, which submits an empty field.
    void submit(const std::string& typed) {
        t->click(field());
        t->key(ui::keycode::a, "a", ui::ModifierFlags::command());
        t->key(ui::keycode::deleteKey);
        type(*t, typed);
        t->key(ui::keycode::returnKey);
        t->flush();
    }

    std::shared_ptr<PickerProbe> probe = std::make_shared<PickerProbe>();
    std::unique_ptr<ui::TestHost> t;
};

TEST_F(PickerTest, ShowsTheHexTextOfItsColour) {
    show(ui::Color::rgb255(18, 52, 86));
    EXPECT_EQ(text(), "#123456");
    probe->setFromOutside(ui::Color(1, 0.5, 0));
    t->flush();
    EXPECT_EQ(text(), "#FF7F00");
}

TEST_F(PickerTest, ReturnSetsTheColourOfTheTypedTextOrPutsBackTheCurrentOne) {
    struct Case {
        const char* typed;
        const char* color; // the colour after Return, as hex
        const char* text;  // the field's text after Return
    };
    // Every case starts from #336699. Text that is not a colour ("xyz", "0", "0000", the empty
    // string) leaves the colour as it was and puts its hex back in the field; "#abc" doubles each
    // digit to give #AABBCC; "1ff00ff" has seven digits and keeps the lowest six, #FF00FF.
    const Case cases[] = {
        {"#abc", "#AABBCC", "#AABBCC"},
        {"12ab34", "#12AB34", "#12AB34"},
        {" #C0FFEE ", "#C0FFEE", "#C0FFEE"},
        {"000000", "#000000", "#000000"},
        {"#000", "#000000", "#000000"},
        {"xyz", "#336699", "#336699"},
        {"0", "#336699", "#336699"},
        {"0000", "#336699", "#336699"},
        {"", "#336699", "#336699"},
        {"1ff00ff", "#FF00FF", "#FF00FF"}, // only the lowest 24 bits count
    };
    for (const Case& c : cases) {
        show(ui::Color::rgb255(0x33, 0x66, 0x99));
        submit(c.typed);
        EXPECT_EQ(toHex(probe->color), c.color) << c.typed;
        EXPECT_EQ(text(), c.text) << c.typed;
    }
}

TEST_F(PickerTest, StyleChoosesTheFieldAndTheWell) {
    struct Case {
        Style style;
        bool hasField, hasWell;
    };
    const Case cases[] = {
        {hexWithWell, true, true},
        {Style::colorWell(), false, true},
        {Style::textField(StringFormatStyle::identity()), true, false},
        {Style::textField(StringFormatStyle::Strategy::identity()), true, false},
        {Style(StringFormatStyle::identity()), true, true},
    };
    for (const Case& c : cases) {
        show(ui::Color::black(), c.style);
        EXPECT_EQ(field() != nullptr, c.hasField);
        // The well is found as any Button, so this relies on the picker having no other button.
        EXPECT_EQ(!t->findAllOfType(typeid(ui::Button)).empty(), c.hasWell);
    }
}

// Depth-first, parent before children, returning the first match; a predicate that always returns
// false makes it visit every element.
ui::Element* findElement(ui::Element& root, const std::function<bool(const ui::Element&)>& wanted) {
    if (wanted(root))
        return &root;
    for (const auto& child : root.children())
        if (ui::Element* found = findElement(*child, wanted))
            return found;
    return nullptr;
}

class PickerWellTest : public AppKitTest {};

TEST_F(PickerWellTest, TheWellOpensTheEditorOnItsColour) {
    const std::shared_ptr<appkit::Window> main =
        std::make_shared<appkit::Window>(ui::Rect{100, 200, 650, 500});
    main->makeKeyAndOrderFront();
    auto probe = std::make_shared<PickerProbe>();
    ui::TestHost t(PickerHolder{.probe = probe,
                                .initial = ui::Color::rgb255(0x33, 0x66, 0x99),
                                .style = Style::colorWell()},
                   ui::Size{300, 80});
    t.flush();
    EXPECT_TRUE(modaltest::visibleModalWindows().empty());
    t.click(t.findAllOfType(typeid(ui::Button)).at(0));
    // Queued work is drained on both sides of the flush so that the modal the click opens is
    // showing before the modal windows are counted.
    drain();
    t.flush();
    drain();
    const auto modals = modaltest::visibleModalWindows();
    ASSERT_EQ(modals.size(), 1u);
    auto* content = dynamic_cast<appkit::HostingView*>(modals[0]->contentView().get());
    ASSERT_NE(content, nullptr);
    // Makes the modal's hosting view build its element tree, so the search below finds the editor.
    content->updateIfNeeded();
    ui::Element* editor = findElement(*content->host().rootElement(), [](const ui::Element& e) {
        return e.node().viewType() == typeid(ColorPickerModalView);
    });
    ASSERT_NE(editor, nullptr);
    // With its three component fields.
    int componentFields = 0;
    // The predicate always returns false, so the walk covers the whole tree and counts each
    // RGBInputField node.
    findElement(*content->host().rootElement(), [&](const ui::Element& e) {
        componentFields += e.node().viewType() == typeid(RGBInputField) ? 1 : 0;
        return false;
    });
    EXPECT_EQ(componentFields, 3);
    // Closing the modal and main windows leaves none visible, which the next test's empty-modal
    // check depends on.
    for (const auto& modal : modals)
        modal->close();
    main->close();
}

} // namespace
