// The value controls rendered the way the window draws them (Pango text, Cairo raster): a
// stepper, a slider in its regular and compact layouts and a slider picker, stacked in one
// picture. With TARNU_TEST_SCREENSHOT_DIR set, it is also written there as "value-controls.png".
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/views/animation/Animation.h"
#include "platform/views/animation/ContentTransition.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Stack.h"
#include "trellis/foundation/ViewExtensions.h"
#include "trellis/values/TrellisSlider.h"
#include "trellis/values/TrellisSliderPicker.h"
#include "trellis/values/TrellisStepper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Same text engine guard as in the text input screenshots: Pango while alive, the fallback engine
// restored afterwards.
class PangoText {
  public:
    PangoText() { backend::HeadlessBackend::installTextEngine(); }
    ~PangoText() { ui::setTextEngine(std::make_shared<ui::FallbackTextEngine>()); }
};

// Every binding is a constant, so the picture is fixed: a stepper at 128 and another at 1
// (centred), both over 0 to 255 in steps of 1, an Opacity slider at 40 with a "%" suffix, a Blur
// slider at 2.5 in the compact layout, and a Columns picker showing 4 of {2, 3, 4, 6}.
ui::View controls() {
    auto constant = [](double v) { return ui::Binding<double>::constant(v); };
    return ui::VStack(
               {.spacing = 12},
               {
                   TrellisStepper<double>(constant(128), TrellisStepperSource<double>::finite(0, 255, 1),
                                          {.indicatorSpacing = 10, .maxSize = 40, .margin = 6})
                       .frame(360, 40),
                   TrellisStepper<double>(constant(1), TrellisStepperSource<double>::finite(0, 255, 1),
                                          {.indicatorSpacing = 10, .maxSize = 40, .margin = 6})
                       .frame(360, 40)
                       .modifier(trellisStepperAlignment(TrellisStepperAlignment::center)),
                   TrellisSlider<double>::titled("Opacity", constant(40), 0, 100, 5,
                                                 TrellisSliderFormat<double>::number(0), true, true,
                                                 std::nullopt, ui::Text::verbatim("%")),
                   ui::View(TrellisSlider<double>::titled("Blur", constant(2.5), 0, 10, std::nullopt,
                                                          TrellisSliderFormat<double>::number(1), true, true))
                       .modifier(trellisSliderLayout(TrellisSliderLayout::compact(60, false))),
                   TrellisSliderPicker<int>::titled("Columns", {2, 3, 4, 6}, ui::Binding<int>::constant(4),
                                                    [](const int& n) { return std::to_string(n); }),
               })
        .padding(12)
        .frame(400, 320, ui::Alignment::top());
}

TEST(ValueControlsScreenshot, StepperSlidersAndPickerDrawTheirMarksTracksAndValues) {
    const PangoText pango;
    const ui::Size size{400, 320};
    ui::TestHost t(controls(), size);
    // Flushes pending updates so the display list matches the built view before it is rendered.
    t.flush();
    const ui::RGBA background = ui::windowBackgroundColor(ui::ColorScheme::light);
    const backend::RasterImage image = backend::HeadlessBackend::render(t.displayList(), size, 2, background);
    if (const char* folder = std::getenv("TARNU_TEST_SCREENSHOT_DIR"); folder && *folder) {
        EXPECT_TRUE(image.writePNG(std::filesystem::path(folder) / "value-controls.png"));
    }

    // The middle mark of the first stepper is drawn in the tint at full strength.
    const ui::RGBA middle = image.color(2 * 200, 2 * 32);
    EXPECT_GT(middle.blue, middle.red + 0.3) << "the accent colour";
    // The second stepper sits at 1 of 0...255: the marks left of 0 are cut off.
    const ui::RGBA cutOff = image.color(2 * (200 - 30), 2 * 84);
    EXPECT_NEAR(cutOff.red, background.red, 0.02);
    // Each title, value and suffix must appear as a text element.
    for (const char* text : {"Opacity", "40", "%", "Blur", "2.5", "Columns", "4"})
        EXPECT_NE(t.findText(text), nullptr) << text;
}

/// A number that the test changes while it is on screen.
class RollingNumber final : public ui::Component<RollingNumber> {
  public:
    // A static binding that body rebinds to the component's state on every evaluation, so the test
    // can change the number from outside; until the first evaluation it is a constant 0.
    static inline ui::Binding<double> number = ui::Binding<double>::constant(0);
    ui::View body(ui::Context& cx) const {
        // State under the key "number", starting at 1299.
        auto state = cx.state<double>("number", 1299);
        number = state.binding();
        return ui::Text::verbatim(std::to_string(int(state.get())))
            .font(ui::Font::system(28))
            .contentTransition(ui::ContentTransition::numericText(state.get()));
    }
};

TEST(ValueControlsScreenshot, AVerticalStepperAndANumberRollingHalfway) {
    const PangoText pango;
    const ui::Size size{240, 200};
    auto constant = [](double v) { return ui::Binding<double>::constant(v); };
    ui::TestHost t(
        ui::HStack({.spacing = 30},
                   {
                       TrellisStepper<double>(constant(3), TrellisStepperSource<double>::infinite(),
                                              {.indicatorSpacing = 12, .maxSize = 40, .margin = 6})
                           .frame(40, 180)
                           .modifier(trellisStepperDirection(TrellisStepperDirection::vertical))
                           .modifier(trellisStepperAlignment(TrellisStepperAlignment::leading)),
                       RollingNumber(),
                   })
            .frame(240, 200),
        size);
    // Sets 1305 under a one-second linear animation; after the flush, advancing 0.5 seconds stops
    // the transition halfway.
    ui::withAnimation(ui::Animation::linear(1), [] { RollingNumber::number.set(1305); });
    t.flush();
    t.advance(0.5);
    const ui::RGBA background = ui::windowBackgroundColor(ui::ColorScheme::light);
    const backend::RasterImage image = backend::HeadlessBackend::render(t.displayList(), size, 2, background);
    if (const char* folder = std::getenv("TARNU_TEST_SCREENSHOT_DIR"); folder && *folder) {
        EXPECT_TRUE(image.writePNG(std::filesystem::path(folder) / "value-controls-motion.png"));
    }
    // Halfway, the unchanged "1" stands at full strength where the whole number starts.
    const ui::Rect number = t.frame(t.findText("1305"));
    bool darkInFirstDigit = false;
    for (int y = int(number.minY() * 2); y < int(number.maxY() * 2); ++y)
        for (int x = int(number.minX() * 2); x < int(number.minX() * 2 + 20); ++x)
            if (image.color(x, y).red < 0.3)
                darkInFirstDigit = true;
    EXPECT_TRUE(darkInFirstDigit);
}

} // namespace
