/*
 * Checks the Cairo renderer by drawing small display lists into raster images and testing single
 * pixel colours, alpha values, ink counts and cache statistics. The helpers in the first anonymous
 * namespace build lists and rectangle fills, compare a pixel against a colour within a tolerance,
 * and measure where ink lands. The group cache tests either call clearCaches before reading the
 * shared cacheStatistics, so that groups from earlier tests do not count, or pass their own
 * RenderCache. The region tests redraw part of an image with renderRegion and require it to match
 * a whole-window render pixel for pixel. The last test requires render to match a plain
 * command-by-command draw into a caller's Cairo context.
 */
#include "platform/backend/render/CairoRenderer.h"

#include "tests/support/SamePixels.h"

#include "platform/backend/render/DamageRegion.h"
#include "platform/backend/text/PangoTextEngine.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

using backend::CairoRenderer;
using backend::RasterImage;
namespace dl = ui::dl;

namespace {

// Channels are red, green, blue and alpha in the range 0 to 1, the same fields colourNear
// compares.
constexpr ui::RGBA red{1, 0, 0, 1};
constexpr ui::RGBA blue{0, 0, 1, 1};
constexpr ui::RGBA black{0, 0, 0, 1};

// Wraps commands in a DisplayList so each test can write its scene as one brace list.
ui::DisplayList list(std::vector<dl::Command> commands) {
    ui::DisplayList l;
    l.commands = std::move(commands);
    return l;
}

// A rectangle path filled with a paint; plain RGBA values convert to ui::Paint at the call sites.
dl::FillPath fill(ui::Rect r, ui::Paint paint) {
    return {ui::Path::rect(r), std::move(paint)};
}

::testing::AssertionResult colourNear(const RasterImage& image, int x, int y, ui::RGBA expected,
                                      double tolerance = 0.02) {
    // Alpha is always compared. The colour channels are checked only when the expected alpha is
    // non-zero, because a fully transparent pixel's colour means nothing. For example, expecting
    // {0, 0, 0, 0} accepts any pixel whose alpha is at most 0.02, whatever its red, green and
    // blue.
    const ui::RGBA c = image.color(x, y);
    const bool near = std::abs(c.alpha - expected.alpha) <= tolerance &&
                      (expected.alpha == 0 || (std::abs(c.red - expected.red) <= tolerance &&
                                               std::abs(c.green - expected.green) <= tolerance &&
                                               std::abs(c.blue - expected.blue) <= tolerance));
    if (near)
        return ::testing::AssertionSuccess();
    // The failure message prints both colours so a mismatch can be read without a debugger.
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is rgba(" << c.red << ", " << c.green << ", " << c.blue
           << ", " << c.alpha << "), expected rgba(" << expected.red << ", " << expected.green << ", "
           << expected.blue << ", " << expected.alpha << ")";
}

double alphaAt(const RasterImage& image, int x, int y) {
    return image.color(x, y).alpha;
}

/// Centre of mass of the alpha of a region, in pixels.
ui::Point inkCentre(const RasterImage& image) {
    // Each pixel is weighted by its alpha at its centre (x + 0.5, y + 0.5). A single opaque pixel
    // at (3, 4) therefore gives a centre of (3.5, 4.5).
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double a = alphaAt(image, x, y);
            sum += a, sx += a * (x + 0.5), sy += a * (y + 0.5);
        }
    // An image with no ink returns (-1, -1) instead of dividing by zero, so any EXPECT_NEAR
    // against a real centre fails.
    return sum > 0 ? ui::Point{sx / sum, sy / sum} : ui::Point{-1, -1};
}

// The area is in device pixels and its edges are truncated to int. A pixel counts as ink once its
// alpha exceeds 0.1, which ignores faint antialiasing.
int countInk(const RasterImage& image, ui::Rect area) {
    int count = 0;
    for (int y = int(area.minY()); y < int(area.maxY()); ++y)
        for (int x = int(area.minX()); x < int(area.maxX()); ++x)
            count += alphaAt(image, x, y) > 0.1;
    return count;
}

} // namespace

// The rectangle spans 2 to 6 in points. At scale 1 pixel 3 is inside and pixel 1 outside. At scale
// 2 it covers device pixels 4 to 12, so 5 is inside and 3 outside. At scale 3 it covers 6 to 18,
// so 17 is inside and 19 outside.
TEST(CairoRenderer, FillsRectanglesAtEveryScale) {
    const auto scene = list({fill({2, 2, 4, 4}, red)});
    struct Case {
        double scale;
        int side, inside, outside;
    };
    for (const Case c : {Case{1, 10, 3, 1}, Case{2, 20, 5, 3}, Case{3, 30, 17, 19}}) {
        const RasterImage image = CairoRenderer::render(scene, {10, 10}, c.scale);
        ASSERT_EQ(image.width(), c.side);
        ASSERT_EQ(image.height(), c.side);
        EXPECT_TRUE(colourNear(image, c.inside, c.inside, red)) << c.scale;
        EXPECT_TRUE(colourNear(image, c.outside, c.outside, {0, 0, 0, 0})) << c.scale;
    }
    // Fractional sizes round up to whole pixels; the background fills everything.
    const RasterImage padded = CairoRenderer::render({}, {10.2, 5}, 2, blue);
    // 10.2 points at scale 2 is 20.4 pixels, which rounds up to 21. Pixel (20, 9) lies in that
    // partial column and must still be blue.
    EXPECT_EQ(padded.width(), 21);
    EXPECT_TRUE(colourNear(padded, 20, 9, blue));
}

// The inner square lies inside the outer one. Under the winding rule the hole at (10, 10) is
// filled; under even-odd it is left empty while the ring at (2, 2) is filled. The third FillPath
// field selects even-odd.
TEST(CairoRenderer, FollowsTheFillRule) {
    ui::Path rings = ui::Path::rect({0, 0, 20, 20});
    rings.addPath(ui::Path::rect({5, 5, 10, 10}));
    const RasterImage winding = CairoRenderer::render(list({dl::FillPath{rings, red, false}}), {20, 20}, 1);
    const RasterImage evenOdd = CairoRenderer::render(list({dl::FillPath{rings, red, true}}), {20, 20}, 1);
    EXPECT_TRUE(colourNear(winding, 10, 10, red));
    EXPECT_TRUE(colourNear(evenOdd, 10, 10, {0, 0, 0, 0}));
    EXPECT_TRUE(colourNear(evenOdd, 2, 2, red));
}

// At scale 2 the clip covers device x 0 to 20. The red fill reaches device x 40, but only x below
// 20 may show, so (30, 5) stays clear. The blue fill after the Pop spans the full width at device
// rows 20 to 40, which proves the clip ended.
TEST(CairoRenderer, ClipsUntilTheMatchingPop) {
    const RasterImage image = CairoRenderer::render(list({
                                                        dl::PushClip{ui::Path::rect({0, 0, 10, 20})},
                                                        fill({0, 0, 20, 10}, red),
                                                        dl::Pop{},
                                                        fill({0, 10, 20, 10}, blue),
                                                    }),
                                                    {20, 20}, 2);
    EXPECT_TRUE(colourNear(image, 5, 5, red));
    EXPECT_TRUE(colourNear(image, 30, 5, {0, 0, 0, 0}));
    EXPECT_TRUE(colourNear(image, 35, 30, blue));
}

// The two fills overlap between x 5 and 15. Drawn into one layer, blue covers red there before the
// half opacity is applied. If each fill were faded on its own, red would mix into the overlap.
TEST(CairoRenderer, CompositesAnOpacityLayerAsOne) {
    const RasterImage image = CairoRenderer::render(list({
                                                        dl::PushLayer{.opacity = 0.5},
                                                        fill({0, 0, 15, 10}, red),
                                                        fill({5, 0, 15, 10}, blue),
                                                        dl::Pop{},
                                                    }),
                                                    {20, 10}, 1);
    // Where they overlap only the blue shows, at half strength: not red seen through blue.
    EXPECT_TRUE(colourNear(image, 10, 5, {0, 0, 1, 0.5}));
    EXPECT_TRUE(colourNear(image, 2, 5, {1, 0, 0, 0.5}));
}

// Red fills the whole width and the layer's gray covers only its left half. Each mode is read at
// (5, 5), inside the gray.
TEST(CairoRenderer, CombinesALayerWithWhatLiesBeneathByItsBlendMode) {
    const ui::RGBA gray{0.5, 0.5, 0.5, 1};
    const auto blended = [&](ui::BlendMode mode, double opacity = 1) {
        return CairoRenderer::render(list({
                                         fill({0, 0, 20, 10}, red),
                                         dl::PushLayer{.opacity = opacity, .blendMode = mode},
                                         fill({0, 0, 10, 10}, gray),
                                         dl::Pop{},
                                     }),
                                     {20, 10}, 1);
    };
    // Luminosity keeps the hue and saturation beneath and takes the layer's lightness: red
    // lightened to a luminosity of one half, not the layer's gray.
    const RasterImage luminosity = blended(ui::BlendMode::luminosity);
    EXPECT_TRUE(colourNear(luminosity, 5, 5, {1, 0.286, 0.286, 1}));
    EXPECT_TRUE(colourNear(luminosity, 15, 5, red)) << "nothing changes outside the layer";
    // Multiply takes red times gray, giving (0.5, 0, 0). An opaque layer in destinationOut removes
    // what lies beneath, leaving transparency.
    EXPECT_TRUE(colourNear(blended(ui::BlendMode::normal), 5, 5, gray));
    EXPECT_TRUE(colourNear(blended(ui::BlendMode::multiply), 5, 5, {0.5, 0, 0, 1}));
    EXPECT_TRUE(colourNear(blended(ui::BlendMode::destinationOut), 5, 5, {0, 0, 0, 0}));
    // The layer's opacity applies to the blended result.
    EXPECT_TRUE(colourNear(blended(ui::BlendMode::multiply, 0.5), 5, 5, {0.75, 0, 0, 1}));
}

TEST(CairoRenderer, InterpolatesLinearGradientsBetweenTheirEndPoints) {
    // The stops run from red at 0 to blue at 1, between x 10 and x 90. The middle column at x 50
    // is halfway along, so it should be about half red and half blue.
    const ui::LinearGradientPaint gradient{{{red, 0}, {blue, 1}}, {10, 0}, {90, 0}};
    const RasterImage image = CairoRenderer::render(list({fill({0, 0, 100, 4}, gradient)}), {100, 4}, 1);
    EXPECT_TRUE(colourNear(image, 2, 2, red)); // padded before the start
    // Pixel 10's centre lies at 10.5, slightly past the start, so this end and pixel 89 get a
    // looser tolerance of 0.03.
    EXPECT_TRUE(colourNear(image, 10, 2, red, 0.03));
    EXPECT_TRUE(colourNear(image, 89, 2, blue, 0.03));
    EXPECT_TRUE(colourNear(image, 97, 2, blue));
    const ui::RGBA middle = image.color(50, 2);
    EXPECT_NEAR(middle.red, 0.5, 0.05);
    EXPECT_NEAR(middle.blue, 0.5, 0.05);
}

// The horizontal line is 20 points long at y 10.
TEST(CairoRenderer, StrokesWithTheirWidthAndDashes) {
    ui::Path line;
    line.move({0, 10});
    line.addLine({20, 10});
    const RasterImage image = CairoRenderer::render(
        list({dl::StrokePath{line, black, ui::StrokeStyle{.lineWidth = 4}}}), {20, 20}, 2);
    // 4 points wide about y = 10: device rows 16 ... 23 at scale 2.
    EXPECT_TRUE(colourNear(image, 10, 16, black));
    EXPECT_TRUE(colourNear(image, 10, 23, black));
    EXPECT_TRUE(colourNear(image, 10, 15, {0, 0, 0, 0}));
    EXPECT_TRUE(colourNear(image, 10, 24, {0, 0, 0, 0}));

    // A dash of 5 on and 5 off starts with ink. At y 10, x 0 to 5 is drawn, 5 to 10 is a gap and
    // 10 to 15 is drawn, which pixels 2, 7 and 12 sample.
    ui::StrokeStyle dashed{.lineWidth = 2};
    dashed.dash = {5, 5};
    const RasterImage dashes =
        CairoRenderer::render(list({dl::StrokePath{line, black, dashed}}), {20, 20}, 1);
    EXPECT_TRUE(colourNear(dashes, 2, 10, black));
    EXPECT_TRUE(colourNear(dashes, 7, 10, {0, 0, 0, 0}));
    EXPECT_TRUE(colourNear(dashes, 12, 10, black));
}

// The scale is applied before the translation. The 2-point-wide rectangle becomes 4 wide and moves
// 10 to the right, so 13 is inside while 9 and 15 are outside.
TEST(CairoRenderer, AppliesTransformsAndHidesDegenerateOnes) {
    const RasterImage image = CairoRenderer::render(
        list({
            dl::PushTransform{
                ui::AffineTransform::translation(10, 0).concat(ui::AffineTransform::scale(2, 1))},
            fill({0, 0, 2, 5}, red), // lands at x 10 ... 14
            dl::Pop{}, dl::PushTransform{ui::AffineTransform::scale(0, 1)},
            fill({0, 0, 20, 20}, blue),           // scaled to nothing
            dl::Pop{}, fill({0, 15, 5, 5}, blue), // still drawn after the degenerate transform
        }),
        {20, 20}, 1);
    EXPECT_TRUE(colourNear(image, 13, 2, red));
    // This pixel would be blue if the zero-scaled fill had painted anything.
    EXPECT_TRUE(colourNear(image, 9, 2, {0, 0, 0, 0}));
    EXPECT_TRUE(colourNear(image, 15, 2, {0, 0, 0, 0}));
    // The blue fill after the Pop shows that drawing goes on normally after a degenerate
    // transform.
    EXPECT_TRUE(colourNear(image, 2, 17, blue));
}

// At scale 2 the content covers device 8 to 28. The shadow, offset by 6 points, covers device 20
// to 40. Pixel (36, 36) is shadow only, and (6, 36) is left of both.
TEST(CairoRenderer, DrawsShadowsAndBlursOfLayers) {
    const RasterImage shadowed =
        CairoRenderer::render(list({
                                  dl::PushLayer{.shadowColor = black, .shadowOffset = {6, 6}},
                                  fill({4, 4, 10, 10}, red),
                                  dl::Pop{},
                              }),
                              {30, 30}, 2);
    EXPECT_TRUE(colourNear(shadowed, 16, 16, red));   // the content on top
    EXPECT_TRUE(colourNear(shadowed, 36, 36, black)); // its hard shadow below and to the right
    EXPECT_TRUE(colourNear(shadowed, 6, 36, {0, 0, 0, 0}));

    // With no offset and a radius of 3, the blurred shadow fades beyond the rectangle's right edge
    // at x 20. Pixel 22 is 2 pixels out and partly shaded; pixel 29 is 9 out and nearly clear.
    const RasterImage soft = CairoRenderer::render(list({
                                                       dl::PushLayer{.shadowColor = black, .shadowRadius = 3},
                                                       fill({10, 10, 10, 10}, red),
                                                       dl::Pop{},
                                                   }),
                                                   {30, 30}, 1);
    EXPECT_GT(alphaAt(soft, 22, 15), 0.05); // the blurred shadow reaches past the edge
    EXPECT_LT(alphaAt(soft, 22, 15), 0.6);
    EXPECT_LT(alphaAt(soft, 29, 15), 0.02);

    // The opaque fill starts at x 10. Blurring turns that edge into a ramp: about half alpha at
    // the edge, some ink at 8 and nearly full alpha at 15.
    const RasterImage blurred = CairoRenderer::render(list({
                                                          dl::PushLayer{.blurRadius = 2},
                                                          fill({10, 0, 20, 10}, red),
                                                          dl::Pop{},
                                                      }),
                                                      {30, 10}, 1);
    EXPECT_NEAR(alphaAt(blurred, 10, 5), 0.5, 0.1); // the edge becomes a ramp
    EXPECT_GT(alphaAt(blurred, 8, 5), 0.05);
    EXPECT_GT(alphaAt(blurred, 15, 5), 0.9);
}

TEST(CairoRenderer, MasksByTheAlphaOfTheMaskList) {
    // The mask has ink only from x 0 to 10, at alpha 0.5. Red therefore shows there at half
    // strength and is hidden from 10 to 20.
    auto mask = std::make_shared<ui::DisplayList>(list({fill({0, 0, 10, 10}, ui::RGBA{0, 0, 0, 0.5})}));
    const RasterImage image =
        CairoRenderer::render(list({dl::PushMask{mask}, fill({0, 0, 20, 10}, red), dl::Pop{}}), {20, 10}, 1);
    EXPECT_TRUE(colourNear(image, 5, 5, {1, 0, 0, 0.5}));
    EXPECT_TRUE(colourNear(image, 15, 5, {0, 0, 0, 0}));
}

TEST(CairoRenderer, DrawsBitmapsScaledIntoTheirRectangle) {
    auto bitmap = std::make_shared<ui::Bitmap>();
    bitmap->width = bitmap->height = 2;
    // The 2 by 2 bitmap is scaled into 10 by 10 points, so each texel covers 5 by 5. Pixels (2,
    // 2), (7, 2) and (7, 7) sample the top-left, top-right and bottom-right texels.
    bitmap->pixels = {0xffff0000, 0xff0000ff, 0xff0000ff, 0x80800000}; // red, blue / blue, half red
    const RasterImage image =
        CairoRenderer::render(list({dl::DrawImage{bitmap, {0, 0, 10, 10}, 1, false},
                                    dl::DrawImage{bitmap, {10, 0, 10, 10}, 0.5, false}}),
                              {20, 10}, 1);
    EXPECT_TRUE(colourNear(image, 2, 2, red));
    EXPECT_TRUE(colourNear(image, 7, 2, blue));
    EXPECT_TRUE(colourNear(image, 7, 7, {1, 0, 0, 0.5}));
    // The second copy is drawn at opacity 0.5, so its top-left red texel shows at half alpha.
    EXPECT_TRUE(colourNear(image, 12, 2, {1, 0, 0, 0.5}));

    auto bad = std::make_shared<ui::Bitmap>();
    bad->width = bad->height = 100; // no pixels behind the size: not drawn
    const RasterImage none = CairoRenderer::render(list({dl::DrawImage{bad, {0, 0, 10, 10}}}), {10, 10}, 1);
    EXPECT_TRUE(colourNear(none, 5, 5, {0, 0, 0, 0}));
}

// 256 pixels drawn into 16 points at scale 2 is 32 device pixels, an eighth of the size.
TEST(CairoRenderer, FiltersBitmapsDrawnMuchSmallerAndForgetsThemWhenFreed) {
    auto solid = [](uint32_t pixel) {
        auto bitmap = std::make_shared<ui::Bitmap>();
        bitmap->width = bitmap->height = 256;
        bitmap->pixels.assign(256 * 256, pixel);
        return bitmap;
    };
    auto bitmap = solid(0xffff0000);
    auto drawn = [&] {
        return CairoRenderer::render(list({dl::DrawImage{bitmap, {0, 0, 16, 16}}}), {16, 16}, 2);
    };
    EXPECT_TRUE(colourNear(drawn(), 10, 10, red));
    // Drawing the same bitmap again must give the same colour when it comes from the cache of
    // filtered bitmaps.
    EXPECT_TRUE(colourNear(drawn(), 10, 10, red)); // from the cache of filtered bitmaps
    // A new bitmap, quite possibly at the freed one's address, is not mistaken for it.
    bitmap.reset();
    bitmap = solid(0xff0000ff);
    // The lambda captures `bitmap` by reference, so this draw uses the new blue bitmap. A red
    // result would mean the cached red one was reused.
    EXPECT_TRUE(colourNear(drawn(), 10, 10, blue));

    // One-pixel stripes drawn at an eighth of their size average out to grey instead of aliasing.
    auto stripes = solid(0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            stripes->pixels[y * 256 + x] = x % 2 ? 0xffffffff : 0xff000000;
    const RasterImage small =
        CairoRenderer::render(list({dl::DrawImage{stripes, {0, 0, 32, 32}}}), {32, 32}, 1);
    for (int x : {3, 4, 5})
        EXPECT_TRUE(colourNear(small, x, 10, {0.5, 0.5, 0.5, 1}, 0.1)) << x;
}

// The layout is made by the Pango engine, so it carries that engine's data for drawing.
TEST(CairoRenderer, DrawsTextInsideItsLayoutBox) {
    backend::PangoTextEngine engine;
    ui::TextRequest request;
    request.text = "Hello";
    const auto layout = engine.layout(request);
    const ui::Point origin{10, 5};
    for (double scale : {1.0, 2.0}) {
        const RasterImage image =
            CairoRenderer::render(list({dl::DrawText{layout, origin, black}}), {80, 30}, scale);
        // The layout box is scaled into device pixels to match the image.
        const ui::Rect box{origin.x * scale, origin.y * scale, layout->size.width * scale,
                           layout->size.height * scale};
        const int inside = countInk(image, box);
        // There must be real ink inside the box, more than 20 pixels per point squared. All the
        // ink in the image must also lie inside the box, so no glyph spills outside.
        EXPECT_GT(inside, 20 * scale * scale);
        EXPECT_EQ(countInk(image, {0, 0, double(image.width()), double(image.height())}), inside) << scale;
    }

    // A layout from another text engine carries no Pango data; it is laid out again to draw.
    auto foreign = std::make_shared<ui::TextLayout>(*layout);
    foreign->backendData = nullptr;
    const RasterImage redrawn =
        CairoRenderer::render(list({dl::DrawText{foreign, origin, black}}), {80, 30}, 1);
    const RasterImage original =
        CairoRenderer::render(list({dl::DrawText{layout, origin, black}}), {80, 30}, 1);
    EXPECT_EQ(redrawn.toBitmap().pixels, original.toBitmap().pixels);
}

// At scale 2 the rectangle's centre (20, 16) becomes device (40, 32). The alpha-weighted ink
// centre must lie within 2 device pixels of it.
TEST(CairoRenderer, CentresSymbolGlyphsInTheirRectangle) {
    const ui::Rect rect{8, 4, 24, 24};
    const RasterImage image = CairoRenderer::render(
        list({dl::DrawSymbol{"settings", "Material Icons", 20, rect, black}}), {40, 32}, 2);
    const ui::Point centre = inkCentre(image);
    EXPECT_NEAR(centre.x, rect.midX() * 2, 2.0);
    EXPECT_NEAR(centre.y, rect.midY() * 2, 2.0);
    const int ink = countInk(image, {0, 0, 80, 64});
    EXPECT_GT(ink, 200);  // a whole gear, not a single ligature letter row
    EXPECT_LT(ink, 1600); // and not the word "settings" in a fallback font spilling out
}

TEST(CairoRenderer, BlursTheBackdropOfMaterials) {
    std::vector<dl::Command> stripes;
    // Black stripes 2 points wide repeat every 4 points, so x 20 lies in a stripe and x 22 in a
    // gap.
    for (int x = 0; x < 40; x += 4)
        stripes.push_back(fill({double(x), 0, 2, 20}, black));
    const RasterImage sharp = CairoRenderer::render(list(stripes), {40, 20}, 1);
    // A full-size material over the stripes; its first value is a white tint at alpha 0.2.
    stripes.push_back(fill({0, 0, 40, 20}, ui::MaterialPaint{{1, 1, 1, 0.2}, 4}));
    const RasterImage frosted = CairoRenderer::render(list(stripes), {40, 20}, 1);
    // Without the material, the stripe and the gap beside it differ by more than 0.9 in alpha.
    EXPECT_GT(alphaAt(sharp, 20, 10) - alphaAt(sharp, 22, 10), 0.9);
    // Behind the material the stripes melt into an even grey under the white tint.
    EXPECT_NEAR(frosted.color(20, 10).red, frosted.color(22, 10).red, 0.05);
    // Beneath the tint, both pixels must reach the same middling red, neither black nor white.
    EXPECT_GT(frosted.color(20, 10).red, 0.3);
    EXPECT_LT(frosted.color(20, 10).red, 0.8);
}

TEST(CairoRenderer, ToleratesMalformedLists) {
    ui::Path broken;
    broken.move({0, 0});
    broken.addLine({std::nan(""), 5});
    // A negative width, a negative miter limit and a negative dash are all given together.
    ui::StrokeStyle badStyle{.lineWidth = -3, .miterLimit = -1};
    badStyle.dash = {-1, 0};
    auto emptyMask = std::make_shared<ui::DisplayList>();
    // Besides the cases shown, the list has null text and image, an empty symbol name, a NaN
    // opacity with a negative blur, an empty mask, a gradient with no stops, a clip by a NaN path
    // and a NaN transform. None of these may crash the renderer or stop it from drawing.
    const RasterImage image = CairoRenderer::render(
        list({
            dl::Pop{}, // a pop without a push is ignored
            dl::FillPath{broken, red}, dl::StrokePath{ui::Path::rect({1, 1, 5, 5}), red, badStyle},
            dl::DrawText{nullptr, {0, 0}, red}, dl::DrawImage{nullptr, {0, 0, 5, 5}},
            dl::DrawSymbol{"", "Material Icons", 12, {0, 0, 5, 5}, red},
            dl::PushLayer{.opacity = std::nan(""), .blurRadius = -4}, dl::PushMask{emptyMask},
            fill({0, 0, 10, 10}, ui::LinearGradientPaint{}), dl::Pop{}, dl::PushClip{broken},
            fill({0, 0, 10, 10}, red), // clipped away entirely
            dl::Pop{}, dl::PushTransform{{std::nan(""), 0, 0, 1, 0, 0}}, fill({0, 0, 10, 10}, red), dl::Pop{},
            fill({6, 6, 4, 4}, blue), dl::PushClip{ui::Path::rect({0, 0, 1, 1})}, // never popped
        }),
        {10, 10}, 1);
    // Only the blue fill from 6 to 10 may show. The clear pixel at (3, 8) shows that none of the
    // red fills leaked through their broken clip, mask or transform.
    EXPECT_TRUE(colourNear(image, 8, 8, blue));
    EXPECT_TRUE(colourNear(image, 3, 8, {0, 0, 0, 0}));
    // A zero width or an infinite width gives an empty image. A billion points at scale 2 is
    // clamped to 32767 pixels wide.
    EXPECT_TRUE(CairoRenderer::render(list({fill({0, 0, 1, 1}, red)}), {0, 10}, 2).isEmpty());
    EXPECT_TRUE(CairoRenderer::render({}, {ui::infinity, 10}, 2).isEmpty());
    EXPECT_EQ(CairoRenderer::render({}, {1e9, 1}, 2).width(), 32767);
}

TEST(CairoRenderer, WritesPNGFiles) {
    // The folder name includes the process id so that runs happening at the same time do not share
    // files.
    const auto folder =
        std::filesystem::temp_directory_path() / ("renderer-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "window.png";
    ASSERT_TRUE(backend::writePNG(list({fill({0, 0, 5, 10}, red)}), {10, 10}, 2, path));
    // No ".tmp" file may be left beside the written image.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    // The PNG is read back with Cairo itself. Cairo loads it as ARGB32, so each pixel is a native
    // 32-bit word with alpha in the top byte.
    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(read), 20);
    // Row 10 of the 20-pixel-high image is halfway down. The red fill covers device x 0 to 10, so
    // pixel 2 is opaque red and pixel 15 is zero.
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(read) +
                                                        10 * cairo_image_surface_get_stride(read));
    EXPECT_EQ(row[2], 0xffff0000u);
    EXPECT_EQ(row[15], 0u);
    cairo_surface_destroy(read);
    // The missing subfolder is not created, so writing into it must report failure.
    EXPECT_FALSE(backend::writePNG({}, {10, 10}, 1, folder / "missing" / "x.png"));
    std::filesystem::remove_all(folder);
}

namespace {

// A white background with one shadowed card layer. The card's fill is command 2, which the cache
// tests read back; x moves the card sideways.
ui::DisplayList shadowedCard(ui::RGBA colour, double x = 20) {
    return list(
        {fill({0, 0, 200, 120}, ui::RGBA{1, 1, 1, 1}),
         dl::PushLayer{.shadowColor = ui::RGBA{0, 0, 0, 0.4}, .shadowRadius = 4, .shadowOffset = {0, 2}},
         fill({x, 20, 80, 50}, colour), dl::Pop{}});
}

using testsupport::samePixels;

} // namespace

TEST(CairoRendererGroupCache, ReusesAnUnchangedShadowedLayerWithTheSamePixels) {
    // Cache statistics are shared between tests, so they are cleared before the first render is
    // counted.
    CairoRenderer::clearCaches();
    const RasterImage first = CairoRenderer::render(shadowedCard(red), {200, 120}, 2);
    const auto afterFirst = CairoRenderer::cacheStatistics();
    EXPECT_EQ(afterFirst.groupHits, 0u);
    // The first render stores the shadowed layer and has nothing to hit.
    EXPECT_GT(afterFirst.groupBytes, 0u);
    const RasterImage second = CairoRenderer::render(shadowedCard(red), {200, 120}, 2);
    // An identical second render must find the group exactly once and produce the same pixels as
    // the first.
    EXPECT_EQ(CairoRenderer::cacheStatistics().groupHits, afterFirst.groupHits + 1);
    EXPECT_TRUE(samePixels(first, second));
}

TEST(CairoRendererGroupCache, DrawsAgainWhenTheContentPlaceOrScaleChanged) {
    struct Change {
        const char* name;
        ui::DisplayList drawing;
        double scale;
    };
    const Change changes[] = {{"colour", shadowedCard(blue), 2},
                              {"place", shadowedCard(red, 60), 2},
                              {"scale", shadowedCard(red), 1}};
    // Each case first caches the red card at scale 2, then draws the changed scene. A hit would
    // mean the stale red group was reused.
    for (const Change& change : changes) {
        CairoRenderer::clearCaches();
        CairoRenderer::render(shadowedCard(red), {200, 120}, 2);
        const auto before = CairoRenderer::cacheStatistics();
        const RasterImage drawn = CairoRenderer::render(change.drawing, {200, 120}, change.scale);
        EXPECT_EQ(CairoRenderer::cacheStatistics().groupHits, before.groupHits) << change.name;
        // Command 2 is the card's FillPath inside the layer: background, PushLayer, fill, Pop.
        const auto* card = std::get_if<dl::FillPath>(&change.drawing.commands[2]);
        const ui::Rect r = card->path.boundingRect();
        // The card's centre is sampled in device pixels at the case's own scale, and must show the
        // case's own colour.
        const int x = int(r.midX() * change.scale), y = int(r.midY() * change.scale);
        EXPECT_TRUE(colourNear(drawn, x, y, std::get<ui::RGBA>(card->paint))) << change.name;
        // With the cache cleared, a fresh render must equal the one drawn right after the old
        // group was stored.
        CairoRenderer::clearCaches();
        EXPECT_TRUE(samePixels(drawn, CairoRenderer::render(change.drawing, {200, 120}, change.scale)))
            << change.name;
    }
}

TEST(CairoRendererGroupCache, KeepsOnlyTheGroupsThatStillShow) {
    // A card scrolled across the window: each place makes a new group, and the ones it replaced
    // are let go after a few passes, so the cache holds a few cards' worth however far it moved.
    backend::RenderCache cache;
    CairoRenderer::render(shadowedCard(red, 10), {200, 120}, 2, std::nullopt, &cache);
    const std::size_t oneCard = cache.statistics().groupBytes;
    ASSERT_GT(oneCard, 0u);
    // The card moves one point at a time from x 11 to 110, making 100 distinct groups. The cache
    // must stay within four cards' worth of bytes.
    for (double x = 11; x <= 110; x += 1)
        CairoRenderer::render(shadowedCard(red, x), {200, 120}, 2, std::nullopt, &cache);
    EXPECT_LE(cache.statistics().groupBytes, 4 * oneCard);

    // A group outside what a region drew again is still shown there: it stays.
    backend::RasterImage image =
        CairoRenderer::render(shadowedCard(red, 110), {200, 120}, 2, std::nullopt, &cache);
    const auto kept = cache.statistics();
    // The region is the device rectangle 0, 0, 20, 20 with no effect margin. The card at x 110
    // lies outside it, yet its group must not be dropped just because this pass did not draw it.
    CairoRenderer::renderRegion(image, shadowedCard(red, 110), 2, std::nullopt, {0, 0, 20, 20}, 0, &cache);
    EXPECT_EQ(cache.statistics().groupBytes, kept.groupBytes);
}

// Red and blue are each stored once. The next red and blue renders must both find their groups.
TEST(CairoRendererGroupCache, AGroupThatComesBackSoonIsStillFound) {
    // A control's look toggled back and forth (hovered, not hovered) is found each time.
    backend::RenderCache cache;
    CairoRenderer::render(shadowedCard(red), {200, 120}, 2, std::nullopt, &cache);
    CairoRenderer::render(shadowedCard(blue), {200, 120}, 2, std::nullopt, &cache);
    const auto before = cache.statistics();
    CairoRenderer::render(shadowedCard(red), {200, 120}, 2, std::nullopt, &cache);
    CairoRenderer::render(shadowedCard(blue), {200, 120}, 2, std::nullopt, &cache);
    EXPECT_EQ(cache.statistics().groupHits, before.groupHits + 2);
}

TEST(CairoRendererGroupCache, ARegionDrawnAgainReusesAGroupKeptFromTheWholeWindow) {
    backend::RenderCache cache;
    backend::RasterImage image =
        CairoRenderer::render(shadowedCard(red), {200, 120}, 2, std::nullopt, &cache);
    const auto before = cache.statistics();
    // A region across the card's edge: the card's group covers it, drawn for the whole window.
    CairoRenderer::renderRegion(image, shadowedCard(red), 2, std::nullopt, {30, 30, 60, 40}, 8, &cache);
    EXPECT_EQ(cache.statistics().groupHits, before.groupHits + 1);
    // The redrawn image must equal a fresh uncached render of the whole window.
    EXPECT_TRUE(samePixels(image, CairoRenderer::render(shadowedCard(red), {200, 120}, 2)));
}

namespace {

/// The pixels of `rect` where `a` and `b` differ.
int differingPixels(const RasterImage& a, const RasterImage& b, backend::PixelRect rect) {
    // Pixels are compared as raw values, so any difference at all counts, even one a tolerance
    // would accept.
    int count = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

} // namespace

TEST(CairoRendererRegion, DrawsTheRegionAsTheWholeWindowDrawsItAndLeavesTheRestAlone) {
    // A translucent card beside a shadowed one: a region away from the shadow is drawn in place,
    // one across its edge with a margin. Without a background the region is cleared first.
    const auto drawing = [](ui::RGBA card) {
        // A translucent background, a translucent card whose colour changes, and a red card with a
        // shadow at x 120 that stays the same.
        return list(
            {fill({0, 0, 200, 120}, ui::RGBA{0.2, 0.4, 0.6, 0.5}), fill({10, 10, 60, 40}, card),
             dl::PushLayer{.shadowColor = ui::RGBA{0, 0, 0, 0.5}, .shadowRadius = 3, .shadowOffset = {0, 2}},
             fill({120, 60, 50, 40}, red), dl::Pop{}});
    };
    // Regions are in device pixels at scale 2. The first lies over the changing card and away from
    // the shadow. The second, from x 220 to 280 and y 100 to 140, crosses the shadowed card's
    // lower left corner, since that card spans device x 240 to 340 and y 120 to 200.
    const struct {
        const char* name;
        backend::PixelRect region;
        std::optional<ui::RGBA> background;
    } cases[] = {{"away from the shadow", {10, 10, 120, 80}, ui::RGBA{1, 1, 1, 1}},
                 {"away from the shadow, no background", {10, 10, 120, 80}, std::nullopt},
                 {"across the shadow's edge", {220, 100, 60, 40}, ui::RGBA{1, 1, 1, 1}},
                 {"across the shadow's edge, no background", {220, 100, 60, 40}, std::nullopt}};
    const ui::DisplayList before = drawing(ui::RGBA{0, 0.5, 0, 0.7}),
                          after = drawing(ui::RGBA{0.9, 0.5, 0, 0.3});
    for (const auto& c : cases) {
        backend::RenderCache cache;
        // The cached image of the old scene is redrawn in place. `untouched` is a separate
        // uncached copy of the old scene used as a reference.
        RasterImage image = CairoRenderer::render(before, {200, 120}, 2, c.background, &cache);
        const RasterImage untouched = CairoRenderer::render(before, {200, 120}, 2, c.background);
        // The margin comes from effectMargin of the new scene, so effects such as the shadow are
        // drawn wide enough for the region's edge to match the whole render.
        CairoRenderer::renderRegion(image, after, 2, c.background, c.region, backend::effectMargin(after),
                                    &cache);
        const RasterImage whole = CairoRenderer::render(after, {200, 120}, 2, c.background);
        // Inside the region the redrawn image must match a whole render of the new scene exactly.
        EXPECT_EQ(differingPixels(image, whole, c.region), 0) << c.name;
        const backend::PixelRect all{0, 0, image.width(), image.height()};
        // The total count of changed pixels must equal the count inside the region. Any pixel
        // changed outside the region therefore fails the test.
        EXPECT_EQ(differingPixels(image, untouched, all), differingPixels(whole, untouched, c.region) == 0
                                                              ? 0
                                                              : differingPixels(image, untouched, c.region))
            << c.name << ": pixels outside the region changed";
    }
}

namespace {

/// `drawing` drawn by `CairoRenderer::draw` into a new image, as any caller's Cairo context
/// draws it: the renderer knows nothing of its clips, and draws every command as it comes.
RasterImage drawnCommandByCommand(const ui::DisplayList& drawing, ui::Size size, double scale) {
    // The image size is rounded up in the same way render rounds it, so the two images can be
    // compared pixel for pixel.
    RasterImage image(int(std::ceil(size.width * scale)), int(std::ceil(size.height * scale)));
    cairo_t* cr = cairo_create(image.cairoSurface());
    cairo_scale(cr, scale, scale);
    backend::RenderCache ownGroups;
    // Each call gets its own RenderCache, so no group is shared with the render it is compared
    // against.
    CairoRenderer::draw(cr, drawing, &ownGroups);
    cairo_destroy(cr);
    return image;
}

} // namespace

TEST(CairoRenderer, PaintsSolidRectanglesOverOneAnotherAsTheyBlend) {
    // Solid rectangles over an opaque background are painted once, in the colours they blend
    // to; whatever else draws over them, reads them or clips them sees them painted.
    const auto rounded = ui::Path::roundedRect({30, 30, 40, 30}, 8);
    const auto blurredMaterial = ui::MaterialPaint{ui::RGBA{1, 1, 1, 0.3}, 4};
    const auto material = ui::MaterialPaint{ui::RGBA{0.9, 0.9, 0.95, 0.6}, 0};
    const struct {
        const char* name;
        std::vector<dl::Command> commands;
    } cases[] = {
        {"translucent over opaque",
         {fill({0, 0, 100, 80}, ui::RGBA{0.9, 0.9, 0.9, 1}), fill({0, 0, 40, 80}, material),
          fill({40, 0, 60, 80}, ui::RGBA{0, 0, 1, 0.25}), fill({10, 10, 20, 20}, ui::RGBA{1, 0, 0, 0.5})}},
        {"partly over the unknown",
         {fill({0, 0, 50, 80}, ui::RGBA{0.9, 0.9, 0.9, 1}),
          fill({20, 10, 60, 40}, ui::RGBA{0, 0.5, 0, 0.5})}},
        {"a stroke and text-like ink over pending ones",
         {fill({0, 0, 100, 80}, ui::RGBA{0.9, 0.9, 0.9, 1}), fill({0, 0, 100, 40}, ui::RGBA{0, 0, 0, 0.1}),
          dl::StrokePath{rounded, ui::RGBA{0, 0, 0, 0.5}, {.lineWidth = 1.5}},
          fill({20, 20, 30, 30}, ui::RGBA{0.2, 0.3, 0.4, 0.6})}},
        {"clipped by a rectangle and by a rounded shape",
         {fill({0, 0, 100, 80}, ui::RGBA{0.9, 0.9, 0.9, 1}), dl::PushClip{ui::Path::rect({10, 10, 50, 50})},
          fill({0, 0, 100, 80}, ui::RGBA{1, 0, 0, 0.5}), dl::Pop{}, dl::PushClip{rounded},
          fill({0, 0, 100, 80}, ui::RGBA{0, 0, 1, 0.5}), dl::Pop{}}},
        {"beneath a blended layer and a blurred material",
         {fill({0, 0, 100, 80}, ui::RGBA{0.9, 0.9, 0.9, 1}), fill({0, 0, 60, 80}, ui::RGBA{0.5, 0, 0, 0.5}),
          dl::PushLayer{.blendMode = ui::BlendMode::multiply}, fill({20, 20, 40, 40}, ui::RGBA{0, 0.5, 1, 1}),
          dl::Pop{}, fill({50, 10, 40, 40}, blurredMaterial)}},
        {"moved and scaled",
         {dl::PushTransform{ui::AffineTransform::translation(0.5, 0)},
          fill({0, 0, 100, 80}, ui::RGBA{0.9, 0.9, 0.9, 1}), dl::Pop{},
          dl::PushTransform{ui::AffineTransform::scale(0.5, 0.5)},
          fill({0, 0, 100, 80}, ui::RGBA{0, 0, 0, 0.3}), dl::Pop{}}},
    };
    // Scale 1.5 puts rectangle edges on fractional device pixels, where the two ways of drawing
    // are most likely to differ.
    for (const auto& c : cases)
        for (double scale : {1.0, 2.0, 1.5}) {
            const ui::DisplayList drawing = list(c.commands);
            // A fresh cache for each case and scale means nothing cached carries from one
            // comparison to the next.
            backend::RenderCache ownGroups;
            EXPECT_TRUE(samePixels(CairoRenderer::render(drawing, {100, 80}, scale, std::nullopt, &ownGroups),
                                   drawnCommandByCommand(drawing, {100, 80}, scale)))
                << c.name << " at scale " << scale;
        }
}
