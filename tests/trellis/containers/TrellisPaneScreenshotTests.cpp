// A pane with two sections rendered the way the window draws it (Pango text, Cairo raster).
// With TARNU_TEST_SCREENSHOT_DIR set, the picture is also written there as
// "pane-two-sections.png", to be looked at.
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/views/controls/Toggle.h"
#include "platform/views/core/Group.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/containers/TrellisPane.h"
#include "trellis/containers/TrellisSection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

/// Lays text out with Pango while it lives, then gives the other tests back the harness's
/// measured-by-rule engine.
class PangoText {
  public:
    PangoText() { backend::HeadlessBackend::installTextEngine(); }
    ~PangoText() { ui::setTextEngine(std::make_shared<ui::FallbackTextEngine>()); }
};

ui::View settingsRow(const std::string& title, bool isOn) {
    return ui::HStack({ui::Text::verbatim(title), ui::Spacer(),
                       ui::Toggle::verbatim(title, ui::Binding<bool>::constant(isOn)).labelsHidden()})
        .toggleStyle(ui::AnyToggleStyle::switchStyle())
        .padding(ui::EdgeSet::horizontal(), 8)
        .frame(std::nullopt, 30);
}

ui::View twoSectionPane() {
    return TrellisPane::withTitle("General", [] {
        return ui::Group({
            TrellisSection::withTitle("Startup",
                                      [] {
                                          return ui::Group({settingsRow("Launch at login", true),
                                                            settingsRow("Show in menu bar", false)});
                                      }),
            TrellisSection::withTitles("Finder", "The extension adds its item to Finder's menu.",
                                       [] { return settingsRow("Finder extension", true); }),
        });
    });
}

double luminance(const ui::RGBA& c) {
    return (c.red + c.green + c.blue) / 3;
}

TEST(TrellisPaneScreenshot, APaneWithTwoSectionsDrawsItsBoxesBordersAndTexts) {
    const PangoText pango;
    const ui::Size size{400, 320};
    ui::TestHost t(twoSectionPane(), size);
    const ui::RGBA background = ui::windowBackgroundColor(ui::ColorScheme::light);
    const backend::RasterImage image = backend::HeadlessBackend::render(t.displayList(), size, 2, background);
    ASSERT_EQ(image.width(), 800);

    if (const char* folder = std::getenv("TARNU_TEST_SCREENSHOT_DIR"); folder && *folder) {
        EXPECT_TRUE(image.writePNG(std::filesystem::path(folder) / "pane-two-sections.png"));
    }

    // Inside the first box, away from text and switches: the faint fill over the background.
    const ui::Rect box = t.frame(t.findAllOfType(typeid(TrellisSection)).at(0)->child());
    const ui::Element* firstRow = t.findText("Launch at login");
    ASSERT_NE(firstRow, nullptr);
    const int fillX = static_cast<int>((box.midX()) * 2);
    const int fillY = static_cast<int>((t.frame(firstRow).maxY() + 6) * 2);
    const double fill = luminance(image.color(fillX, fillY));
    EXPECT_LT(fill, luminance(background));
    EXPECT_GT(fill, luminance(background) - 0.1);
    // The header text draws dark pixels somewhere in its frame.
    const ui::Rect header = t.frame(t.findText("Startup"));
    double darkest = 1;
    for (int y = static_cast<int>(header.minY() * 2); y < static_cast<int>(header.maxY() * 2); ++y)
        for (int x = static_cast<int>(header.minX() * 2); x < static_cast<int>(header.maxX() * 2); ++x)
            darkest = std::min(darkest, luminance(image.color(x, y)));
    EXPECT_LT(darkest, 0.7);
}

} // namespace
