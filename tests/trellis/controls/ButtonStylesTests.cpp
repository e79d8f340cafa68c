// The kit's four button styles: the fill, border and fades of each state, their sizes, the
// cosmetic icon, the accessors, and the styles the kit's root view and form sections give.
#include "platform/views/controls/Button.h"
#include "platform/views/controls/Form.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Image.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/containers/TrellisFormStyle.h"
#include "trellis/controls/ButtonStyleAccessors.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"
#include "trellis/windows/TrellisView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

using ui::CGFloat;
using ui::Rect;
using ui::RGBA;
using ui::View;

namespace {

const RGBA labelColor{0.1, 0.2, 0.3, 1};
const double quinary = ui::Color::labelOpacity(4);
const double quaternary = ui::Color::labelOpacity(3);

// Picks which of the kit's four button styles makeStyle builds; its integer value is what the
// SCOPED_TRACE messages print, so 0 is standard and 3 is prominent.
enum class Style { standard, compact, cosmetic, prominent };

// Wraps each style in an AnyButtonStyle so buttonView can take any of them; the cosmetic style
// gets the "folder" system image, which is the symbol the icon test later finds with
// findSymbol("folder").
ui::AnyButtonStyle makeStyle(Style style) {
    switch (style) {
    case Style::standard:
        return TrellisButtonStyle();
    case Style::compact:
        return TrellisCompactButtonStyle();
    case Style::cosmetic:
        return TrellisCosmeticButtonStyle(ui::Image::system("folder"));
    case Style::prominent:
        return TrellisProminentButtonStyle();
    }
    // Reached only for a value outside the four enumerators, and then gives the standard style.
    return TrellisButtonStyle();
}

/// A 40 by 20 block of the label colour.
View block(CGFloat height = 20) {
    // Filled with labelColor so lookOf counts this fill as the label and not as a state fill; its
    // 40-point width is what the full-width test uses to find the label again.
    return View(ui::Color(labelColor)).frame(40, height);
}

/// One button in `style` at the top of a 200-point column, at its ideal height.
View buttonView(
    Style style, View label = block(), std::optional<ui::ButtonRole> role = std::nullopt,
    std::function<void()> action = [] {}) {
    // The style is set on the button itself, so environment modifiers added by the tests on the
    // returned column still reach it through the hierarchy.
    const View button =
        View(ui::Button(role, std::move(label), std::move(action))).buttonStyle(makeStyle(style));
    // fixedSize(false, true) keeps the button at its ideal height while its width follows the
    // 200-point column; the Spacer pushes it to the top. So full-width styles come out 200 wide.
    return ui::VStack({button.fixedSize(false, true), ui::Spacer()}).frame(200, std::nullopt);
}

ui::Point centerOf(const ui::Element* element) {
    return {element->frame().midX(), element->frame().midY()};
}

// The 1e-6 tolerance absorbs float products such as quaternary * 0.7 or 0.15 * 0.5, which exact
// equality would reject.
bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
}
// Compares origin and size separately, each within near's tolerance.
bool nearRect(Rect a, Rect b) {
    return near(a.minX(), b.minX()) && near(a.minY(), b.minY()) && near(a.width(), b.width()) &&
           near(a.height(), b.height());
}

/// What the button draws: its visible state fill (the colour with the layer opacities around it
/// folded into the alpha), the opacity of its label and the colour of its outline.
struct Look {
    // Only the last fill that passes lookOf's test is kept here, while coverage below counts every
    // one of them.
    std::optional<RGBA> fill;
    double labelOpacity = 0;
    std::optional<RGBA> border;
    // Fills are composited as 1 - (1 - coverage)(1 - alpha); for example fills of alpha 0.5 and
    // 0.2 give 1 - 0.5 * 0.8 = 0.6.
    double coverage = 0; // how opaque all the fills over the whole button are together
};

// Walks the button's own commands with a stack of inherited opacities: PushLayer multiplies in its
// opacity, while clips, transforms and masks push the current value unchanged so that every Pop
// removes exactly one entry. A plain-colour fill only counts as a state fill when its visible
// alpha is above zero and its bounds match the button's frame, so smaller fills such as the label
// block are ignored. Gradient and material paints are skipped.
Look lookOf(ui::TestHost& host, const ui::Element* button) {
    const Rect frame = host.frame(button);
    Look look;
    std::vector<double> opacities{1};
    for (const auto& command : host.commandsOf(button)) {
        if (const auto* layer = std::get_if<ui::dl::PushLayer>(&command)) {
            opacities.push_back(opacities.back() * layer->opacity);
        } else if (std::holds_alternative<ui::dl::PushClip>(command) ||
                   std::holds_alternative<ui::dl::PushTransform>(command) ||
                   std::holds_alternative<ui::dl::PushMask>(command)) {
            opacities.push_back(opacities.back());
        } else if (std::holds_alternative<ui::dl::Pop>(command)) {
            // Keeping the bottom entry means an unbalanced Pop can never empty the stack before
            // opacities.back() is read.
            if (opacities.size() > 1)
                opacities.pop_back();
        } else if (const auto* fill = std::get_if<ui::dl::FillPath>(&command)) {
            const auto* color = std::get_if<RGBA>(&fill->paint);
            if (!color)
                continue;
            // The label is recognised by exact colour; since labelColor has alpha 1, its opacity
            // is simply the stack value, e.g. 0.5 for a disabled button.
            if (*color == labelColor) {
                look.labelOpacity = opacities.back();
            } else if (color->alpha * opacities.back() > 0 && nearRect(fill->path.boundingRect(), frame)) {
                RGBA seen = *color;
                seen.alpha *= opacities.back();
                look.fill = seen;
                look.coverage = 1 - (1 - look.coverage) * (1 - seen.alpha);
            }
        } else if (const auto* stroke = std::get_if<ui::dl::StrokePath>(&command)) {
            // The border is the last plain-colour stroke with the opacities folded in; unlike
            // fills, it is not matched against the frame.
            if (const auto* color = std::get_if<RGBA>(&stroke->paint)) {
                RGBA seen = *color;
                seen.alpha *= opacities.back();
                look.border = seen;
            }
        }
    }
    return look;
}

::testing::AssertionResult sameAlpha(const std::optional<RGBA>& seen, std::optional<double> alpha) {
    // Passes when both are absent or both alphas are near; when only one side is present, the
    // message says which side was drawn and which was expected.
    if (!seen && !alpha)
        return ::testing::AssertionSuccess();
    if (!seen || !alpha)
        return ::testing::AssertionFailure()
               << (seen ? "drawn with alpha " + std::to_string(seen->alpha) : std::string("not drawn"))
               << ", expected " << (alpha ? std::to_string(*alpha) : std::string("nothing"));
    if (!near(seen->alpha, *alpha))
        return ::testing::AssertionFailure() << "alpha " << seen->alpha << ", expected " << *alpha;
    return ::testing::AssertionSuccess();
}

/// Hovers and presses the button as asked, lets the animations finish and reads its look.
Look lookAfter(ui::TestHost& host, bool hover, bool press) {
    // Flushes first so the button is laid out before it is looked up; hovering always comes before
    // pressing, and the 0.5 s advance lets the state transitions settle before the look is read.
    host.flush();
    const ui::Element* button = host.findType<ui::Button>();
    const ui::Point middle = centerOf(button);
    if (hover)
        host.moveMouse(middle);
    if (press)
        host.mouseDown(middle);
    host.advance(0.5);
    return lookOf(host, button);
}

} // namespace

// Runs each style through rest, hover, press and disabled states, each case on a fresh host. Note
// the disabled rows: both the fill and the label are halved, e.g. standard goes from quinary to
// quinary * 0.5 with label 0.5.
TEST(TrellisButtonStyles, EachStateShowsItsFillBorderAndFade) {
    struct Case {
        std::string name;
        Style style;
        // Fields are filled in declaration order by the brace lists below, so the fifth to eighth
        // values are highlightOnHover, hasBackground, fill and label.
        bool hover = false, press = false, disabled = false, highlightOnHover = true, hasBackground = true;
        std::optional<double> fill; // alpha of the visible state fill; none: no fill
        double label = 1;
        std::optional<double> border = std::nullopt; // compact only
    };
    // With highlightOnHover false, hovering keeps the resting quinary fill but pressing still
    // shows quaternary; with hasBackground false, no state fill is drawn at all.
    const std::vector<Case> cases{
        {"standard at rest", Style::standard, false, false, false, true, true, quinary},
        {"standard hovered", Style::standard, true, false, false, true, true, quaternary * 0.7},
        {"standard pressed", Style::standard, true, true, false, true, true, quaternary},
        {"standard disabled", Style::standard, true, true, true, true, true, quinary * 0.5, 0.5},
        {"standard hovered, no highlight", Style::standard, true, false, false, false, true, quinary},
        {"standard pressed, no highlight", Style::standard, true, true, false, false, true, quaternary},
        {"standard without background", Style::standard, true, true, false, true, false, std::nullopt},
        {"standard disabled, no background", Style::standard, false, false, true, true, false, std::nullopt,
         0.5},
        {"compact at rest", Style::compact, false, false, false, true, true, quinary, 1, quaternary},
        {"compact hovered", Style::compact, true, false, false, true, true, quaternary * 0.7, 1,
         quaternary * 0.7},
        {"compact pressed", Style::compact, true, true, false, true, true, quaternary, 1, quaternary * 0.7},
        {"compact disabled", Style::compact, false, false, true, true, true, quinary * 0.5, 0.5, quaternary},
        {"cosmetic at rest", Style::cosmetic, false, false, false, true, true, std::nullopt},
        {"cosmetic hovered", Style::cosmetic, true, false, false, true, true, quaternary * 0.7},
        {"cosmetic pressed", Style::cosmetic, true, true, false, true, true, quaternary},
        {"cosmetic disabled", Style::cosmetic, true, true, true, true, true, std::nullopt, 0.5},
        {"prominent at rest", Style::prominent, false, false, false, true, true, 0.15},
        {"prominent hovered", Style::prominent, true, false, false, true, true, 0.25},
        {"prominent pressed", Style::prominent, true, true, false, true, true, 0.4},
        {"prominent disabled", Style::prominent, true, true, true, true, true, 0.15 * 0.5, 0.5},
    };
    // The disabled, highlight and background settings are applied around the whole column, so they
    // reach the button through the environment.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::TestHost host(buttonView(c.style)
                              .disabled(c.disabled)
                              .modifier(trellisButtonHighlightOnHover(c.highlightOnHover))
                              .modifier(trellisHasBackground(c.hasBackground)),
                          {300, 200});
        const Look look = lookAfter(host, c.hover, c.press);
        EXPECT_TRUE(sameAlpha(look.fill, c.fill));
        EXPECT_TRUE(near(look.labelOpacity, c.label)) << look.labelOpacity;
        // Only compact cases carry a border expectation; the other styles' strokes are not
        // checked.
        if (c.style == Style::compact) {
            EXPECT_TRUE(sameAlpha(look.border, c.border));
        }
    }
}

// The cancel and destructive roles give red even under an orange kit tint; only role-less buttons
// take the tint, or blue when there is none. The alpha check uses the 0.15 resting fade that the
// state test gives prominent buttons.
TEST(TrellisProminentButtonStyle, CancelAndDestructiveAreRedOtherButtonsFollowTheTint) {
    struct Case {
        std::string name;
        std::optional<ui::ButtonRole> role;
        std::optional<ui::Color> tint;
        RGBA expected;
    };
    const std::vector<Case> cases{
        {"cancel", ui::ButtonRole::cancel, ui::Color::orange(), ui::Color::red().resolve()},
        {"destructive", ui::ButtonRole::destructive, std::nullopt, ui::Color::red().resolve()},
        {"no role, default accent", std::nullopt, std::nullopt, ui::Color::blue().resolve()},
        {"no role, kit tint", std::nullopt, ui::Color::orange(), ui::Color::orange().resolve()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View view = buttonView(Style::prominent, block(), c.role);
        if (c.tint)
            view = view.modifier(trellisTintColor(*c.tint));
        ui::TestHost host(view, {300, 200});
        const Look look = lookAfter(host, false, false);
        ASSERT_TRUE(look.fill);
        EXPECT_TRUE(near(look.fill->red, c.expected.red) && near(look.fill->green, c.expected.green) &&
                    near(look.fill->blue, c.expected.blue));
        EXPECT_TRUE(near(look.fill->alpha, c.expected.alpha * 0.15));
    }
}

// The height is the larger of the label's height and the minimum: a 20-point label gives 30 by
// default, 44 when trellisMinHeight asks for 44, and a 50-point label gives 50.
TEST(TrellisButtonStyles, FullWidthStylesStretchTheLabelToTheMinimumHeight) {
    struct Case {
        std::string name;
        CGFloat labelHeight;
        std::optional<CGFloat> minHeight;
        CGFloat height;
    };
    const std::vector<Case> cases{
        {"short label", 20, std::nullopt, 30},
        {"larger minimum", 20, 44, 44},
        {"tall label", 50, std::nullopt, 50},
    };
    // The compact style is left out because it is sized by padding and aspect ratio, as the next
    // test shows.
    for (const Style style : {Style::standard, Style::cosmetic, Style::prominent}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + " in style " + std::to_string(static_cast<int>(style)));
            View view = buttonView(style, block(c.labelHeight));
            if (c.minHeight)
                view = view.modifier(trellisMinHeight(*c.minHeight));
            ui::TestHost host(view, {300, 200});
            host.flush();
            const Rect button = host.frame(host.findType<ui::Button>());
            EXPECT_EQ(button.size, (ui::Size{200, c.height}));
            // The label is centred in the button.
            const Rect label =
                host.frame(host.find([](const ui::Element& e) { return e.frame().width() == 40; }));
            EXPECT_EQ(label.midX(), button.midX());
            EXPECT_EQ(label.midY(), button.midY());
        }
    }
}

// The default padding adds 8 points on each side (40 + 16 = 56). With no padding, a swatch label
// takes its width from the ratio times the 30-point height: 1 gives 30 and 2 gives 60.
TEST(TrellisCompactButtonStyle, IsPaddedAndSizedByTheAspectRatioRules) {
    struct Case {
        std::string name;
        View label;
        std::optional<CGFloat> padding, aspectRatio;
        ui::Size size;
    };
    // A shape label, like the colour well's swatch, takes whatever size the ratio gives it.
    const View swatch = ui::Rectangle().fill(ui::Color(labelColor));
    const std::vector<Case> cases{
        {"default padding", block(), std::nullopt, std::nullopt, {56, 30}},
        {"no padding", block(), 0, std::nullopt, {40, 30}},
        {"square well", swatch, 0, 1, {30, 30}},
        {"wide well", swatch, 0, 2, {60, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View view = buttonView(Style::compact, c.label);
        if (c.padding)
            view = view.modifier(trellisHorizontalPadding(*c.padding));
        if (c.aspectRatio)
            view = view.modifier(trellisAspectRatio(*c.aspectRatio));
        ui::TestHost host(view, {300, 200});
        host.flush();
        EXPECT_EQ(host.frame(host.findType<ui::Button>()).size, c.size);
    }
}

// A clip counts only if its bounds match the button's frame but it excludes the point half a point
// inside the top-left corner, which a plain rectangle would contain and a rounded one does not.
TEST(TrellisButtonStyles, StandardStylesClipToTheButtonCornerRadii) {
    for (const Style style : {Style::standard, Style::cosmetic, Style::prominent}) {
        SCOPED_TRACE(static_cast<int>(style));
        ui::TestHost host(
            buttonView(style).modifier(trellisButtonCornerRadii(ui::RectangleCornerRadii{6, 6, 6, 6})),
            {300, 200});
        host.flush();
        const ui::Element* button = host.findType<ui::Button>();
        bool clipped = false;
        for (const auto& command : host.commandsOf(button))
            if (const auto* clip = std::get_if<ui::dl::PushClip>(&command))
                clipped = clipped || (nearRect(clip->path.boundingRect(), host.frame(button)) &&
                                      !clip->path.contains({host.frame(button).minX() + 0.5,
                                                            host.frame(button).minY() + 0.5}));
        EXPECT_TRUE(clipped);
    }
}

TEST(TrellisCosmeticButtonStyle, TheIconFadesInOnHoverAndLetsClicksThrough) {
    int clicks = 0;
    ui::TestHost host(buttonView(Style::cosmetic, block(), std::nullopt, [&] { ++clicks; }), {300, 200});
    host.flush();
    const ui::Element* button = host.findType<ui::Button>();
    // Uses the same opacity stack as lookOf, but over the whole display list, and keeps the last
    // symbol's opacity; it returns -1 when no symbol is drawn, so the <= 0 checks accept both
    // hidden cases.
    const auto iconOpacity = [&] {
        std::vector<double> opacities{1};
        double seen = -1;
        for (const auto& command : host.displayList().commands) {
            if (const auto* layer = std::get_if<ui::dl::PushLayer>(&command))
                opacities.push_back(opacities.back() * layer->opacity);
            else if (std::holds_alternative<ui::dl::PushClip>(command) ||
                     std::holds_alternative<ui::dl::PushTransform>(command) ||
                     std::holds_alternative<ui::dl::PushMask>(command))
                opacities.push_back(opacities.back());
            else if (std::holds_alternative<ui::dl::Pop>(command))
                opacities.pop_back();
            else if (std::holds_alternative<ui::dl::DrawSymbol>(command))
                seen = opacities.back();
        }
        return seen;
    };
    EXPECT_TRUE(iconOpacity() <= 0); // not drawn, or drawn fully transparent
    const Rect icon = host.frame(host.findSymbol("folder"));
    // At the trailing side, 24 points in.
    EXPECT_TRUE(near(icon.maxX(), host.frame(button).maxX() - 24));
    host.moveMouse(centerOf(button));
    host.advance(0.5);
    EXPECT_TRUE(near(iconOpacity(), 1));
    // Clicking the icon's own centre still runs the button's action once, so the icon does not
    // swallow the click.
    host.click({icon.midX(), icon.midY()});
    host.flush();
    EXPECT_EQ(clicks, 1);
    // (10, 190) lies below the button, which sits at the top of the column, so this ends the hover
    // and the icon should fade out again.
    host.moveMouse({10, 190});
    host.advance(0.5);
    EXPECT_TRUE(iconOpacity() <= 0);
}

// The static_asserts check the accessors' return types at compile time; the runtime check confirms
// the cosmetic style keeps the image it was given.
TEST(ButtonStyles, EachAccessorMakesItsStyle) {
    static_assert(std::is_same_v<decltype(ButtonStyles::trellis()), TrellisButtonStyle>);
    static_assert(std::is_same_v<decltype(ButtonStyles::trellisProminent()), TrellisProminentButtonStyle>);
    static_assert(std::is_same_v<decltype(ButtonStyles::trellisCompact()), TrellisCompactButtonStyle>);
    static_assert(std::is_same_v<decltype(ButtonStyles::trellisCosmetic(ui::Image::system("star"))),
                                 TrellisCosmeticButtonStyle>);
    EXPECT_EQ(ButtonStyles::trellisCosmetic(ui::Image::system("star")).icon, ui::Image::system("star"));
}

// The kit view gives its buttons the standard style unless a button sets its own, and a Form
// styled with TrellisFormStyle gives its sections' buttons the compact style.
TEST(TrellisButtonStyles, TheKitViewAndFormSectionsSetTheirButtonStyles) {
    // The style is copied out, so it outlives the host.
    const auto styleOfButton = [](View root) -> std::optional<ui::AnyButtonStyle> {
        ui::TestHost host(std::move(root), {400, 300});
        host.flush();
        const ui::Element* button = host.findType<ui::Button>();
        if (!button)
            return std::nullopt;
        // Returns nullopt when no button is found, which makes isA fail.
        return button->environment()[ui::env::buttonStyle];
    };
    // The null pointer argument only carries the target type for the dynamic_cast; it is never
    // dereferenced.
    const auto isA = [](const std::optional<ui::AnyButtonStyle>& style, auto* typed) {
        return style && dynamic_cast<decltype(typed)>(&style->style()) != nullptr;
    };
    const View button = ui::Button(ui::Text::verbatim("Go"), [] {});

    EXPECT_TRUE(isA(styleOfButton(TrellisView([button] { return button; })),
                    static_cast<const TrellisButtonStyle*>(nullptr)));
    // A button's own style wins over the kit view's.
    EXPECT_TRUE(isA(
        styleOfButton(TrellisView([button] { return button.buttonStyle(TrellisProminentButtonStyle()); })),
        static_cast<const TrellisProminentButtonStyle*>(nullptr)));
    EXPECT_TRUE(isA(styleOfButton(ui::Form(ui::Section(button)).modifier(ui::formStyle(TrellisFormStyle()))),
                    static_cast<const TrellisCompactButtonStyle*>(nullptr)));
}

// The value sampled at 0.05 s must lie strictly between the resting and hovered coverage, which
// fails if the change is instant or already finished at that point; the check relies on hover
// changing the coverage in every style.
TEST(TrellisButtonStyles, HoverChangesAnimateWithTheFastAnimation) {
    for (const Style style : {Style::standard, Style::compact, Style::cosmetic, Style::prominent}) {
        SCOPED_TRACE(static_cast<int>(style));
        ui::TestHost host(buttonView(style), {300, 200});
        const double resting = lookAfter(host, false, false).coverage;
        const ui::Element* button = host.findType<ui::Button>();
        host.moveMouse(centerOf(button));
        host.advance(0.05); // half of the default fast animation
        const double halfway = lookOf(host, button).coverage;
        host.advance(0.5);
        const double hovered = lookOf(host, button).coverage;
        EXPECT_GT(halfway, std::min(resting, hovered));
        EXPECT_LT(halfway, std::max(resting, hovered));
    }
}
