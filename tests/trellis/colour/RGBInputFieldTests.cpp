// The colour component field: its caption and number text (up to two decimals, none for a whole
// value), and what typing and Return write (not clamped; text that is no number changes nothing).
#include "platform/views/core/State.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/input/TextInput.h"
#include "trellis/colour/RGBInputField.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Component final : ui::Component<Component> {
    std::shared_ptr<double> observed;
    double initial = 0;
    ui::View body(ui::Context& cx) const {
        auto value = cx.state<double>("value", initial);
        *observed = value.get();
        return RGBInputField::withTitleKey(
                   "Red", value.binding(),
                   [](double v) { return std::optional<ui::Color>(ui::Color(v / 255, 0, 0)); })
            .padding(10);
    }
};

ui::Element* inputLeaf(ui::TestHost& t) {
    return t.find([](const ui::Element& e) { return ui::textInputSnapshot(e).has_value(); });
}

std::string shown(ui::TestHost& t) {
    return ui::textInputSnapshot(*inputLeaf(t))->text;
}

void type(ui::TestHost& t, const std::string& text) {
    for (char c : text)
        t.key(0xffff, std::string(1, c));
}

TEST(RGBInputField, ShowsTheComponentWithUpToTwoDecimals) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{255, "255"},         {0, "0"},       {127.5, "127.5"},
                          {100.0 / 3, "33.33"}, {0.25, "0.25"}, {254.999, "255"}};
    for (const Case& c : cases) {
        auto observed = std::make_shared<double>();
        ui::TestHost t(Component{.observed = observed, .initial = c.value}, {200, 100});
        t.flush();
        ASSERT_NE(t.findText("Red"), nullptr);
        EXPECT_EQ(shown(t), c.text) << c.value;
    }
}

TEST(RGBInputField, ReturnWritesTheTypedNumberUnclamped) {
    struct Case {
        const char* typed;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"300", 300, "300"}, {"12.5", 12.5, "12.5"},
        {"-4", -4, "-4"},    {"7.256", 7.256, "7.26"}, // kept as typed, shown rounded
        {"abc", 64, "64"},                             // not a number: unchanged
        {"", 64, "64"},                                // emptied: unchanged
    };
    for (const Case& c : cases) {
        auto observed = std::make_shared<double>();
        ui::TestHost t(Component{.observed = observed, .initial = 64}, {200, 100});
        t.flush();
        t.click(inputLeaf(t));
        t.key(ui::keycode::a, "a", ui::ModifierFlags::command());
        t.key(ui::keycode::deleteKey);
        type(t, c.typed);
        t.key(ui::keycode::returnKey);
        t.flush();
        EXPECT_DOUBLE_EQ(*observed, c.value) << c.typed;
        EXPECT_EQ(shown(t), c.text) << c.typed;
    }
}

} // namespace
