/*
 * Checks how Color and AnyShapeStyle values resolve to concrete RGBA or Paint values. Color cases
 * call resolve() with no environment, a tinted ColorEnvironment or a dark one. Shape-style cases
 * go through resolvePaint with bounds and a StyleEnvironment, whose foreground list and tint
 * decide what relative styles such as primary, secondary and tint become. Gradient, material and
 * invisibility tests inspect which Paint alternative comes back, and the equality tests pin down
 * that colours and styles compare by description, including opacity and whether they adapt.
 */
#include "platform/views/drawing/ShapeStyle.h"

#include <gtest/gtest.h>

#include <string>

namespace ui {
namespace {

// Tolerance for each colour channel. Expected values come from divisions such as 59 / 255, so
// exact equality would trip on rounding.
constexpr double eps = 1e-9;

// Compares the four channels one by one so a failure points at the channel; the label names the
// table case in the output.
void expectColor(const RGBA& actual, const RGBA& expected, const std::string& label) {
    EXPECT_NEAR(actual.red, expected.red, eps) << label;
    EXPECT_NEAR(actual.green, expected.green, eps) << label;
    EXPECT_NEAR(actual.blue, expected.blue, eps) << label;
    EXPECT_NEAR(actual.alpha, expected.alpha, eps) << label;
}

// Builds an RGBA from 0–255 integer channels, for example rgb(255, 59, 48) gives about {1, 0.231,
// 0.188, 1}; alpha stays a 0–1 fraction.
RGBA rgb(int r, int g, int b, double a = 1) {
    return {r / 255.0, g / 255.0, b / 255.0, a};
}

TEST(ColorTest, NamedColoursHaveTheLightAppearanceValues) {
    // Each entry pairs a label with a Color and the RGBA it must resolve to in the default
    // environment. The last rows show that opacity multiplies (0.5 then 0.5 gives 0.25) and clamps
    // to 0–1 (7 gives 1, -1 gives 0). They also show that mix(white, 0.25) moves black a quarter
    // of the way towards white.
    const std::vector<std::pair<std::string, std::pair<Color, RGBA>>> cases = {
        {"clear", {Color::clear(), {0, 0, 0, 0}}},
        {"black", {Color::black(), {0, 0, 0, 1}}},
        {"white", {Color::white(), {1, 1, 1, 1}}},
        {"gray", {Color::gray(), rgb(142, 142, 147)}},
        {"red", {Color::red(), rgb(255, 59, 48)}},
        {"orange", {Color::orange(), rgb(255, 149, 0)}},
        {"yellow", {Color::yellow(), rgb(255, 204, 0)}},
        {"green", {Color::green(), rgb(52, 199, 89)}},
        {"mint", {Color::mint(), rgb(0, 199, 190)}},
        {"teal", {Color::teal(), rgb(48, 176, 199)}},
        {"cyan", {Color::cyan(), rgb(50, 173, 230)}},
        {"blue", {Color::blue(), rgb(0, 122, 255)}},
        {"indigo", {Color::indigo(), rgb(88, 86, 214)}},
        {"purple", {Color::purple(), rgb(175, 82, 222)}},
        {"pink", {Color::pink(), rgb(255, 45, 85)}},
        {"brown", {Color::brown(), rgb(162, 132, 94)}},
        {"primary", {Color::primary(), {0, 0, 0, 0.85}}},
        {"secondary", {Color::secondary(), {0, 0, 0, 0.5}}},
        {"sRGB", {Color(0.2, 0.4, 0.6), {0.2, 0.4, 0.6, 1}}},
        {"sRGB with opacity", {Color(0.2, 0.4, 0.6, 0.5), {0.2, 0.4, 0.6, 0.5}}},
        {"white level", {Color::white(0.25, 0.5), {0.25, 0.25, 0.25, 0.5}}},
        {"opacity", {Color::red().opacity(0.3), rgb(255, 59, 48, 0.3)}},
        {"opacity twice", {Color::black().opacity(0.5).opacity(0.5), {0, 0, 0, 0.25}}},
        {"opacity out of range", {Color::black().opacity(7), {0, 0, 0, 1}}},
        {"negative opacity", {Color::black().opacity(-1), {0, 0, 0, 0}}},
        {"mix", {Color::black().mix(Color::white(), 0.25), {0.25, 0.25, 0.25, 1}}},
    };
    // resolve() without an argument uses the default environment, which the later tests show is
    // the light scheme with no tint.
    for (const auto& [name, c] : cases)
        expectColor(c.first.resolve(), c.second, name);
}

// accentColor resolves to the environment tint when one is set and to the light blue otherwise;
// opacity is applied on top of whichever colour was chosen.
TEST(ColorTest, AccentColourFollowsTheTint) {
    expectColor(Color::accentColor().resolve(), rgb(0, 122, 255), "no tint");
    ColorEnvironment tinted;
    tinted.tint = rgb(255, 149, 0);
    expectColor(Color::accentColor().resolve(tinted), rgb(255, 149, 0), "tinted");
    expectColor(Color::accentColor().opacity(0.5).resolve(tinted), rgb(255, 149, 0, 0.5), "tinted, faded");
}

TEST(ColorTest, DarkAppearanceUsesTheDarkValues) {
    // Aggregate order is tint, then scheme. System colours switch to their dark values and primary
    // becomes white at 0.85, but white() stays fixed.
    const ColorEnvironment dark{std::nullopt, ColorScheme::dark};
    expectColor(Color::blue().resolve(dark), rgb(10, 132, 255), "blue");
    expectColor(Color::primary().resolve(dark), {1, 1, 1, 0.85}, "label");
    expectColor(Color::white().resolve(dark), {1, 1, 1, 1}, "fixed white");
}

// Equality compares the description, not the resolved value. red() and rgb255 with the same
// numbers differ because only the system colour adapts to the scheme, and accentColor differs from
// blue although both resolve to the same light value.
TEST(ColorTest, Equality) {
    EXPECT_EQ(Color::red(), Color::red());
    EXPECT_EQ(Color::red().opacity(0.5), Color::red().opacity(0.5));
    EXPECT_NE(Color::red(), Color::red().opacity(0.5));
    EXPECT_NE(Color::red(), Color::rgb255(255, 59, 48)); // same value, but a system colour adapts
    EXPECT_EQ(Color(0.1, 0.2, 0.3), Color(0.1, 0.2, 0.3));
    EXPECT_NE(Color::accentColor(), Color::blue());
    EXPECT_EQ(Color::blue().mix(Color::white(), 0.2), Color::blue().mix(Color::white(), 0.2));
    EXPECT_NE(Color::blue().mix(Color::white(), 0.2), Color::blue().mix(Color::white(), 0.3));
}

// Four environments: none has no foreground, single has a one-colour foreground, palette has a
// two-entry foreground, and tinted sets only a tint.
TEST(ShapeStyleTest, HierarchicalLevelsResolveAgainstTheForeground) {
    StyleEnvironment none;
    StyleEnvironment single;
    single.foreground = {Color::red()};
    StyleEnvironment palette;
    palette.foreground = {Color::white(), Color::red()};
    StyleEnvironment tinted;
    tinted.colors.tint = rgb(50, 173, 230);

    struct Case {
        std::string name;
        AnyShapeStyle style;
        StyleEnvironment environment;
        RGBA expected;
    };
    // With no foreground the levels are black at 0.85, 0.5, 0.26, 0.10 and 0.05. With one
    // foreground colour, primary is that colour and other levels scale its alpha by level /
    // primary, so secondary is red at 0.5 / 0.85. A palette gives each level its own entry, and a
    // level past the end takes the last entry scaled relative to that entry's level (tertiary is
    // red at 0.26 / 0.5). Opacity multiplies: quaternary at 0.7 is 0.10 × 0.7 = 0.07.
    const std::vector<Case> cases = {
        {"primary", AnyShapeStyle::primary(), none, {0, 0, 0, 0.85}},
        {"secondary", AnyShapeStyle::secondary(), none, {0, 0, 0, 0.5}},
        {"tertiary", AnyShapeStyle::tertiary(), none, {0, 0, 0, 0.26}},
        {"quaternary", AnyShapeStyle::quaternary(), none, {0, 0, 0, 0.10}},
        {"quinary", AnyShapeStyle::quinary(), none, {0, 0, 0, 0.05}},
        {"quaternary at 0.7", HierarchicalShapeStyle::quaternary().opacity(0.7), none, {0, 0, 0, 0.07}},
        {"foreground", AnyShapeStyle::foreground(), none, {0, 0, 0, 0.85}},
        {"single colour primary", AnyShapeStyle::primary(), single, rgb(255, 59, 48)},
        {"single colour secondary", AnyShapeStyle::secondary(), single, rgb(255, 59, 48, 0.5 / 0.85)},
        {"palette primary", AnyShapeStyle::primary(), palette, {1, 1, 1, 1}},
        {"palette secondary", AnyShapeStyle::secondary(), palette, rgb(255, 59, 48)},
        {"palette beyond its end", AnyShapeStyle::tertiary(), palette, rgb(255, 59, 48, 0.26 / 0.5)},
        {"tint unset", AnyShapeStyle::tint(), none, rgb(0, 122, 255)},
        {"tint set", AnyShapeStyle::tint(), tinted, rgb(50, 173, 230)},
        {"tint at 0.15", AnyShapeStyle::tint().opacity(0.15), tinted, rgb(50, 173, 230, 0.15)},
        {"selection", AnyShapeStyle::selection(), none, rgb(0, 122, 255)},
        {"background", AnyShapeStyle::background(), none, windowBackgroundColor(ColorScheme::light)},
        {"colour", Color::green(), palette, rgb(52, 199, 89)},
        {"clear", AnyShapeStyle(), none, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The bounds only matter for gradients. Every style in this table must yield a flat RGBA,
        // and the variant is checked first so a wrong alternative fails the test instead of
        // throwing from std::get.
        const Paint paint = resolvePaint(c.style, {0, 0, 10, 10}, c.environment);
        ASSERT_TRUE(std::holds_alternative<RGBA>(paint)) << c.name;
        expectColor(std::get<RGBA>(paint), c.expected, c.name);
    }
}

TEST(ShapeStyleTest, RelativeForegroundIsFixedWhenItIsSet) {
    // foregroundStyle(.secondary) inside a red foreground makes the child's primary the faded red,
    // and the child's secondary fades it further.
    StyleEnvironment parent;
    parent.foreground = {Color::red()};
    StyleEnvironment child;
    // foregroundPalette resolves the relative secondary against the parent's red, so the child
    // holds one fixed colour rather than a relative style that would be re-resolved against the
    // child's own foreground.
    child.foreground = foregroundPalette({AnyShapeStyle::secondary()}, parent);
    ASSERT_EQ(child.foreground.size(), 1u);
    EXPECT_FALSE(child.foreground[0].isRelative());
    expectColor(resolveColor(AnyShapeStyle::primary(), child), rgb(255, 59, 48, 0.5 / 0.85), "child primary");
    // Fading compounds: the child's secondary multiplies the already faded red alpha of 0.5 / 0.85
    // by 0.5 / 0.85 again.
    expectColor(resolveColor(AnyShapeStyle::secondary(), child), rgb(255, 59, 48, 0.5 / 0.85 * 0.5 / 0.85),
                "child secondary");
}

// UnitPoints map into the bounds. For origin (10, 20) and size 100 × 50, top is (10 + 50, 20) =
// (60, 20) and bottom is (60, 20 + 50) = (60, 70). Colours given without locations get stops at 0
// and 1.
TEST(ShapeStyleTest, LinearGradientSpansTheBounds) {
    const LinearGradient gradient({Color::clear(), Color::white()}, UnitPoint::top(), UnitPoint::bottom());
    const Paint paint = resolvePaint(gradient, {10, 20, 100, 50}, {});
    ASSERT_TRUE(std::holds_alternative<LinearGradientPaint>(paint));
    const auto& g = std::get<LinearGradientPaint>(paint);
    EXPECT_EQ(g.start, (Point{60, 20}));
    EXPECT_EQ(g.end, (Point{60, 70}));
    ASSERT_EQ(g.stops.size(), 2u);
    EXPECT_EQ(g.stops[0], (GradientStop{{0, 0, 0, 0}, 0}));
    EXPECT_EQ(g.stops[1], (GradientStop{{1, 1, 1, 1}, 1}));

    // Explicit locations 0.2 and 0.9 are kept, opacity 0.5 halves each stop's alpha, and
    // accentColor takes the environment tint, red. Leading in a 10 × 10 box at the origin lands at
    // (0, 5).
    const LinearGradient stops(Gradient({{Color::black(), 0.2}, {Color::accentColor(), 0.9}}),
                               UnitPoint::leading(), UnitPoint::trailing());
    StyleEnvironment tinted;
    tinted.colors.tint = RGBA{1, 0, 0, 1};
    const auto faded =
        std::get<LinearGradientPaint>(resolvePaint(stops.opacity(0.5), {0, 0, 10, 10}, tinted));
    EXPECT_EQ(faded.stops[0], (GradientStop{{0, 0, 0, 0.5}, 0.2}));
    EXPECT_EQ(faded.stops[1], (GradientStop{{1, 0, 0, 0.5}, 0.9}));
    EXPECT_EQ(faded.start, (Point{0, 5}));
}

TEST(ShapeStyleTest, ColourGradientRunsFromLighterToTheColour) {
    // Color::gradient() yields a linear gradient whose last stop is the colour itself and whose
    // first stop is lighter. The test checks only that red is higher in the first stop and that
    // start lies above end.
    const auto g =
        std::get<LinearGradientPaint>(resolvePaint(Color::blue().gradient(), {0, 0, 100, 100}, {}));
    ASSERT_EQ(g.stops.size(), 2u);
    expectColor(g.stops[1].color, rgb(0, 122, 255), "bottom");
    EXPECT_GT(g.stops[0].color.red, g.stops[1].color.red);
    EXPECT_LT(g.start.y, g.end.y);
}

TEST(ShapeStyleTest, MaterialsAreTranslucentAndThickerIsMoreOpaque) {
    // Listed from thinnest to thickest. Each must be more opaque than the one before, never fully
    // opaque, and always blurred; previous starts at 0, so the first one only needs a positive
    // alpha.
    const std::vector<Material> ordered = {Material::ultraThin(), Material::thin(), Material::regular(),
                                           Material::thick(), Material::ultraThick()};
    double previous = 0;
    for (const Material& m : ordered) {
        const Paint paint = resolvePaint(m, {0, 0, 10, 10}, {});
        ASSERT_TRUE(std::holds_alternative<MaterialPaint>(paint));
        const MaterialPaint p = std::get<MaterialPaint>(paint);
        EXPECT_GT(p.tint.alpha, previous);
        EXPECT_LT(p.tint.alpha, 1);
        EXPECT_GT(p.blurRadius, 0);
        previous = p.tint.alpha;
    }
    // bar() is checked with empty bounds, and only for being visible.
    EXPECT_FALSE(isInvisible(resolvePaint(Material::bar(), {}, {})));
}

// These are all paints with zero alpha: clear, a colour or hierarchical style faded to 0, and a
// gradient with only clear stops. quinary on its own is faint (0.05) but still counts as visible.
TEST(ShapeStyleTest, InvisiblePaints) {
    EXPECT_TRUE(isInvisible(resolvePaint(Color::clear(), {}, {})));
    EXPECT_TRUE(isInvisible(resolvePaint(Color::red().opacity(0), {}, {})));
    EXPECT_TRUE(isInvisible(resolvePaint(AnyShapeStyle::quinary().opacity(0), {}, {})));
    EXPECT_FALSE(isInvisible(resolvePaint(AnyShapeStyle::quinary(), {}, {})));
    EXPECT_TRUE(isInvisible(resolvePaint(LinearGradient({Color::clear(), Color::clear()}, {}, {}), {}, {})));
}

// Styles built through AnyShapeStyle and HierarchicalShapeStyle are equal when level and opacity
// match, and a default AnyShapeStyle equals clear. isRelative is true for tint, which depends on
// the environment, and false for a material.
TEST(ShapeStyleTest, StylesCompareByValue) {
    EXPECT_EQ(AnyShapeStyle::quaternary().opacity(0.7), HierarchicalShapeStyle::quaternary().opacity(0.7));
    EXPECT_NE(AnyShapeStyle::quaternary(), AnyShapeStyle::quinary());
    EXPECT_NE(AnyShapeStyle(Color::red()), AnyShapeStyle(Color::red()).opacity(0.5));
    EXPECT_EQ(AnyShapeStyle(), AnyShapeStyle(Color::clear()));
    EXPECT_TRUE(AnyShapeStyle::tint().isRelative());
    EXPECT_FALSE(AnyShapeStyle(Material::thin()).isRelative());
}

} // namespace
} // namespace ui
