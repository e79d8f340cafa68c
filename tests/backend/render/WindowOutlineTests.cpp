/*
 * Checks the window outline helpers on a small Cairo-drawn image. backend::OutlineMask::of marks
 * the pixels whose alpha reaches a threshold, and flattenInside, drawEdgeShadow and fadeOver then
 * paint only within such a mask: a flat fill, a shade darkest on the mask's outer ring, and a mix
 * with an image behind.
 */
#include "platform/backend/render/WindowOutline.h"

#include <gtest/gtest.h>

#include <cairo.h>

namespace {

/// A 40 by 30 image, transparent but for an opaque grey disc of radius 12 in its middle and a
/// faint (alpha 0.2) square in its top left corner.
backend::RasterImage discImage() {
    backend::RasterImage image(40, 30);
    cairo_t* cr = cairo_create(image.cairoSurface());
    cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 1);
    // An arc from 0 to 6.3 radians, a little over a full turn, closes the circle; on row 15 the
    // disc spans x 8..32.
    cairo_arc(cr, 20, 15, 12, 0, 6.3);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
    cairo_rectangle(cr, 0, 0, 4, 4);
    cairo_fill(cr);
    cairo_destroy(cr);
    return image;
}

uint8_t red(uint32_t pixel) {
    // The byte at bits 16..23 of a pixel, the red channel in the layout these tests read.
    return static_cast<uint8_t>(pixel >> 16);
}

TEST(WindowOutline, TheMaskHoldsThePixelsThatReachTheThreshold) {
    const backend::RasterImage image = discImage();
    const backend::OutlineMask mask = backend::OutlineMask::of(image);
    EXPECT_FALSE(mask.isFull());
    EXPECT_TRUE(mask.contains(20, 15));
    EXPECT_TRUE(mask.contains(9, 15)) << "just inside the disc's left edge";
    // x 6 lies two pixels left of the disc's edge at 8.
    EXPECT_FALSE(mask.contains(6, 15));
    // Alpha 0.2 is about 51 of 255, below the default threshold; the threshold of 40 on the next
    // line takes it in.
    EXPECT_FALSE(mask.contains(1, 1)) << "too faint to keep";
    EXPECT_TRUE(backend::OutlineMask::of(image, 40).contains(1, 1));

    backend::RasterImage opaque(13, 3);
    cairo_t* cr = cairo_create(opaque.cairoSurface());
    // cairo_paint with the default opaque black source covers every pixel, so the mask is full.
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_TRUE(backend::OutlineMask::of(opaque).isFull());
    // A full mask from of() compares equal to one made by full() with the same size.
    EXPECT_EQ(backend::OutlineMask::of(opaque), backend::OutlineMask::full(13, 3));
}

TEST(WindowOutline, TheEdgeShadowDarkensTheOutermostRingMostAndFadesInward) {
    backend::RasterImage image = discImage();
    const backend::OutlineMask mask = backend::OutlineMask::of(image);
    // Fills the mask with opaque white, so the shade's darkening shows in the red byte.
    backend::flattenInside(image, mask, ui::RGBA{1, 1, 1, 1});
    const uint32_t middle = image.pixel(20, 15);
    EXPECT_EQ(middle >> 24, 0xffu);
    backend::drawEdgeShadow(image, mask, 1);
    // Walks right along row 15 from x 8 to the first pixel in the mask, the disc's outermost pixel
    // on that row.
    int outermost = 8;
    while (!mask.contains(outermost, 15))
        ++outermost;
    // The ring pixel and the one two pixels further in, compared against each other and against
    // the untouched middle.
    const uint8_t ring = red(image.pixel(outermost, 15)), inside = red(image.pixel(outermost + 2, 15));
    EXPECT_LT(ring, inside);
    EXPECT_LT(inside, red(middle));
    EXPECT_EQ(image.pixel(20, 15), middle) << "beyond the shade's reach nothing changes";
    // 0x33 is the square's alpha of 51, kept because the square falls outside the default mask.
    EXPECT_EQ(image.pixel(1, 1) >> 24, 0x33u) << "outside the outline nothing is drawn";
}

TEST(WindowOutline, AFadeMixesTheImageWithWhatIsBehindInsideTheOutline) {
    backend::RasterImage image = discImage();
    const backend::OutlineMask mask = backend::OutlineMask::of(image);
    backend::RasterImage behind(40, 30);
    cairo_t* cr = cairo_create(behind.cairoSurface());
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    backend::fadeOver(image, behind, mask, 0.25);
    const ui::RGBA mixed = image.color(20, 15);
    // A fraction of 0.25 keeps a quarter of the grey 0.5 image and takes three quarters from the
    // red behind: red 0.125 + 0.75, green 0.125.
    EXPECT_NEAR(mixed.red, 0.25 * 0.5 + 0.75, 0.01);
    EXPECT_NEAR(mixed.green, 0.25 * 0.5, 0.01);
    EXPECT_EQ(mixed.alpha, 1);
}

} // namespace
