// The kit's text field and text editor drawn the way a window draws them (Pango text, Cairo
// raster): with a prompt, focused with a caret, and with a selection. With
// TARNU_TEST_SCREENSHOT_DIR set, each picture is also written there to be looked at.
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/views/controls/TextField.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/layout/Stack.h"
#include "trellis/values/TrellisTextEditor.h"
#include "trellis/values/TrellisTextField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Installs the headless Pango text engine for the test's lifetime and puts back a
// FallbackTextEngine on destruction, so tests that follow measure text with the fallback engine.
class PangoText {
  public:
    PangoText() { backend::HeadlessBackend::installTextEngine(); }
    ~PangoText() { ui::setTextEngine(std::make_shared<ui::FallbackTextEngine>()); }
};

// Pixels per point: every pixel loop multiplies point coordinates by this.
constexpr double scale = 2;

// Renders the display list on the light window background; the PNG is written only when the
// variable is set and non-empty, and a failed write fails the test.
backend::RasterImage render(ui::TestHost& t, ui::Size size, const char* name) {
    const ui::RGBA background = ui::windowBackgroundColor(ui::ColorScheme::light);
    backend::RasterImage image = backend::HeadlessBackend::render(t.displayList(), size, scale, background);
    if (const char* folder = std::getenv("TARNU_TEST_SCREENSHOT_DIR"); folder && *folder) {
        EXPECT_TRUE(image.writePNG(std::filesystem::path(folder) / name));
    }
    return image;
}

// An unweighted mean of the channels: 0 for black, 1 for white.
double luminance(const ui::RGBA& c) {
    return (c.red + c.green + c.blue) / 3;
}

/// The darkest luminance inside `rect` (points).
double darkest(const backend::RasterImage& image, const ui::Rect& rect) {
    // Starts at white, so a rect that lies wholly outside the image yields 1; pixels outside the
    // image are skipped.
    double result = 1;
    for (int y = int(rect.minY() * scale); y < int(rect.maxY() * scale); ++y)
        for (int x = int(rect.minX() * scale); x < int(rect.maxX() * scale); ++x)
            if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
                result = std::min(result, luminance(image.color(x, y)));
    return result;
}

struct Texts {
    std::optional<std::string> name;
    // name starts empty, so the first field shows only its prompt, while the hex field shows text.
    std::optional<std::string> hex = "#3A7BD5";
};

TEST(TrellisTextInputScreenshot, TheFieldShowsItsPromptDimmedAndItsTextWithACaret) {
    const PangoText pango;
    Texts texts;
    auto nameBinding = ui::Binding<std::optional<std::string>>(
        [&] { return texts.name; }, [&](std::optional<std::string> v) { texts.name = v; });
    auto hexBinding = ui::Binding<std::optional<std::string>>(
        [&] { return texts.hex; }, [&](std::optional<std::string> v) { texts.hex = v; });
    const ui::Size size{260, 110};
    ui::TestHost t(
        ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 12},
                   {
                       TrellisTextField::verbatim("Name", nameBinding, ui::Text::verbatim("Your name")),
                       TrellisTextField::verbatim("Hex", hexBinding),
                   })
            .padding(16)
            .frame({.width = size.width, .height = size.height, .alignment = ui::Alignment::topLeading()}),
        size);
    auto leaves = t.findAll([](const ui::Element& e) { return ui::textInputSnapshot(e).has_value(); });
    ASSERT_EQ(leaves.size(), 2u);
    // Focus the second field with the caret after "#3A7".
    const ui::Rect hexLeaf = t.frame(leaves[1]);
    // A click one point inside the left edge puts the caret at 0; four right arrows move it to 4,
    // after "#3A7".
    t.click(ui::Point{hexLeaf.minX() + 1, hexLeaf.midY()});
    for (int i = 0; i < 4; ++i)
        t.key(ui::keycode::rightArrow);
    ASSERT_EQ(ui::textInputSnapshot(*leaves[1])->selection, ui::TextSelection::insertionPoint(4));

    const backend::RasterImage image = render(t, size, "text-field-prompt-and-caret.png");
    // Since the first field is empty, its darkest pixel comes from the prompt; the checks want it
    // lighter than the typed text by more than 0.2 but still darker than 0.9.
    const double prompt = darkest(image, t.frame(leaves[0]));
    const double typed = darkest(image, t.frame(leaves[1]));
    EXPECT_LT(typed, 0.35) << "typed text is dark";
    EXPECT_GT(prompt, typed + 0.2) << "the prompt is dimmed";
    EXPECT_LT(prompt, 0.9) << "but drawn";
}

TEST(TrellisTextInputScreenshot, SelectionsAreTintedInTheFieldAndAcrossEditorLines) {
    const PangoText pango;
    std::optional<std::string> hex = "#3A7BD5";
    std::string notes = "Folders with icons\nfor every project\nand one more line";
    const ui::Size size{280, 170};
    ui::TestHost t(
        ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 12},
                   {
                       TrellisTextField::verbatim(
                           "Hex", ui::Binding<std::optional<std::string>>(
                                      [&] { return hex; }, [&](std::optional<std::string> v) { hex = v; })),
                       TrellisTextEditor(ui::Binding<std::string>([&] { return notes; },
                                                                  [&](std::string v) { notes = v; })),
                   })
            .padding(16)
            .frame({.width = size.width, .height = size.height, .alignment = ui::Alignment::topLeading()}),
        size);
    auto leaves = t.findAll([](const ui::Element& e) { return ui::textInputSnapshot(e).has_value(); });
    ASSERT_EQ(leaves.size(), 2u);
    // In the field, select "7BD5" with Shift and the arrows, and look at it before the editor.
    const ui::Rect field = t.frame(leaves[0]);
    // Clicking at the right end puts the caret after the 7 characters of "#3A7BD5"; four
    // Shift-left arrows give {7, 3}.
    t.click(ui::Point{field.maxX() - 1, field.midY()});
    for (int i = 0; i < 4; ++i)
        t.key(ui::keycode::leftArrow, {}, ui::ModifierFlags::shift());
    ASSERT_EQ(ui::textInputSnapshot(*leaves[0])->selection, (ui::TextSelection{7, 3}));
    const backend::RasterImage fieldImage = render(t, size, "text-field-selection.png");
    int fieldTinted = 0;
    // Counts pixels in the field's right half where blue exceeds red by more than 0.1, as the
    // tinted selection does.
    for (int y = int(field.minY() * scale); y < int(field.maxY() * scale); ++y)
        for (int x = int(field.midX() * scale); x < int(field.maxX() * scale); ++x) {
            const ui::RGBA c = fieldImage.color(x, y);
            if (c.blue > c.red + 0.1)
                ++fieldTinted;
        }
    EXPECT_GT(fieldTinted, 100) << "the field's selection is tinted";

    // In the editor, select from "icons" on the first line to "every" on the second.
    const ui::Rect editor = t.frame(leaves[1]);
    // Home then 13 right arrows puts the caret at 13, before "icons" in "Folders with icons"; 14
    // Shift-right arrows extend the selection to 27, on the second line, giving {13, 27}.
    t.click(ui::Point{editor.midX(), editor.minY() + 5});
    t.key(ui::keycode::home);
    for (int i = 0; i < 13; ++i)
        t.key(ui::keycode::rightArrow);
    for (int i = 0; i < 14; ++i)
        t.key(ui::keycode::rightArrow, {}, ui::ModifierFlags::shift());
    ASSERT_EQ(ui::textInputSnapshot(*leaves[1])->selection, (ui::TextSelection{13, 27}));

    const backend::RasterImage image = render(t, size, "text-editor-selection.png");
    // The selection's second line starts at the editor's left edge: its first points are tinted
    // with the accent colour (bluish) wherever no glyph covers them.
    int tinted = 0;
    // The band from 17 to 30 points below the editor's top holds the second line; only its
    // leftmost 20 points are scanned.
    for (int y = int((editor.minY() + 17) * scale); y < int((editor.minY() + 30) * scale); ++y)
        for (int x = int(editor.minX() * scale); x < int((editor.minX() + 20) * scale); ++x) {
            const ui::RGBA c = image.color(x, y);
            if (c.blue > c.red + 0.1)
                ++tinted;
        }
    EXPECT_GT(tinted, 100);
    // The unselected third line is not.
    const ui::RGBA plain = image.color(int((editor.minX() + 30) * scale), int((editor.minY() + 33) * scale));
    EXPECT_LT(std::abs(plain.blue - plain.red), 0.05);
}

} // namespace
