// A kit sheet and a traffic-lighted window rendered the way their windows draw (Pango text, Cairo
// raster) over a mid-grey desktop. With TARNU_TEST_SCREENSHOT_DIR set, the pictures are also
// written there as "modal-sheet.png" and "floating-window.png", to be looked at.
#include "tests/trellis/ModalTestSupport.h"

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/views/controls/Button.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Stack.h"
#include "trellis/windows/TrellisTrafficLightedWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace modaltest;
using ui::View;

namespace {

/// Lays text out with Pango while it lives, then gives the other tests back the harness's
/// measured-by-rule engine.
class PangoText {
  public:
    PangoText() { backend::HeadlessBackend::installTextEngine(); }
    ~PangoText() { ui::setTextEngine(std::make_shared<ui::FallbackTextEngine>()); }
};

const ui::RGBA desktop{0.45, 0.5, 0.55, 1};

View editorContent() {
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 10},
                      {
                          ui::Text::verbatim("Edit colour").font(ui::Font::title2()),
                          ui::Text::verbatim("The swatch follows what you type."),
                          ui::View(ui::Color::orange()).frame(220, 60),
                          ui::Button::verbatim("Done", [] {}),
                      })
        .frame(240, std::nullopt);
}

backend::RasterImage renderWindow(const appkit::Window& window, const std::string& name) {
    const ui::Size size = window.frame().size;
    backend::RasterImage image = backend::HeadlessBackend::render(window.drawing(), size, 2, desktop);
    if (const char* folder = std::getenv("TARNU_TEST_SCREENSHOT_DIR"); folder && *folder) {
        EXPECT_TRUE(image.writePNG(std::filesystem::path(folder) / name));
    }
    return image;
}

double luminance(const ui::RGBA& c) {
    return (c.red + c.green + c.blue) / 3;
}

} // namespace

TEST_F(ModalTest, ASheetDrawsItsContentOnATranslucentBlockWithABrighterTopEdge) {
    const PangoText pango;
    show([](ui::Binding<bool> isPresented) {
        return trellisSheet(isPresented, false, [] { return editorContent(); });
    });
    setPresented(true);
    auto window = visibleModalWindows().at(0);
    window->displayIfNeeded();
    const ui::Size size = window->frame().size;
    ASSERT_GT(size.width, 240);
    const backend::RasterImage image = renderWindow(*window, "modal-sheet.png");

    // The block's body is lighter than the desktop behind the window.
    EXPECT_GT(luminance(image.color(static_cast<int>(size.width), 20 * 2)), luminance(desktop));
    // Outside the rounded top-left corner the desktop shows through.
    EXPECT_NEAR(luminance(image.color(1, 1)), luminance(desktop), 0.02);
    // The border's top edge reads brighter than its bottom edge.
    const int midX = static_cast<int>(size.width);
    const double top = luminance(image.color(midX, 0));
    const double bottom = luminance(image.color(midX, static_cast<int>(size.height * 2) - 1));
    EXPECT_GT(top, bottom);
}

TEST_F(ModalTest, ATrafficLightedWindowDrawsItsButtonsOverItsRoundedBody) {
    const PangoText pango;
    auto window = TrellisTrafficLightedWindow::make(
        [] { return editorContent().padding(ui::EdgeSet::horizontal(), 16); });
    window->orderFrontRegardless();
    window->makeKeyWindow(); // the traffic lights take their colours in the key window
    drain();
    window->displayIfNeeded();
    const ui::Size size = window->frame().size;
    const backend::RasterImage image = renderWindow(*window, "floating-window.png");
    // The close button is drawn in its red at the top left.
    const auto close = window->standardWindowButton(appkit::WindowButton::closeButton);
    ASSERT_NE(close, nullptr);
    const ui::Rect button = close->frame();
    const ui::RGBA red =
        image.color(static_cast<int>(button.midX() * 2), static_cast<int>((size.height - button.midY()) * 2));
    EXPECT_GT(red.red, 0.8);
    EXPECT_LT(red.green, 0.5);
}
