/*
 * Checks backend::damagedRegion, which compares a before and an after display list and returns the
 * rectangles of the drawing that differ between them. Each test builds both lists from small
 * helpers, runs the comparison and checks the rectangles against bounds worked out by hand. The
 * cases start with plain fills that change colour, move, appear or vanish. They go on to changes
 * seen through transforms, clips, shadowed and translucent layers, images, masks and material
 * paints, where what a command damages depends on what it is drawn inside or beneath.
 */
#include "platform/backend/render/DamageRegion.h"

#include <gtest/gtest.h>

#include <string>

namespace dl = ui::dl;

namespace {

constexpr ui::RGBA red{1, 0, 0, 1};
constexpr ui::RGBA blue{0, 0, 1, 1};

// Wraps commands in a DisplayList so each case can build its list inline.
ui::DisplayList list(std::vector<dl::Command> commands) {
    ui::DisplayList l;
    l.commands = std::move(commands);
    return l;
}

// A filled rectangle path in one colour, the only command most cases need.
dl::FillPath fill(ui::Rect r, ui::RGBA colour) {
    return {ui::Path::rect(r), colour};
}

/// A window background and three rows.
std::vector<dl::Command> rows() {
    // A 300 by 200 white background at index 0, then three red 100 by 20 rows at y 10, 40 and 70;
    // the cases below replace or remove these by index.
    return {fill({0, 0, 300, 200}, {1, 1, 1, 1}), fill({10, 10, 100, 20}, red), fill({10, 40, 100, 20}, red),
            fill({10, 70, 100, 20}, red)};
}

// One comparison against rows(): the list after the change and the rectangles expected, in the
// top-to-bottom, left-to-right order the sort below gives.
struct Case {
    std::string name;
    std::vector<dl::Command> after;
    std::vector<ui::Rect> damaged;
};

TEST(DamageRegion, CoversTheBoundsOfWhatChangedAndNothingElse) {
    const std::vector<dl::Command> before = rows();
    auto recoloured = rows();
    recoloured[2] = fill({10, 40, 100, 20}, blue);
    auto moved = rows();
    // Moving the last row damages both the place it left and the place it went to, as the case
    // below expects.
    moved[3] = fill({150, 150, 100, 20}, red);
    auto added = rows();
    added.push_back(fill({200, 10, 30, 30}, blue));
    auto firstAndLast = rows(); // the pointer left one row for another: the row between is kept
    // Only the first and last rows change colour; the case expects two separate rectangles, not
    // one box that also spans the unchanged middle row.
    firstAndLast[1] = fill({10, 10, 100, 20}, blue);
    firstAndLast[3] = fill({10, 70, 100, 20}, blue);
    auto removed = rows();
    // Dropping the second row shifts the later rows down an index; the case expects only the
    // removed row's bounds, which holds only if the comparison lines up the remaining rows rather
    // than pairing commands by position.
    removed.erase(removed.begin() + 1);
    const Case cases[] = {
        {"unchanged", rows(), {}},
        {"colour of one row", recoloured, {{10, 40, 100, 20}}},
        {"row moved", moved, {{10, 70, 100, 20}, {150, 150, 100, 20}}},
        {"row added", added, {{200, 10, 30, 30}}},
        {"two rows apart", firstAndLast, {{10, 10, 100, 20}, {10, 70, 100, 20}}},
        {"row removed", removed, {{10, 10, 100, 20}}},
    };
    for (const Case& c : cases) {
        auto region = backend::damagedRegion(list(before), list(c.after));
        // Orders rectangles by top edge, then by left edge, so the check does not depend on the
        // order damagedRegion returns them in.
        auto byPosition = [](const ui::Rect& a, const ui::Rect& b) {
            return std::pair{a.minY(), a.minX()} < std::pair{b.minY(), b.minX()};
        };
        std::sort(region.begin(), region.end(), byPosition);
        // Equality on the whole vector also rules out extra rectangles, such as the unchanged
        // white background.
        EXPECT_EQ(region, c.damaged) << c.name;
    }
}

TEST(DamageRegion, ChangesInsideAScopeAreMovedClippedAndSpreadAsItIs) {
    // A row drawn moved by a transform, inside a clip, inside a shadowed layer.
    auto scoped = [](ui::RGBA colour) {
        return list({dl::PushTransform{ui::AffineTransform::translation(100, 0)},
                     dl::PushClip{ui::Path::rect({0, 0, 50, 50})},
                     dl::PushLayer{.shadowColor = ui::RGBA{0, 0, 0, 0.5}, .shadowRadius = 2},
                     fill({10, 10, 20, 20}, colour), dl::Pop{}, dl::Pop{}, dl::Pop{}});
    };
    // Only the colour of the innermost fill differs between the two lists.
    const auto region = backend::damagedRegion(scoped(red), scoped(blue));
    ASSERT_EQ(region.size(), 1u);
    // The 20 by 20 fill at 10,10 grows by 6 on every side for the radius-2 shadow, to 4..36, and
    // the translation adds 100 to x; the 50 by 50 clip does not cut it.
    EXPECT_EQ(region[0], (ui::Rect{104, 4, 32, 32})); // the row and its shadow's reach, moved
}

TEST(DamageRegion, AChangedScopeDamagesAllItHolds) {
    auto layer = [](double opacity) {
        return list({fill({0, 0, 300, 200}, {1, 1, 1, 1}), dl::PushLayer{.opacity = opacity},
                     fill({10, 10, 20, 20}, red), fill({50, 50, 20, 20}, red), dl::Pop{}});
    };
    // Only the layer's opacity differs, yet both fills inside it change on screen.
    const auto region = backend::damagedRegion(layer(0.5), layer(0.8));
    ASSERT_EQ(region.size(), 2u);
    // One rectangle per fill, at 10..30 and 50..70, whose union is 10..70 on both axes; the white
    // background outside the layer is not damaged.
    EXPECT_EQ(region[0].unionWith(region[1]), (ui::Rect{10, 10, 60, 60}));
}

TEST(DamageRegion, ImagesCompareByTheirPixels) {
    auto picture = [](uint32_t colour) {
        // Each call makes a new Bitmap, so equal pixels held in distinct objects must compare as
        // unchanged.
        auto bitmap = std::make_shared<ui::Bitmap>();
        bitmap->width = bitmap->height = 4;
        bitmap->pixels.assign(16, colour);
        return list({dl::DrawImage{bitmap, {10, 10, 32, 32}}});
    };
    EXPECT_TRUE(backend::damagedRegion(picture(0xff0000ffu), picture(0xff0000ffu)).empty()); // decoded again
    EXPECT_EQ(backend::damagedRegion(picture(0xff0000ffu), picture(0xffff0000u)),
              (std::vector<ui::Rect>{{10, 10, 32, 32}}));
}

TEST(DamageRegion, MasksCompareByTheirContent) {
    auto masked = [](ui::Rect shape) {
        auto mask = std::make_shared<ui::DisplayList>(list({fill(shape, {0, 0, 0, 1})}));
        return list({dl::PushMask{mask}, fill({0, 0, 100, 100}, red), dl::Pop{}});
    };
    EXPECT_TRUE(backend::damagedRegion(masked({0, 0, 50, 50}), masked({0, 0, 50, 50})).empty());
    // A changed mask damages the whole masked fill, 100 by 100, not only the band between the 50
    // and 60 pixel mask shapes.
    EXPECT_EQ(backend::damagedRegion(masked({0, 0, 50, 50}), masked({0, 0, 60, 60})),
              (std::vector<ui::Rect>{{0, 0, 100, 100}}));
}

TEST(DamageRegion, AMaterialOverAChangeIsDrawnAgain) {
    auto withBackdrop = [](ui::RGBA colour) {
        return list({fill({0, 0, 300, 200}, {1, 1, 1, 1}), fill({10, 10, 20, 20}, colour),
                     dl::FillPath{ui::Path::rect({0, 0, 100, 100}), ui::MaterialPaint{{1, 1, 1, 0.5}, 10}}});
    };
    // The red-to-blue change at 10,10 lies under the 100 by 100 material, so the expected damage
    // is the material's whole rectangle rather than the 20 by 20 fill.
    const auto region = backend::damagedRegion(withBackdrop(red), withBackdrop(blue));
    ASSERT_EQ(region.size(), 1u);
    EXPECT_EQ(region[0], (ui::Rect{0, 0, 100, 100}));
}

TEST(DamageRegion, AChangeDrawnOnAMaterialLeavesTheMaterialAsItWas) {
    // A control on a pane's material, and a second material beside the pane within its blur.
    auto onMaterial = [](ui::RGBA colour) {
        return list({fill({0, 0, 300, 200}, {1, 1, 1, 1}),
                     dl::FillPath{ui::Path::rect({0, 0, 100, 200}), ui::MaterialPaint{{1, 1, 1, 0.5}, 10}},
                     dl::FillPath{ui::Path::rect({100, 0, 200, 200}), ui::MaterialPaint{{1, 1, 1, 0.5}, 10}},
                     fill({150, 50, 20, 20}, colour)});
    };
    // The changed fill is drawn after both materials, so only its own 20 by 20 bounds are damaged
    // and neither material is counted.
    EXPECT_EQ(backend::damagedRegion(onMaterial(red), onMaterial(blue)),
              (std::vector<ui::Rect>{{150, 50, 20, 20}}));
}

} // namespace
