// Pages rendered the way the window draws them (Pango text, Cairo raster). With
// TARNU_TEST_SCREENSHOT_DIR set, the pictures are also written there to be looked at.
#include "AppTestSupport.h"

#include "app/ContentView.h"
#include "app/IconGridItem.h"
#include "app/IconsSettingsView.h"
#include "app/OnboardingView.h"
#include "app/UpdaterController.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/render/RetainedRaster.h"
#include "platform/views/drawing/Color.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/presentation/Alert.h"
#include "tests/support/EncodedImages.h"

#include <cstdlib>
#include <cstring>

using namespace apptest;

namespace {

// Scoped text engine: construction installs the headless backend's text engine so layouts measure
// and draw as the window does, and destruction puts a FallbackTextEngine back so later tests in
// the same process do not inherit Pango.
class PangoText {
  public:
    PangoText() { backend::HeadlessBackend::installTextEngine(); }
    ~PangoText() { ui::setTextEngine(std::make_shared<ui::FallbackTextEngine>()); }
};

class RenderedPageTest : public AppFixture {
  protected:
    PangoText pango;

    // Rasterises the host's current display list at 2 pixels per point on the light window
    // background, so a 420 by 480 page becomes 840 by 960 pixels. A failed PNG write fails the
    // test, but the image is still returned for pixel checks.
    backend::RasterImage render(ui::TestHost& t, ui::Size size, const std::string& name) {
        const ui::RGBA background = ui::windowBackgroundColor(ui::ColorScheme::light);
        backend::RasterImage image = backend::HeadlessBackend::render(t.displayList(), size, 2, background);
        // An unset variable and an empty one both skip the write.
        if (const char* folder = std::getenv("TARNU_TEST_SCREENSHOT_DIR"); folder && *folder) {
            EXPECT_TRUE(image.writePNG(std::filesystem::path(folder) / (name + ".png")));
        }
        return image;
    }
    // Maps a point in view coordinates to the raster at the same scale 2 that render uses,
    // truncating: the point (10.7, 3.2) reads pixel (21, 6). The two factors of 2 must change
    // together.
    static ui::RGBA pixel(const backend::RasterImage& image, ui::Point point) {
        return image.color(static_cast<int>(point.x * 2), static_cast<int>(point.y * 2));
    }
};

TEST_F(RenderedPageTest, theEnableExtensionStepShowsItsBadgeStatusAndButton) {
    bool presented = true;
    ui::Binding<bool> isPresented([&] { return presented; }, [&](bool v) { presented = v; });
    ui::TestHost t(app::OnboardingView(isPresented), {420, 480});
    t.flush();
    // One click and a full second of clock, so the step change has finished before the picture is
    // taken.
    t.click(t.findIdentifier("onboarding-next"));
    t.advance(1);
    const backend::RasterImage image = render(t, {420, 480}, "onboarding-step-1");

    // The badge's centre, beside the symbol: the step's purple.
    const ui::Rect symbol = t.frame(t.findSymbol("puzzlepiece.extension.fill"));
    // Purple on 0 to 1 channels: blue must beat green by over 0.2 and red must beat green by over
    // 0.1.
    const ui::RGBA badge = pixel(image, {symbol.midX(), symbol.minY() - 12});
    EXPECT_GT(badge.blue, badge.green + 0.2);
    EXPECT_GT(badge.red, badge.green + 0.1);
    // The status mark is drawn red.
    const ui::Rect mark = t.frame(t.findSymbol("xmark.circle.fill"));
    // Scans the mark's frame one point at a time, two raster pixels per step, keeping the largest
    // red minus green. One clearly red pixel is enough, so antialiased edges do not matter.
    double reddest = 0;
    for (double x = mark.minX(); x < mark.maxX(); x += 1)
        for (double y = mark.minY(); y < mark.maxY(); y += 1) {
            const ui::RGBA c = pixel(image, {x, y});
            reddest = std::max(reddest, c.red - c.green);
        }
    EXPECT_GT(reddest, 0.5);
}

TEST_F(RenderedPageTest, everyStepDrawsItsBadgeInTheSamePlace) {
    bool presented = true;
    ui::Binding<bool> isPresented([&] { return presented; }, [&](bool v) { presented = v; });
    ui::TestHost t(app::OnboardingView(isPresented), {420, 480});
    t.flush();
    // Fixed once from step 0's symbol frame; later steps are sampled at this same point, so a
    // badge that moved would show a colour outside the 0.2 tolerance.
    const ui::Point badgeEdge = [&] {
        const ui::Rect symbol = t.frame(t.findSymbol(app::OnboardingView::steps()[0].icon));
        return ui::Point{symbol.midX(), symbol.minY() - 12};
    }();
    // Each pass renders before clicking, so the index matches the step drawn. Only steps below 4
    // click on, since step 4 is the last of the five.
    for (std::size_t step = 0; step < 5; ++step) {
        const backend::RasterImage image = render(t, {420, 480}, "onboarding-step-" + std::to_string(step));
        // The first step's badge place shows this step's colour.
        const ui::RGBA drawn = pixel(image, badgeEdge);
        const ui::RGBA expected = app::OnboardingView::steps()[step].color.resolve();
        EXPECT_NEAR(drawn.red, expected.red, 0.2) << step;
        EXPECT_NEAR(drawn.green, expected.green, 0.2) << step;
        EXPECT_NEAR(drawn.blue, expected.blue, 0.2) << step;
        // The snapshot 0.1 seconds in is only written, never checked; the further second lets the
        // step settle before the next pass samples it.
        if (step == 0) { // a picture of the change under way, to be looked at
            t.click(t.findIdentifier("onboarding-next"));
            t.advance(0.1);
            render(t, {420, 480}, "onboarding-step-0-to-1");
            t.advance(1);
        } else if (step < 4) {
            t.click(t.findIdentifier("onboarding-next"));
            t.advance(1);
        }
    }
}

// Four files with the icns extension: an icns wrapping a 128 pixel PNG, a bare PNG, a JPEG and
// plain text. Each gets a cell, so the count is 4, and only the first three have pictures.
TEST_F(RenderedPageTest, theIconsPageDrawsIconPngAndJpegFilesInTheirCells) {
    std::filesystem::create_directories(iconsFolder());
    auto write = [&](const std::string& name, const testsupport::Bytes& data) {
        testsupport::writeFile(iconsFolder() / name, std::string(data.begin(), data.end()));
    };
    write("Blue.icns", testsupport::icnsWithPNG(testsupport::solidPNG(128, {30, 110, 230})));
    write("Green.icns", testsupport::solidPNG(64, {40, 180, 60}));
    write("Orange.icns", testsupport::encodeJPEG(64, 64, 3, [](int, int) {
              return testsupport::RGB8{240, 140, 20};
          }));
    testsupport::writeFile(iconsFolder() / "Text.icns", "not an image");
    ui::TestHost t(app::IconsSettingsView(), {400, 400});
    t.flush();
    // Pictures come in only after the background decodes, so the render must follow this call.
    finishImageDecodes(t);
    const backend::RasterImage image = render(t, {400, 400}, "icons-images");
    auto cells = t.findAllOfType(typeid(app::IconGridItem));
    ASSERT_EQ(cells.size(), 4u);
    // Paired with cells by index, which relies on the cells listing Blue, Green, Orange, then
    // Text, the name order the library uses when no order is saved.
    const testsupport::RGB8 colours[] = {{30, 110, 230}, {40, 180, 60}, {240, 140, 20}};
    for (std::size_t i = 0; i < 3; ++i) {
        const ui::Rect cell = t.frame(cells[i]);
        const ui::RGBA drawn = pixel(image, {cell.midX(), cell.minY() + 4 + 28}); // the image's centre
        // A tolerance of 20 out of 255 allows for JPEG loss and scaling.
        EXPECT_NEAR(drawn.red * 255, colours[i].r, 20) << i;
        EXPECT_NEAR(drawn.green * 255, colours[i].g, 20) << i;
        EXPECT_NEAR(drawn.blue * 255, colours[i].b, 20) << i;
    }
}

TEST_F(RenderedPageTest, theDeleteConfirmationNamesTheIconAboveItsButtons) {
    // Built directly with a constant presented binding, so no page or button is needed to open it.
    // The checks use element frames, not pixels.
    ui::TestHost alert(
        ui::AlertView("Delete Icon", ui::Binding<bool>::constant(true),
                      {ui::AlertButton::cancel("Cancel"), ui::AlertButton::destructive("Delete", [] {})},
                      ui::Text::verbatim("Are you sure you want to delete \"Blue\"?")),
        {260, 150});
    alert.flush();
    render(alert, {260, 150}, "delete-alert");
    const ui::Rect title = alert.frame(alert.findText("Delete Icon"));
    const ui::Rect cancel = alert.frame(alert.findText("Cancel"));
    const ui::Rect remove = alert.frame(alert.findText("Delete"));
    EXPECT_LT(title.maxY(), cancel.minY());
    EXPECT_LT(cancel.maxX(), remove.minX()); // in the given order
    // Half a point, so the two buttons sit on one row.
    EXPECT_NEAR(cancel.midY(), remove.midY(), 0.5);
}

TEST_F(RenderedPageTest, aHoveredCellShowsItsDeleteButtonOverTheIconsCorner) {
    std::filesystem::create_directories(iconsFolder());
    // Two undecodable files, so both cells show no picture and only their backgrounds differ.
    for (const char* name : {"Blue", "Red"})
        testsupport::writeFile(iconsFolder() / (std::string(name) + ".icns"), "not an image");
    ui::TestHost t(app::IconsSettingsView(), {400, 300});
    t.flush();
    finishImageDecodes(t);
    auto cells = t.findAllOfType(typeid(app::IconGridItem));
    ASSERT_EQ(cells.size(), 2u);
    t.hover(cells[0]);
    // Half a second of clock before drawing, so the hovered look is what gets drawn.
    t.advance(0.5);
    const backend::RasterImage image = render(t, {400, 300}, "icons-hovered");
    const ui::Rect button = t.frame(t.findIdentifier("delete-icon"));
    const ui::Rect cell = t.frame(cells[0]);
    // Right of the cell's centre and above the name label: the icon's top-right corner.
    EXPECT_GT(button.midX(), cell.midX());
    EXPECT_LT(button.midY(), t.frame(t.findText("Blue")).minY());
    // The hovered cell's faint background is darker than the unhovered one's.
    const ui::Rect other = t.frame(cells[1]);
    // Sum of the three channels, from 0 to 3. Each cell is sampled 3 points in from its
    // bottom-left corner, and lower means darker.
    auto level = [&](ui::Point p) {
        const ui::RGBA c = pixel(image, p);
        return c.red + c.green + c.blue;
    };
    EXPECT_LT(level({cell.minX() + 3, cell.maxY() - 3}), level({other.minX() + 3, other.maxY() - 3}));
}

TEST_F(RenderedPageTest, theGeneralPageKeepsItsLabelsOnOneLineInTheSmallestWindow) {
    // A row of label, spacer and control leaves the label the room the control does not take.
    RecordingPresenter presenter;
    // Starts with an empty view so the presenter can be attached before the content view is first
    // built; any sheet the page presents then lands in the recorder.
    ui::TestHost t(ui::View(), {app::ContentView::minWidth, app::ContentView::minHeight});
    t.host().setPresentationHost(&presenter);
    t.setRoot(ui::View(app::ContentView()).environmentObject(std::make_shared<app::UpdaterController>()));
    t.flush();
    for (const char* label :
         {"Full Disk Access", "Required for best experience", "Launch at Login", "Extension not enabled"}) {
        int lines = 0;
        // Adds up lineCount over every DrawText command under the label, so a wrapped label or one
        // split over two draws gives more than 1.
        for (const ui::dl::Command& command : t.commandsOf(t.findText(label)))
            if (const auto* text = std::get_if<ui::dl::DrawText>(&command))
                lines += text->layout->lineCount;
        EXPECT_EQ(lines, 1) << label;
    }
}

} // namespace

namespace {

// Whether the two rasters agree to within one level per channel: Cairo may round an antialiased
// edge that crosses a redrawn region's border one level apart from the same edge drawn whole.
bool samePixels(const backend::RasterImage& a, const backend::RasterImage& b) {
    // Rasters of different sizes never match.
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int shift = 0; shift < 32; shift += 8) {
                const int p = int(a.pixel(x, y) >> shift & 0xff), q = int(b.pixel(x, y) >> shift & 0xff);
                if (std::abs(p - q) > 1)
                    return false;
            }
    return true;
}

} // namespace

TEST_F(RenderedPageTest, aSwitchFlipOnTheGeneralPageIsRedrawnInItsRegionWithTheWholeRastersPixels) {
    RecordingPresenter presenter;
    auto controller = std::make_shared<app::UpdaterController>();
    ui::TestHost t(ui::View(), {650, 500});
    t.host().setPresentationHost(&presenter);
    t.setRoot(ui::View(app::ContentView()).environmentObject(controller));
    t.flush();
    // The baseline taken next then already holds the page as it appears, so that change does not
    // count in the first flip's region.
    t.advance(1); // what the page reads when it appears
    const ui::RGBA background = ui::windowBackgroundColor(ui::ColorScheme::light);
    backend::RetainedRaster retained;
    retained.update(t.displayList(), {650, 500}, 2, background);
    // Two flips, on and then off, each compared with a full render.
    for (int flip = 0; flip < 2; ++flip) {
        t.click(t.findIdentifier("launch-at-login"));
        t.advance(1);
        const auto changes = retained.update(t.displayList(), {650, 500}, 2, background);
        ASSERT_FALSE(changes.whole) << flip;
        ASSERT_FALSE(changes.rects.empty()) << flip;
        double redrawn = 0;
        for (const auto& rect : changes.rects)
            redrawn += double(rect.width) * rect.height;
        // 1300 by 1000 is the window in raster pixels at scale 2, so the changed rectangles must
        // total under 65,000 pixels.
        EXPECT_LT(redrawn, 0.05 * 1300 * 1000) << "a switch is a small part of the window";
        // Cleared so the reference render is drawn from scratch rather than from anything cached
        // while the retained raster updated.
        backend::CairoRenderer::clearCaches();
        EXPECT_TRUE(samePixels(retained.image(),
                               backend::CairoRenderer::render(t.displayList(), {650, 500}, 2, background)))
            << flip;
    }
}
