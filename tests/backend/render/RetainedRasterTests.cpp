/*
 * Checks backend::RetainedRaster, which keeps the image of the last drawing and redraws only the
 * regions that changed on each update. An update takes a display list, a size in points, a scale
 * and a background, and reports either that it redrew the whole image or which rectangles it
 * redrew. The tests step a small window through hover and switch changes and, after each step,
 * compare the retained image with a fresh whole render from backend::CairoRenderer. Further tests
 * cover an unchanged drawing, a new size, invalidation, and whole redraws into the same memory.
 */
#include "platform/backend/render/RetainedRaster.h"

#include "tests/support/SamePixels.h"

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/text/PangoTextEngine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace dl = ui::dl;

namespace {

constexpr ui::RGBA windowColour{0.95, 0.95, 0.95, 1};
constexpr ui::Size windowSize{320, 240};

// Lays out a string at 13 points through the text engine HeadlessBackend::installTextEngine
// returns.
ui::TextLayoutRef text(const std::string& string) {
    ui::TextRequest request;
    request.text = string;
    request.font.pointSize = 13;
    return backend::HeadlessBackend::installTextEngine()->layout(request);
}

/// A small window with what makes regions depend on their surroundings: a blurred material
/// sidebar, shadowed switches, a masked section, a translucent row and texts.
ui::DisplayList window(bool hovered, bool switchOn) {
    ui::DisplayList l;
    l.add(dl::FillPath{ui::Path::rect({0, 0, 320, 240}), windowColour});
    // The ellipse lies within the sidebar's 0..100 width, so the material drawn next is over it.
    l.add(dl::FillPath{ui::Path::ellipse({20, 30, 40, 40}), ui::RGBA{0.9, 0.2, 0.1, 1}});
    l.add(dl::FillPath{ui::Path::rect({0, 0, 100, 240}), ui::MaterialPaint{{0.9, 0.9, 0.95, 0.6}, 6}});
    // The hover highlight sits on the material sidebar, under the "Row" text drawn next.
    if (hovered)
        l.add(dl::FillPath{ui::Path::roundedRect({8, 80, 84, 24}, 6), ui::RGBA{0, 0, 0, 0.1}});
    l.add(dl::DrawText{text("Row"), {16, 84}, ui::RGBA{0, 0, 0, 0.85}});
    l.add(dl::PushLayer{.opacity = 0.6});
    l.add(dl::FillPath{ui::Path::rect({110, 10, 200, 30}), ui::RGBA{0.2, 0.4, 0.9, 1}});
    l.add(dl::Pop{});
    auto mask = std::make_shared<ui::DisplayList>();
    mask->add(dl::FillPath{ui::Path::roundedRect({110, 50, 200, 80}, 10), ui::RGBA{0, 0, 0, 1}});
    l.add(dl::PushMask{mask});
    l.add(dl::FillPath{ui::Path::rect({110, 50, 200, 80}), ui::RGBA{1, 1, 1, 1}});
    l.add(dl::DrawText{text("Launch at Login"), {120, 60}, ui::RGBA{0, 0, 0, 0.85}});
    // The track's colour depends on the switch; the knob below moves from x 261 to 277 inside a
    // shadowed layer, all inside the mask.
    l.add(dl::FillPath{ui::Path::capsule({260, 60, 38, 22}),
                       switchOn ? ui::RGBA{0, 0.48, 1, 1} : ui::RGBA{0, 0, 0, 0.1}});
    l.add(dl::PushLayer{.shadowColor = ui::RGBA{0, 0, 0, 0.3}, .shadowRadius = 1, .shadowOffset = {0, 0.5}});
    l.add(dl::FillPath{ui::Path::ellipse({switchOn ? 277.0 : 261.0, 61, 20, 20}), ui::RGBA{1, 1, 1, 1}});
    l.add(dl::Pop{});
    // Closes the PushMask, so the knob's layer and the masked section end together.
    l.add(dl::Pop{});
    return l;
}

using testsupport::samePixels;

struct Step {
    const char* name;
    bool hovered, switchOn;
};

TEST(RetainedRaster, RedrawsOnlyWhatChangedAndEndsWithTheSamePixelsAsAWholeRaster) {
    backend::RetainedRaster retained;
    // The first update has nothing retained to compare with, so it redraws the whole image.
    EXPECT_TRUE(retained.update(window(false, false), windowSize, 2, windowColour).whole);
    // Each step flips one of hovered or switchOn from the step before, starting from the first
    // update's false, false, and the last step returns to it.
    const Step steps[] = {{"hover a row", true, false},
                          {"flip the switch", true, true},
                          {"leave the row", false, true},
                          {"flip it back", false, false}};
    for (const Step& step : steps) {
        const auto drawing = window(step.hovered, step.switchOn);
        const auto changes = retained.update(drawing, windowSize, 2, windowColour);
        // A partial update with at least one rectangle.
        EXPECT_FALSE(changes.whole) << step.name;
        EXPECT_FALSE(changes.rects.empty()) << step.name;
        // Clears the renderer's caches before the reference render, so it starts from nothing the
        // retained raster's renders left behind.
        backend::CairoRenderer::clearCaches();
        const auto whole = backend::CairoRenderer::render(drawing, windowSize, 2, windowColour);
        // Matching pixels after every step show the partial redraws leave nothing of the previous
        // step anywhere.
        EXPECT_TRUE(samePixels(retained.image(), whole)) << step.name;
    }
}

TEST(RetainedRaster, AnUnchangedDrawingRedrawsNothingAndANewSizeOrLossRedrawsAll) {
    backend::RetainedRaster retained;
    retained.update(window(false, false), windowSize, 2, windowColour);
    const auto same = retained.update(window(false, false), windowSize, 2, windowColour);
    // The same drawing again gives a partial update with no rectangles.
    EXPECT_FALSE(same.whole);
    EXPECT_TRUE(same.rects.empty());
    // A width of 300 instead of 320 forces a whole redraw.
    EXPECT_TRUE(retained.update(window(false, false), {300, 240}, 2, windowColour).whole);
    // After invalidate, even the drawing and size just used are redrawn whole.
    retained.invalidate();
    EXPECT_TRUE(retained.update(window(false, false), {300, 240}, 2, windowColour).whole);
}

/// Most of the window changed: a sheet of colour over all but a corner.
ui::DisplayList mostlyCovered() {
    ui::DisplayList l = window(false, false);
    // Covers 40..320 by 40..240 of the 320 by 240 window, leaving only the top and left bands
    // uncovered.
    l.add(dl::FillPath{ui::Path::rect({40, 40, 280, 200}), ui::RGBA{0.2, 0.6, 0.3, 0.8}});
    return l;
}

/// A small shape alone, which leaves the rest of a clear window unpainted.
ui::DisplayList lonePatch() {
    ui::DisplayList l;
    // Nothing else is drawn, so with a transparent background every pixel outside this shape must
    // come out clear.
    l.add(dl::FillPath{ui::Path::roundedRect({30, 30, 60, 40}, 8), ui::RGBA{0.9, 0.2, 0.1, 0.7}});
    return l;
}

struct WholeChange {
    const char* name;
    ui::DisplayList (*drawing)();
    ui::RGBA background;
};

TEST(RetainedRaster, AWholeFrameOfTheSameSizeGoesIntoTheImageItHasWithNothingOfTheOldLeft) {
    const WholeChange changes[] = {
        {"most of the window drawn anew", mostlyCovered, windowColour},
        {"a clear background with a lone shape", lonePatch, ui::RGBA{0, 0, 0, 0}},
    };
    for (const WholeChange& change : changes) {
        backend::RetainedRaster retained;
        // A hovered row and an on switch, so the old image holds pixels the new drawings lack.
        retained.update(window(true, true), windowSize, 2, windowColour);
        const uint8_t* memory = retained.image().data();
        const auto drawing = change.drawing();
        EXPECT_TRUE(retained.update(drawing, windowSize, 2, change.background).whole) << change.name;
        // The unchanged data pointer shows the whole redraw reused the image's memory rather than
        // allocating new memory.
        EXPECT_EQ(retained.image().data(), memory) << change.name;
        backend::CairoRenderer::clearCaches();
        const auto fresh = backend::CairoRenderer::render(drawing, windowSize, 2, change.background);
        // Matching a fresh render proves the reused memory was overwritten everywhere, cleared
        // where lonePatch draws nothing.
        EXPECT_TRUE(samePixels(retained.image(), fresh)) << change.name;
    }
}

} // namespace
