// The colour views rendered the way a window draws them (Cairo raster): the saturation-brightness
// square with its circle and the hue strip with its knob. With TARNU_TEST_SCREENSHOT_DIR set, the
// pictures are also written there, to be looked at.
#include "tests/trellis/ColorTestSupport.h"

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/views/controls/Button.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/layout/Stack.h"
#include "trellis/colour/ColorHueSliderView.h"
#include "trellis/colour/ColorPickerModalView.h"
#include "trellis/colour/ColorSaturationBrightnessView.h"
#include "trellis/colour/TrellisColorPicker.h"
#include "trellis/foundation/ColorSupport.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// For as long as it lives, glyphs are drawn by the headless backend's text engine; the destructor
// switches back to the fallback engine so that later tests are not affected.
class PangoText {
  public:
    PangoText() { backend::HeadlessBackend::installTextEngine(); }
    ~PangoText() { ui::setTextEngine(std::make_shared<ui::FallbackTextEngine>()); }
};

// Pixels per point in the rendered image: pixel() maps the point (150, 100) to the pixel (300,
// 200).
constexpr double scale = 2;

// Writes only when the variable is set and not empty; when it does write, a failed write fails the
// test.
void keep(const backend::RasterImage& image, const std::string& name) {
    if (const char* folder = std::getenv("TARNU_TEST_SCREENSHOT_DIR"); folder && *folder) {
        EXPECT_TRUE(image.writePNG(std::filesystem::path(folder) / (name + ".png")));
    }
}

// Rasterises the host's display list at the same scale, over the light window background, so that
// spots with no drawing have a known colour.
backend::RasterImage render(ui::TestHost& t, ui::Size size) {
    return backend::HeadlessBackend::render(t.displayList(), size, scale,
                                            ui::windowBackgroundColor(ui::ColorScheme::light));
}

// Casting to int truncates, so a fractional point selects the pixel it falls in.
ui::RGBA pixel(const backend::RasterImage& image, ui::Point p) {
    return image.color(static_cast<int>(p.x * scale), static_cast<int>(p.y * scale));
}

// Checks red, green and blue only; opacity is not compared.
void expectNear(const ui::RGBA& actual, const ui::RGBA& expected, double tolerance, const char* where) {
    EXPECT_NEAR(actual.red, expected.red, tolerance) << where;
    EXPECT_NEAR(actual.green, expected.green, tolerance) << where;
    EXPECT_NEAR(actual.blue, expected.blue, tolerance) << where;
}

TEST(ColorScreenshot, SquareAndHueStripDrawTheirColoursAndMarkers) {
    auto probe = std::make_shared<HSBProbe>();
    const ui::Size size{220, 260};
    // Hue 0.6 (a blue), saturation 0.75, brightness 0.5.
    ui::TestHost t(ui::View(HSBHolder{
                       .probe = probe,
                       .initial = {0.6, 0.75, 0.5, 1},
                       .content =
                           [](ui::Binding<HSBColor> b) {
                               // Inside the 200 by 220 frame, the square fills the width and keeps
                               // its aspect ratio, so it is 200 by 200; with 2 points of spacing
                               // and the 16-point strip, the stack is 218 high.
                               return ui::VStack({.spacing = 2},
                                                 {
                                                     ui::View(ColorSaturationBrightnessView(b, 12))
                                                         .aspectRatio(std::nullopt, ui::ContentMode::fill),
                                                     ColorHueSliderView(b, false, true),
                                                 })
                                   .frame(200, 220, ui::Alignment::top())
                                   .padding(10);
                           }}),
                   size);
    t.advance(1);
    const backend::RasterImage image = render(t, size);
    keep(image, "colour-square-and-hue");

    const ui::Rect square = t.frame(t.findType<ColorSaturationBrightnessView>());
    const ui::Rect strip = t.frame(t.findType<ColorHueSliderView>());
    ASSERT_EQ(square.size, (ui::Size{200, 200}));
    ASSERT_EQ(strip.size, (ui::Size{200, 16}));
    // Coordinates relative to the square's top-left corner, in points.
    auto inSquare = [&](ui::CGFloat x, ui::CGFloat y) {
        return pixel(image, {square.minX() + x, square.minY() + y});
    };
    // Every strip sample is taken 6 points down, inside the strip's 16-point height.
    auto inStrip = [&](ui::CGFloat x) { return pixel(image, {strip.minX() + x, strip.minY() + 6}); };

    // White at the top leading corner, the pure hue at the top trailing one, black along the
    // bottom (within what 8-bit pixels and the gradients' first and last pixels allow).
    expectNear(inSquare(1, 1), {1, 1, 1, 1}, 0.09, "top leading");
    // Saturation grows to the right and brightness falls downwards, so the top trailing corner is
    // hue 0.6 at full saturation and brightness.
    expectNear(inSquare(199, 1), rgbaFromHSB({0.6, 1, 1, 1}), 0.09, "top trailing");
    expectNear(inSquare(100, 199), {0, 0, 0, 1}, 0.07, "bottom");
    // The circle's disc is the edited colour at (150, 100); its white ring lies outside it,
    // from 6 to 9 points from the centre.
    expectNear(inSquare(150, 100), rgbaFromHSB({0.6, 0.75, 0.5, 1}), 0.06, "circle");
    // Saturation 0.75 of 200 gives x = 150, and brightness 0.5 gives y = (1 − 0.5) × 200 = 100;
    // 107.5 lies 7.5 points below that centre, halfway through the ring's band.
    expectNear(inSquare(150, 107.5), {1, 1, 1, 1}, 0.1, "ring");

    // The strip: red at the start, the hue of 0.3 at 30 %, the white knob at 60 %.
    expectNear(inStrip(1), {1, 0, 0, 1}, 0.06, "strip start");
    // 200 × 0.3 = 60 points along the strip; the knob sits at 200 × 0.6 = 120, the hue of the
    // edited colour.
    expectNear(inStrip(200 * 0.3), rgbaFromHSB({0.3, 1, 1, 1}), 0.06, "strip at 0.3");
    expectNear(inStrip(200 * 0.6), {1, 1, 1, 1}, 0.05, "knob");
}

// Starts with an empty hex string and shows both Cancel and Done, so the picture includes the
// whole button row.
struct EditorGallery final : ui::Component<EditorGallery> {
    ui::View body(ui::Context& cx) const {
        auto color = cx.state<ui::Color>("color", ui::Color::rgb255(230, 120, 40));
        auto hex = cx.state<std::string>("hex", std::string());
        return ui::View(ColorPickerModalView(color.binding(), hex.binding(), true))
            .frame(260, std::nullopt)
            .padding(8)
            .modifier(trellisColorPickerControls(true, true));
    }
};

TEST(ColorScreenshot, EditorDrawsSquareStripFieldsAndButtons) {
    const PangoText pango;
    const ui::Size size{276, 420};
    ui::TestHost t(EditorGallery(), size);
    t.advance(1);
    const backend::RasterImage image = render(t, size);
    keep(image, "colour-editor");

    const ui::Rect square = t.frame(t.findType<ColorSaturationBrightnessView>());
    const ui::Rect strip = t.frame(t.findType<ColorHueSliderView>());
    // The square is as high as wide and sits above the strip, both inside the section's padding.
    EXPECT_NEAR(square.size.width, square.size.height, 0.5);
    EXPECT_GT(square.size.width, 200);
    // The strip begins 2 points below the square.
    EXPECT_NEAR(strip.minY(), square.maxY() + 2, 0.5);
    EXPECT_EQ(strip.size.height, 16);
    // The expected hue is the starting colour's own hue, converted with the same function the
    // editor uses.
    const HSBColor hsb = hsbaComponents(ui::Color::rgb255(230, 120, 40));
    // Sampled 4 points in from the top trailing corner, clear of the gradient's first and last
    // pixels.
    expectNear(pixel(image, {square.maxX() - 4, square.minY() + 4}), rgbaFromHSB({hsb.hue, 1, 1, 1}), 0.09,
               "square's hue");
    // Every label and button title must lie below the strip.
    for (const char* title : {"Red", "Green", "Blue", "Cancel", "Done"}) {
        const ui::Element* text = t.findText(title);
        ASSERT_NE(text, nullptr) << title;
        EXPECT_GT(t.frame(text).minY(), strip.maxY()) << title;
    }
}

struct PickerGallery final : ui::Component<PickerGallery> {
    ui::View body(ui::Context& cx) const {
        auto color = cx.state<ui::Color>("color", ui::Color::rgb255(40, 160, 90));
        return ui::View(TrellisColorPicker<StringFormatStyle>(
                            color.binding(), TrellisColorPickerStyle<StringFormatStyle>::withColorWell(
                                                 StringFormatStyle::Strategy::identity())))
            .frame(220, std::nullopt)
            .padding(10);
    }
};

TEST(ColorScreenshot, PickerDrawsItsHexTextAndASwatchOfTheColour) {
    const PangoText pango;
    const ui::Size size{240, 60};
    ui::TestHost t(PickerGallery(), size);
    t.advance(1);
    const backend::RasterImage image = render(t, size);
    keep(image, "colour-picker");

    // The well is the first Button. Its centre must match the bound colour within 0.02, tighter
    // than the gradient checks, because a swatch is a flat fill.
    const ui::Element* well = t.findAllOfType(typeid(ui::Button)).at(0);
    const ui::Rect wellFrame = t.frame(well);
    EXPECT_NEAR(wellFrame.size.width, wellFrame.size.height, 0.5); // a square well
    expectNear(pixel(image, {wellFrame.midX(), wellFrame.midY()}), ui::Color::rgb255(40, 160, 90).resolve(),
               0.02, "swatch");
}

} // namespace
