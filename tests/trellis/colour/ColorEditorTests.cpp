// The colour editor: components taken from the bound colour when it appears, every edit written
// to the bound colour and hex text at once, the hue kept while the colour is grey or black,
// "Cancel" restoring and "Done" keeping, the eyedropper's one place and its picks.

#include "platform/appkit/panels/ColorSampler.h"
#include "platform/views/controls/Button.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/input/TextInput.h"
#include "platform/views/layout/Stack.h"
#include "platform/views/presentation/Sheet.h"
#include "tests/trellis/ComposeTestSupport.h"
#include "trellis/colour/ColorHueSliderView.h"
#include "trellis/colour/ColorPickerModalView.h"
#include "trellis/colour/ColorSaturationBrightnessView.h"
#include "trellis/colour/RGBInputField.h"
#include "trellis/foundation/ColorSupport.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct EditorProbe {
    ui::Color color;
    std::string hex;
    int dismissals = 0;
    std::function<void(ui::Color)> setFromOutside;
};

struct EditorHolder final : ui::Component<EditorHolder> {
    std::shared_ptr<EditorProbe> probe;
    ui::Color initial;
    bool hasCancel = false;
    bool hasDone = false;
    bool hasColorPicker = true;
    ui::View body(ui::Context& cx) const {
        auto color = cx.state<ui::Color>("color", initial);
        auto hex = cx.state<std::string>("hex", std::string("#??????"));
        probe->color = color.get();
        probe->hex = hex.get();
        probe->setFromOutside = [color](ui::Color c) { color.set(c); };
        auto p = probe;
        return ui::View(ColorPickerModalView(color.binding(), hex.binding(), hasColorPicker))
            .frame(260, std::nullopt)
            .modifier(trellisColorPickerControls(hasCancel, hasDone))
            .environment(ui::env::dismiss, ui::DismissAction([p] { ++p->dismissals; }));
    }
};

void type(ui::TestHost& t, const std::string& text) {
    for (char c : text)
        t.key(0xffff, std::string(1, c));
}

// Before macOS 15 the component fields stand alone, where the test host reaches them directly;
// from 15 on each sits in the firm-press wrapper's own hosting view, which the component field's
// window tests drive (RGBInputFieldTests.cpp).
class EditorTest : public ::testing::Test {
  protected:
    const composetest::RunningAs fourteen{14};
    void show(ui::Color initial, bool hasCancel = false, bool hasDone = false) {
        t = std::make_unique<ui::TestHost>(
            EditorHolder{.probe = probe, .initial = initial, .hasCancel = hasCancel, .hasDone = hasDone},
            ui::Size{300, 420});
        t->flush();
        t->advance(1);
    }
    std::vector<ui::Element*> fields() const {
        return t->findAll([](const ui::Element& e) { return ui::textInputSnapshot(e).has_value(); });
    }
    std::string fieldText(int index) const { return ui::textInputSnapshot(*fields().at(index))->text; }
    void enter(int index, const std::string& text) {
        t->click(fields().at(index));
        t->key(ui::keycode::a, "a", ui::ModifierFlags::command());
        t->key(ui::keycode::deleteKey);
        type(*t, text);
        t->key(ui::keycode::returnKey);
        t->flush();
        t->advance(1);
    }
    ui::Rect square() const { return t->frame(t->findType<ColorSaturationBrightnessView>()); }

    std::shared_ptr<EditorProbe> probe = std::make_shared<EditorProbe>();
    std::unique_ptr<ui::TestHost> t;
};

TEST_F(EditorTest, TakesTheComponentsOfTheColourItOpensWith) {
    struct Case {
        ui::Color color;
        const char* red;
        const char* green;
        const char* blue;
        const char* hex;
    };
    const Case cases[] = {
        {ui::Color::rgb255(255, 128, 0), "255", "128", "0", "#FF8000"},
        {ui::Color(0.5, 0.25, 1), "127.5", "63.75", "255", "#7F3FFF"},
        {ui::Color::black(), "0", "0", "0", "#??????"}, // already the editor's colour: nothing written
        {ui::Color::white(0.2), "51", "51", "51", "#333333"},
    };
    for (const Case& c : cases) {
        show(c.color);
        EXPECT_EQ(fieldText(0), c.red);
        EXPECT_EQ(fieldText(1), c.green);
        EXPECT_EQ(fieldText(2), c.blue);
        // Through hue, saturation and brightness and back, the colour keeps its hex text.
        EXPECT_EQ(toHex(probe->color), c.hex[1] == '?' ? "#000000" : c.hex);
        EXPECT_EQ(probe->hex, c.hex);
    }
}

// (The hex text of a field edit comes from the picker, which follows its colour.)
TEST_F(EditorTest, AComponentEditReachesTheColourAtOnce) {
    show(ui::Color::black());
    enter(1, "255");
    EXPECT_EQ(toHex(probe->color), "#00FF00");
    const ui::RGBA rgba = rgbaComponents(probe->color);
    EXPECT_NEAR(rgba.green, 1, 1e-9);
    EXPECT_NEAR(rgba.red, 0, 1e-9);

    enter(2, "127.5");
    EXPECT_EQ(toHex(probe->color), "#00FF7F");
    EXPECT_EQ(fieldText(2), "127.5");
}

TEST_F(EditorTest, HueSurvivesBrightnessZeroAndBack) {
    show(ui::Color::rgb255(0, 128, 255)); // hue about 0.58
    const double hue = hsbaComponents(probe->color).hue;
    const ui::Rect s = square();
    // Down past the bottom edge (black), then back up past the top trailing corner.
    t->drag({s.midX(), s.midY()}, {s.maxX() + 5, s.maxY() + 10});
    t->advance(1);
    EXPECT_EQ(toHex(probe->color), "#000000");
    t->drag({s.midX(), s.midY()}, {s.maxX() + 5, s.minY() - 5});
    t->advance(1);
    EXPECT_NEAR(hsbaComponents(probe->color).hue, hue, 1e-6);
    EXPECT_NEAR(hsbaComponents(probe->color).saturation, 1, 1e-9);
    EXPECT_NEAR(hsbaComponents(probe->color).brightness, 1, 1e-9);
}

TEST_F(EditorTest, CancelRestoresTheOpeningColourAndDoneKeepsTheEdit) {
    const ui::Color opening = ui::Color::rgb255(10, 20, 30);
    show(opening, true, true);
    enter(0, "200");
    enter(1, "100");
    EXPECT_EQ(toHex(probe->color), "#C8641E");
    t->click(t->findText("Cancel"));
    t->flush();
    EXPECT_EQ(toHex(probe->color), "#0A141E");
    EXPECT_EQ(probe->dismissals, 1);

    show(opening, true, true);
    enter(0, "200");
    t->click(t->findText("Done"));
    t->flush();
    EXPECT_EQ(toHex(probe->color), "#C8141E");
    EXPECT_EQ(probe->dismissals, 2);
    // Done remembers the kept colour: a later Cancel goes back to it, not to the opening one.
    enter(2, "255");
    t->click(t->findText("Cancel"));
    t->flush();
    EXPECT_EQ(toHex(probe->color), "#C8141E");
}

TEST_F(EditorTest, EyedropperSitsOnceByWhichButtonsAreShown) {
    struct Case {
        bool hasCancel, hasDone;
        bool inFieldRow;
    };
    const Case cases[] = {
        {false, false, true}, {true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        show(ui::Color::black(), c.hasCancel, c.hasDone);
        const auto droppers = t->findAll([](const ui::Element& e) {
            return e.node().symbolName() == std::optional<std::string>("eyedropper.halffull");
        });
        ASSERT_EQ(droppers.size(), 1u);
        const ui::Rect dropper = t->frame(droppers.front());
        const ui::Rect blueField = t->frame(fields().at(2));
        // In the field row it follows the blue field at the same bottom; in the button row it
        // lies below the fields.
        if (c.inFieldRow) {
            EXPECT_GT(dropper.minX(), blueField.maxX());
            EXPECT_LT(dropper.minY(), blueField.maxY());
        } else {
            EXPECT_GT(dropper.minY(), blueField.maxY());
        }
        EXPECT_EQ(t->findText("Cancel") != nullptr, c.hasCancel);
        EXPECT_EQ(t->findText("Done") != nullptr, c.hasDone);
    }
}

TEST_F(EditorTest, EyedropperPickIsAdoptedAndACancelledOneChangesNothing) {
    show(ui::Color::black());
    appkit::ColorSampler::setSampler([](appkit::ColorSampler::SelectionHandler handler) {
        handler(ui::RGBA{1, 0.5, 0, 1});
    });
    t->click(t->find([](const ui::Element& e) {
        return e.node().symbolName() == std::optional<std::string>("eyedropper.halffull");
    }));
    t->flush();
    t->advance(1);
    EXPECT_EQ(toHex(probe->color), "#FF7F00");
    EXPECT_EQ(probe->hex, "#FF7F00");
    EXPECT_EQ(fieldText(1), "127.5");

    appkit::ColorSampler::setSampler(
        [](appkit::ColorSampler::SelectionHandler handler) { handler(std::nullopt); });
    t->click(t->find([](const ui::Element& e) {
        return e.node().symbolName() == std::optional<std::string>("eyedropper.halffull");
    }));
    t->flush();
    t->advance(1);
    EXPECT_EQ(toHex(probe->color), "#FF7F00");
    appkit::ColorSampler::setSampler(nullptr);
}

TEST_F(EditorTest, AColourSetFromOutsideIsTakenIn) {
    show(ui::Color::black());
    probe->setFromOutside(ui::Color::rgb255(0, 0, 255));
    t->flush();
    t->advance(1);
    EXPECT_EQ(fieldText(2), "255");
    EXPECT_EQ(probe->hex, "#0000FF");
}

} // namespace
