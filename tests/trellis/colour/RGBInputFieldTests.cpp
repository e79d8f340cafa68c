// The colour component field: its caption and number text (up to two decimals, none for a whole
// value), what typing and Return write (not clamped; text that is no number changes nothing),
// and the stepper a firm press opens over the component from macOS 15 on.
#include "tests/trellis/ComposeTestSupport.h"
#include "tests/trellis/PopoverTestSupport.h"

#include "platform/appkit/panels/PopoverWindow.h"
#include "platform/views/core/State.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/input/TextInput.h"
#include "trellis/colour/RGBInputField.h"
#include "trellis/foundation/ForceTouch.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/values/TrellisStepper.h"

#include <gtest/gtest.h>

#include <cmath>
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

// The field as it stands before macOS 15, alone, where the test host reaches it directly; from 15
// on it sits in the firm-press wrapper's own hosting view, driven in a window below.
TEST(RGBInputField, ShowsTheComponentWithUpToTwoDecimals) {
    const composetest::RunningAs fourteen(14);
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
    const composetest::RunningAs fourteen(14);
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

ui::Element* findElement(ui::Element& root, const std::function<bool(const ui::Element&)>& wanted) {
    if (wanted(root))
        return &root;
    for (const auto& child : root.children())
        if (ui::Element* found = findElement(*child, wanted))
            return found;
    return nullptr;
}

class RGBInputFieldPress : public HostedWindowTest {
  protected:
    std::shared_ptr<double> observed = std::make_shared<double>();

    /// In a titled window, which becomes key and so receives the keyboard; its content fills it.
    void showField() {
        window = std::make_shared<appkit::Window>(appkit::Rect{100, 200, 300, 200},
                                                  appkit::WindowStyleMask::titled() |
                                                      appkit::WindowStyleMask::fullSizeContentView());
        hosting = std::make_shared<appkit::HostingView>(Component{.observed = observed, .initial = 100});
        hosting->setSizingOptions(appkit::HostingSizingOptions::none());
        window->setContentView(hosting);
        window->makeKeyAndOrderFront();
        drain();
    }
    /// The centre of the number field, in the window's top-left coordinates: of the firm-press
    /// wrapper around it from macOS 15 on, of the field itself before.
    ui::Point fieldCentre() const {
        ui::Element* input = findElement(*hosting->host().rootElement(), [](const ui::Element& e) {
            return e.node().viewType() == typeid(ForceTouch) || ui::textInputSnapshot(e).has_value();
        });
        return input ? ui::Point{input->frame().midX(), input->frame().midY()} : ui::Point{};
    }
    void pressFirmly() {
        const appkit::Point at = basePoint(*window, fieldCentre());
        send(appkit::Event::pressureEvent({.stage = 1, .pressure = 0.75f, .location = at, .window = window}));
        send(appkit::Event::pressureEvent({.stage = 2, .pressure = 0.9f, .location = at, .window = window}));
        advance(1);
        drain();
    }
    std::shared_ptr<appkit::PopoverWindow> popover() const {
        for (const auto& child : window->childWindows())
            if (auto found = std::dynamic_pointer_cast<appkit::PopoverWindow>(child);
                found && found->isVisible())
                return found;
        return nullptr;
    }
    /// The stepper shown in the popover, if any.
    ui::Element* stepper() const {
        auto shown = popover();
        auto* content = shown ? dynamic_cast<appkit::HostingView*>(shown->contentView().get()) : nullptr;
        if (!content)
            return nullptr;
        content->updateIfNeeded();
        return findElement(*content->host().rootElement(), [](const ui::Element& e) {
            return e.node().viewType() == typeid(TrellisStepper<double>);
        });
    }
};

TEST_F(RGBInputFieldPress, AFirmPressOpensTheStepperOverTheComponent) {
    showField();
    // Resting the pointer on the field opens nothing: the popover waits for a firm press.
    moveMouse(window, fieldCentre());
    advance(2);
    drain();
    EXPECT_EQ(popover(), nullptr);

    pressFirmly();
    ui::Element* shown = stepper();
    ASSERT_NE(shown, nullptr);
    // Framed 135 by 32 and padded 2 above and below, in the primary colour.
    EXPECT_EQ(shown->frame().size, (ui::Size{135, 32}));
    EXPECT_EQ(shown->environment()[Key_trellisTintColor], ui::Color::primary());
    // With TARNU_TEST_SCREENSHOT_DIR set, the field and its popover are written out to look at.
    render(picture({window, popover()}), "colour-component-stepper.png");
    // Escape closes it.
    send(appkit::Event::keyEvent({.type = appkit::EventType::keyDown,
                                  .keyCode = ui::keycode::escape,
                                  .characters = "\x1b",
                                  .charactersIgnoringModifiers = "\x1b",
                                  .window = window}));
    advance(1);
    drain();
    EXPECT_EQ(popover(), nullptr);
}

TEST_F(RGBInputFieldPress, BeforeMacOS15TheFieldStandsAlone) {
    const composetest::RunningAs fourteen(14);
    showField();
    pressFirmly();
    EXPECT_EQ(popover(), nullptr);
    EXPECT_EQ(stepper(), nullptr);
}

TEST(RGBInputFieldStepper, CoversTheComponentInStepsOfFiveWithMarksInItsColour) {
    // The stepper alone, as the popover holds it.
    struct Holder final : ui::Component<Holder> {
        std::shared_ptr<double> observed;
        ui::View body(ui::Context& cx) const {
            auto value = cx.state<double>("value", 100.0);
            *observed = value.get();
            return RGBInputField(
                       value.binding(), [] { return ui::View(ui::Text::verbatim("Red")); },
                       [](double v) { return std::optional<ui::Color>(ui::Color(v / 255, 0, 0)); })
                .stepper();
        }
    };
    auto observed = std::make_shared<double>();
    ui::TestHost t(Holder{.observed = observed}, {200, 60});
    t.flush();
    ui::Element* shown =
        t.find([](const ui::Element& e) { return e.node().viewType() == typeid(TrellisStepper<double>); });
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->frame().size, (ui::Size{135, 32}));
    // The mark of the value shown is prominent, in the colour that value makes.
    auto hasPaint = [&](ui::RGBA wanted) {
        for (const auto& command : t.displayList().commands) {
            const ui::Paint* paint = nullptr;
            if (const auto* fill = std::get_if<ui::dl::FillPath>(&command))
                paint = &fill->paint;
            if (const auto* stroke = std::get_if<ui::dl::StrokePath>(&command))
                paint = &stroke->paint;
            const auto* rgba = paint ? std::get_if<ui::RGBA>(paint) : nullptr;
            if (rgba && std::abs(rgba->red - wanted.red) < 0.001 && rgba->green < 0.001 && rgba->blue < 0.001)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(hasPaint({100.0 / 255, 0, 0, 1}));
    // Marks stand every 5: the next ones take the colours of 95 and 105, none that of 101.
    EXPECT_TRUE(hasPaint({95.0 / 255, 0, 0, 1}));
    EXPECT_TRUE(hasPaint({105.0 / 255, 0, 0, 1}));
    EXPECT_FALSE(hasPaint({101.0 / 255, 0, 0, 1}));
}

} // namespace
