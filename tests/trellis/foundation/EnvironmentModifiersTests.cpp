// The kit's environment values and the modifiers that set them, read back through a probe view.
#include "platform/dispatch/ContinuousClock.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using ui::CGFloat;
using ui::EdgeSet;
using ui::RectangleCornerRadii;
using ui::View;

namespace {

// Every kit value, with its type.
#define TRELLIS_VALUES(X)                                                                                    \
    X(ui::Color, trellisTintColor)                                                                           \
    X(ui::Animation, trellisAnimation)                                                                       \
    X(ui::Animation, trellisAnimationFast)                                                                   \
    X(RectangleCornerRadii, trellisCornerRadii)                                                              \
    X(RectangleCornerRadii, trellisButtonCornerRadii)                                                        \
    X(RectangleCornerRadii, trellisCompactButtonCornerRadii)                                                 \
    X(RectangleCornerRadii, trellisListItemCornerRadii)                                                      \
    X(RectangleCornerRadii, trellisPopupCornerRadii)                                                         \
    X(RectangleCornerRadii, trellisSheetCornerRadii)                                                         \
    X(CGFloat, trellisMinHeight)                                                                             \
    X(CGFloat, trellisHorizontalPadding)                                                                     \
    X(CGFloat, trellisPopupPadding)                                                                          \
    X(CGFloat, trellisFormSpacing)                                                                           \
    X(CGFloat, trellisSidebarOverflow)                                                                       \
    X(CGFloat, trellisTitleBarHeight)                                                                        \
    X(CGFloat, trellisListItemHeight)                                                                        \
    X(CGFloat, trellisContentMarginsTop)                                                                     \
    X(CGFloat, trellisContentMarginsLeading)                                                                 \
    X(CGFloat, trellisContentMarginsBottom)                                                                  \
    X(CGFloat, trellisContentMarginsTrailing)                                                                \
    X(std::optional<CGFloat>, trellisAspectRatio)                                                            \
    X(std::optional<ui::ContentMode>, trellisAspectRatioContentMode)                                         \
    X(bool, trellisAspectRatioHasFixedHeight)                                                                \
    X(std::optional<CGFloat>, trellisListFixedHeightUntil)                                                   \
    X(std::optional<CGFloat>, trellisSectionMaxWidth)                                                        \
    X(bool, trellisIsBordered)                                                                               \
    X(bool, trellisHasBackground)                                                                            \
    X(bool, trellisHasDividers)                                                                              \
    X(bool, trellisButtonHighlightOnHover)                                                                   \
    X(bool, trellisListItemHighlightOnHover)                                                                 \
    X(bool, trellisSectionIsMasked)                                                                          \
    X(bool, trellisSheetIsMovableByWindowBackground)                                                         \
    X(bool, trellisSheetClosesOnDefocus)                                                                     \
    X(bool, trellisColorPickerHasCancel)                                                                     \
    X(bool, trellisColorPickerHasDone)                                                                       \
    X(bool, trellisItemBeingHovered)                                                                         \
    X(bool, trellisClickedOutside)                                                                           \
    X(std::optional<ui::Material>, trellisButtonMaterial)                                                    \
    X(std::optional<ui::Material>, trellisSectionMaterial)                                                   \
    X(TrellisPaneLayout, trellisPaneLayout)                                                                  \
    X(TrellisSectionLayout, trellisSectionLayout)                                                            \
    X(TrellisPopoverTrigger, trellisPopoverTrigger)                                                          \
    X(TrellisPopoverShade, trellisPopoverShade)                                                              \
    X(TrellisModalStyle, trellisModalStyle)                                                                  \
    X(TrellisModalContentWrapperFunction, trellisModalContentWrapper)                                        \
    X(TrellisSheetPresentation, trellisSheetPresentation)                                                    \
    X(TrellisWindowReference, trellisWindow)                                                                 \
    X(TrellisComposeStyle, trellisComposeStyle)                                                              \
    X(TrellisComposeControlSize, trellisComposeControlSize)                                                  \
    X(TrellisCompactPickerStyle, trellisCompactPickerStyle)                                                  \
    X(TrellisListRoundedCornerBehavior, trellisListRoundedTopCornerBehavior)                                 \
    X(TrellisListRoundedCornerBehavior, trellisListRoundedBottomCornerBehavior)                              \
    X(TrellisPickerRoundedCornerBehavior, trellisPickerRoundedTopCornerBehavior)                             \
    X(TrellisPickerRoundedCornerBehavior, trellisPickerRoundedBottomCornerBehavior)                          \
    X(TrellisSliderLayout, trellisSliderLayout)                                                              \
    X(TrellisSliderPickerLayout, trellisSliderPickerLayout)                                                  \
    X(TrellisStepperDirection, trellisStepperDirection)                                                      \
    X(TrellisStepperAlignment, trellisStepperAlignment)

/// What a view sees of the kit's environment (and the platform tint).
struct Snapshot {
// Expanded once per TRELLIS_VALUES entry, so X(CGFloat, trellisMinHeight) becomes "CGFloat
// trellisMinHeight = Key_trellisMinHeight.defaultValue();". Starting each field at its key's
// default means a field the probe never writes still holds a meaningful value. Adding one
// TRELLIS_VALUES line extends the snapshot, the probe's reads and valueNames together.
#define SNAPSHOT_FIELD(Type, name) Type name = Key_##name.defaultValue();
    TRELLIS_VALUES(SNAPSHOT_FIELD)
#undef SNAPSHOT_FIELD
    std::optional<ui::Color> platformTint;
};

/// Reads every kit value through its context and records what it saw.
class EnvironmentProbe final : public ui::Component<EnvironmentProbe> {
  public:
    // The sink is shared between the test and the probe, so the snapshot stays readable however
    // long the view tree keeps or copies the probe, and after the host is gone.
    explicit EnvironmentProbe(std::shared_ptr<Snapshot> sink) : sink_(std::move(sink)) {}
    // body is const yet fills the snapshot, because only the pointer is const. Each render
    // overwrites every field, so after several renders the sink holds the last one.
    View body(ui::Context& cx) const {
        Snapshot& s = *sink_;
// Each entry becomes "s.name = cx.environment(Key_name);", reading the value the context resolves
// at the probe's place in the tree, after every modifier above it.
#define SNAPSHOT_READ(Type, name) s.name = cx.environment(Key_##name);
        TRELLIS_VALUES(SNAPSHOT_READ)
#undef SNAPSHOT_READ
        s.platformTint = cx.environment(ui::env::tint);
        // A fixed 10 by 10 rectangle gives the host something to lay out; what it draws is never
        // checked.
        return ui::Rectangle().frame(10, 10);
    }

  private:
    std::shared_ptr<Snapshot> sink_;
};

/// The snapshot a probe wrapped by `wrap` records.
Snapshot probe(const std::function<View(View)>& wrap) {
    // A fresh sink per call, so no two probes share a snapshot.
    auto sink = std::make_shared<Snapshot>();
    // wrap gets the bare probe and returns it inside its modifiers. The host renders that tree in
    // a 100 by 100 space, so each modifier is an ancestor of the probe and its writes reach it.
    ui::TestHost host(wrap(EnvironmentProbe(sink)), {100, 100});
    // flush lets the host run its pending render, so body has filled the sink before it is read.
    host.flush();
    // The snapshot is copied out while the host is still alive.
    return *sink;
}

// Stringizing every TRELLIS_VALUES name gives the full list of keys the defaults test must cover,
// kept in step with Snapshot by the same macro.
const std::vector<std::string> valueNames{
#define VALUE_NAME(Type, name) #name,
    TRELLIS_VALUES(VALUE_NAME)
#undef VALUE_NAME
};

// One row of the defaults table: the key it covers, and a check that the snapshot holds that key's
// default.
struct DefaultCase {
    std::string name;
    std::function<bool(const Snapshot&)> holds;
};

TEST(TrellisEnvironmentValues, AViewWithNoModifierAboveSeesEveryDefault) {
    // Builds radii equal on all four corners, the shape every default radius takes.
    const auto radii = [](CGFloat r) { return RectangleCornerRadii::all(r); };
    // Rows are named by key so the set of names can be compared with valueNames afterwards. A key
    // without a row, or a row whose name matches no key, fails that comparison.
    const std::vector<DefaultCase> cases{
        {"trellisTintColor",
         [](const Snapshot& s) { return s.trellisTintColor == ui::Color::accentColor(); }},
        {"trellisAnimation",
         [](const Snapshot& s) { return s.trellisAnimation == ui::Animation::spring(0.2, 1.0, 0); }},
        {"trellisAnimationFast",
         [](const Snapshot& s) { return s.trellisAnimationFast == ui::Animation::easeInOut(0.1); }},
        {"trellisCornerRadii", [&](const Snapshot& s) { return s.trellisCornerRadii == radii(12); }},
        {"trellisButtonCornerRadii",
         [&](const Snapshot& s) { return s.trellisButtonCornerRadii == radii(2); }},
        {"trellisCompactButtonCornerRadii",
         [&](const Snapshot& s) { return s.trellisCompactButtonCornerRadii == radii(8); }},
        {"trellisListItemCornerRadii",
         [&](const Snapshot& s) { return s.trellisListItemCornerRadii == radii(2); }},
        {"trellisPopupCornerRadii",
         [&](const Snapshot& s) { return s.trellisPopupCornerRadii == radii(12); }},
        {"trellisSheetCornerRadii",
         [&](const Snapshot& s) { return s.trellisSheetCornerRadii == radii(12); }},
        {"trellisMinHeight", [](const Snapshot& s) { return s.trellisMinHeight == 30; }},
        {"trellisHorizontalPadding", [](const Snapshot& s) { return s.trellisHorizontalPadding == 8; }},
        {"trellisPopupPadding", [](const Snapshot& s) { return s.trellisPopupPadding == 12; }},
        {"trellisFormSpacing", [](const Snapshot& s) { return s.trellisFormSpacing == 15; }},
        {"trellisSidebarOverflow", [](const Snapshot& s) { return s.trellisSidebarOverflow == 50; }},
        {"trellisTitleBarHeight", [](const Snapshot& s) { return s.trellisTitleBarHeight == 50; }},
        {"trellisListItemHeight", [](const Snapshot& s) { return s.trellisListItemHeight == 50; }},
        {"trellisContentMarginsTop", [](const Snapshot& s) { return s.trellisContentMarginsTop == 0; }},
        {"trellisContentMarginsLeading",
         [](const Snapshot& s) { return s.trellisContentMarginsLeading == 0; }},
        {"trellisContentMarginsBottom", [](const Snapshot& s) { return s.trellisContentMarginsBottom == 0; }},
        {"trellisContentMarginsTrailing",
         [](const Snapshot& s) { return s.trellisContentMarginsTrailing == 0; }},
        {"trellisAspectRatio", [](const Snapshot& s) { return !s.trellisAspectRatio; }},
        {"trellisAspectRatioContentMode",
         [](const Snapshot& s) { return s.trellisAspectRatioContentMode == ui::ContentMode::fit; }},
        {"trellisAspectRatioHasFixedHeight",
         [](const Snapshot& s) { return s.trellisAspectRatioHasFixedHeight; }},
        {"trellisListFixedHeightUntil", [](const Snapshot& s) { return !s.trellisListFixedHeightUntil; }},
        {"trellisSectionMaxWidth",
         [](const Snapshot& s) { return s.trellisSectionMaxWidth == ui::infinity; }},
        {"trellisIsBordered", [](const Snapshot& s) { return s.trellisIsBordered; }},
        {"trellisHasBackground", [](const Snapshot& s) { return s.trellisHasBackground; }},
        {"trellisHasDividers", [](const Snapshot& s) { return s.trellisHasDividers; }},
        {"trellisButtonHighlightOnHover", [](const Snapshot& s) { return s.trellisButtonHighlightOnHover; }},
        {"trellisListItemHighlightOnHover",
         [](const Snapshot& s) { return s.trellisListItemHighlightOnHover; }},
        {"trellisSectionIsMasked", [](const Snapshot& s) { return !s.trellisSectionIsMasked; }},
        {"trellisSheetIsMovableByWindowBackground",
         [](const Snapshot& s) { return !s.trellisSheetIsMovableByWindowBackground; }},
        {"trellisSheetClosesOnDefocus", [](const Snapshot& s) { return !s.trellisSheetClosesOnDefocus; }},
        {"trellisColorPickerHasCancel", [](const Snapshot& s) { return !s.trellisColorPickerHasCancel; }},
        {"trellisColorPickerHasDone", [](const Snapshot& s) { return !s.trellisColorPickerHasDone; }},
        {"trellisItemBeingHovered", [](const Snapshot& s) { return !s.trellisItemBeingHovered; }},
        {"trellisClickedOutside", [](const Snapshot& s) { return !s.trellisClickedOutside; }},
        {"trellisButtonMaterial", [](const Snapshot& s) { return !s.trellisButtonMaterial; }},
        {"trellisSectionMaterial", [](const Snapshot& s) { return !s.trellisSectionMaterial; }},
        {"trellisPaneLayout",
         [](const Snapshot& s) { return s.trellisPaneLayout == TrellisPaneLayout::stacked(15); }},
        {"trellisSectionLayout",
         [](const Snapshot& s) { return s.trellisSectionLayout == TrellisSectionLayout::stacked(0); }},
        {"trellisPopoverTrigger",
         [](const Snapshot& s) {
             // The default trigger must be the hover case. asHover gives null for any other case,
             // and the && stops before a null is dereferenced; all three delays must then be 0.5.
             const auto* hover = s.trellisPopoverTrigger.asHover();
             return hover && hover->showDelay == 0.5 && hover->hideDelay == 0.5 &&
                    hover->throttleDelay == 0.5;
         }},
        {"trellisPopoverShade",
         [](const Snapshot& s) {
             // style() gives a pointer that is null when the shade holds no style, so a missing
             // style fails the check instead of being read.
             const auto* style = s.trellisPopoverShade.style();
             return style && *style == ui::AnyShapeStyle::secondary();
         }},
        {"trellisModalStyle",
         [](const Snapshot& s) { return s.trellisModalStyle.kind() == TrellisModalStyle::Case::sheet; }},
        {"trellisModalContentWrapper",
         [](const Snapshot& s) {
             // The default wrapper must hand any content back unchanged, so wrapping a plain
             // rectangle returns a view equal to it.
             const View content = ui::Rectangle();
             return s.trellisModalContentWrapper(content) == content;
         }},
        {"trellisSheetPresentation",
         [](const Snapshot& s) {
             // All three parts of the default presentation are checked: window target, centred
             // alignment and a zero offset.
             return s.trellisSheetPresentation.target == TrellisSheetPresentationTarget::window &&
                    s.trellisSheetPresentation.alignment == TrellisSheetPresentationAlignment::centered &&
                    s.trellisSheetPresentation.offset == ui::Point{0, 0};
         }},
        {"trellisWindow", [](const Snapshot& s) { return s.trellisWindow.lock() == nullptr; }},
        {"trellisComposeStyle",
         [](const Snapshot& s) { return s.trellisComposeStyle == TrellisComposeStyle::regular; }},
        {"trellisComposeControlSize",
         [](const Snapshot& s) {
             return s.trellisComposeControlSize == TrellisComposeControlSize::automatic;
         }},
        {"trellisCompactPickerStyle",
         [](const Snapshot& s) { return s.trellisCompactPickerStyle == TrellisCompactPickerStyle::menu; }},
        {"trellisListRoundedTopCornerBehavior",
         [](const Snapshot& s) {
             // The rounded-corner behaviours for lists and for pickers all default to never, on
             // the top edge and on the bottom edge.
             return s.trellisListRoundedTopCornerBehavior == TrellisListRoundedCornerBehavior::never;
         }},
        {"trellisListRoundedBottomCornerBehavior",
         [](const Snapshot& s) {
             return s.trellisListRoundedBottomCornerBehavior == TrellisListRoundedCornerBehavior::never;
         }},
        {"trellisPickerRoundedTopCornerBehavior",
         [](const Snapshot& s) {
             return s.trellisPickerRoundedTopCornerBehavior == TrellisPickerRoundedCornerBehavior::never;
         }},
        {"trellisPickerRoundedBottomCornerBehavior",
         [](const Snapshot& s) {
             return s.trellisPickerRoundedBottomCornerBehavior == TrellisPickerRoundedCornerBehavior::never;
         }},
        {"trellisSliderLayout",
         [](const Snapshot& s) { return s.trellisSliderLayout == TrellisSliderLayout::regular(); }},
        {"trellisSliderPickerLayout",
         [](const Snapshot& s) {
             return s.trellisSliderPickerLayout == TrellisSliderPickerLayout::regular();
         }},
        {"trellisStepperDirection",
         [](const Snapshot& s) { return s.trellisStepperDirection == TrellisStepperDirection::horizontal; }},
        {"trellisStepperAlignment",
         [](const Snapshot& s) { return s.trellisStepperAlignment == TrellisStepperAlignment::trailing; }},
    };

    // The identity wrap puts no modifier above the probe, so every field reads the key's default.
    const Snapshot seen = probe([](View v) { return v; });
    std::set<std::string> checked;
    for (const DefaultCase& c : cases) {
        // A failing row prints its key name, since the lambdas themselves carry none.
        EXPECT_TRUE(c.holds(seen)) << c.name;
        checked.insert(c.name);
    }
    // Comparing the set of checked names with valueNames makes a value added to TRELLIS_VALUES
    // without a default row fail here.
    EXPECT_EQ(checked, std::set<std::string>(valueNames.begin(), valueNames.end()))
        << "every value's default is checked, each once";
    // platformTint stays empty because the kit tint's default does not reach the platform key;
    // only setting the kit tint writes it, as the tint chain case checks.
    EXPECT_FALSE(seen.platformTint) << "no platform tint unless the kit tint is set";
}

// One chain case: a description for the trace, the modifiers to put around the probe, and the
// expectations run on what the probe saw.
struct ChainCase {
    std::string name;
    std::function<View(View)> wrap; // modifiers around the probe, innermost first
    std::function<void(const Snapshot&)> check;
};

// In every chain, v.modifier(a).modifier(b) puts a nearer the view and b above it. Where both
// write the same value, the probe sees a's, and each case below reads that way.
TEST(TrellisEnvironmentModifiers, ModifierChainsWriteTheValuesTheirSubtreeSees) {
    const std::vector<ChainCase> cases{
        {"content margins with only the top edge keep the inherited other three",
         [](View v) {
             // Worked: the outer modifier writes insets of 1, 2, 3 and 4 to top, leading, bottom
             // and trailing. The inner one then writes only the top, 10, so the probe sees 10, 2,
             // 3, 4.
             return v.modifier(trellisContentMargins(EdgeSet::top(), 10))
                 .modifier(trellisContentMargins(ui::EdgeInsets{1, 2, 3, 4}));
         },
         [](const Snapshot& s) {
             EXPECT_EQ(s.trellisContentMarginsTop, 10);
             EXPECT_EQ(s.trellisContentMarginsLeading, 2);
             EXPECT_EQ(s.trellisContentMarginsBottom, 3);
             EXPECT_EQ(s.trellisContentMarginsTrailing, 4);
         }},
        {"content margins with only the top edge and nothing above leave the others at 0",
         [](View v) { return v.modifier(trellisContentMargins(EdgeSet::top(), 10)); },
         [](const Snapshot& s) {
             EXPECT_EQ(s.trellisContentMarginsTop, 10);
             // With nothing written above, the three edges the inner modifier leaves alone keep
             // their default of 0, so their sum is 0.
             EXPECT_EQ(s.trellisContentMarginsLeading + s.trellisContentMarginsBottom +
                           s.trellisContentMarginsTrailing,
                       0);
         }},
        {"horizontal content margins",
         [](View v) {
             // The outer single-length form writes 9 on all four edges. The inner one writes 6 on
             // leading and trailing only, giving 9, 6, 9, 6.
             return v.modifier(trellisContentMargins(EdgeSet::horizontal(), 6))
                 .modifier(trellisContentMargins(9));
         },
         [](const Snapshot& s) {
             EXPECT_EQ(s.trellisContentMarginsTop, 9);
             EXPECT_EQ(s.trellisContentMarginsLeading, 6);
             EXPECT_EQ(s.trellisContentMarginsBottom, 9);
             EXPECT_EQ(s.trellisContentMarginsTrailing, 6);
         }},
        {"zero insets override every margin written above",
         [](View v) {
             // An all-zero EdgeInsets still counts as a write on every edge, so it hides the outer
             // 7 everywhere instead of being treated as no value.
             return v.modifier(trellisContentMargins(ui::EdgeInsets{})).modifier(trellisContentMargins(7));
         },
         [](const Snapshot& s) {
             EXPECT_EQ(s.trellisContentMarginsTop, 0);
             EXPECT_EQ(s.trellisContentMarginsLeading, 0);
             EXPECT_EQ(s.trellisContentMarginsBottom, 0);
             EXPECT_EQ(s.trellisContentMarginsTrailing, 0);
         }},
        {"an empty aspect ratio is written, the mode too, the fixed-height flag is inherited",
         [](View v) {
             // The inner call writes an empty ratio and the fit mode, masking the outer 3.0 and
             // fill. Its empty fixed-height argument writes nothing, so the outer false shows
             // through.
             return v.modifier(trellisAspectRatio(std::nullopt, ui::ContentMode::fit, std::nullopt))
                 .modifier(trellisAspectRatio(3.0, ui::ContentMode::fill, false));
         },
         [](const Snapshot& s) {
             EXPECT_FALSE(s.trellisAspectRatio);
             EXPECT_EQ(s.trellisAspectRatioContentMode, ui::ContentMode::fit);
             EXPECT_FALSE(s.trellisAspectRatioHasFixedHeight);
         }},
        {"the ratio of a 200 by 100 size is 2",
         [](View v) {
             // A size's ratio is width over height, 200 / 100 = 2, stored with the given mode and
             // flag.
             return v.modifier(trellisAspectRatio(ui::Size{200, 100}, ui::ContentMode::fill, true));
         },
         [](const Snapshot& s) {
             EXPECT_EQ(s.trellisAspectRatio, 2.0);
             EXPECT_EQ(s.trellisAspectRatioContentMode, ui::ContentMode::fill);
             EXPECT_TRUE(s.trellisAspectRatioHasFixedHeight);
         }},
        {"a size without height gives no ratio",
         [](View v) {
             // A zero height yields an empty ratio, and that empty ratio is still written, hiding
             // the outer 4.0.
             return v.modifier(trellisAspectRatio(ui::Size{200, 0})).modifier(trellisAspectRatio(4.0));
         },
         [](const Snapshot& s) { EXPECT_FALSE(s.trellisAspectRatio); }},
        {"an empty size gives no ratio",
         [](View v) {
             // Zero width and zero height together also yield no ratio.
             return v.modifier(trellisAspectRatio(ui::Size{0, 0}));
         },
         [](const Snapshot& s) { EXPECT_FALSE(s.trellisAspectRatio); }},
        {"disabling the aspect ratio empties the content mode",
         [](View v) {
             // Disabling writes an empty content mode over the outer fill but leaves the ratio
             // alone, so the outer 2.0 still reaches the probe.
             return v.modifier(trellisAspectRatioDisabled(true))
                 .modifier(trellisAspectRatio(2.0, ui::ContentMode::fill));
         },
         [](const Snapshot& s) {
             EXPECT_FALSE(s.trellisAspectRatioContentMode);
             EXPECT_EQ(s.trellisAspectRatio, 2.0);
         }},
        {"not disabling the aspect ratio keeps the inherited mode",
         [](View v) {
             // Passing false writes nothing to the mode, so the fill written above stays.
             return v.modifier(trellisAspectRatioDisabled(false))
                 .modifier(trellisAspectRatio(2.0, ui::ContentMode::fill));
         },
         [](const Snapshot& s) { EXPECT_EQ(s.trellisAspectRatioContentMode, ui::ContentMode::fill); }},
        {"colour-picker controls with only the cancel flag set only that flag",
         [](View v) {
             // The inner call sets cancel and passes empty for done. The outer call writes done as
             // true, which is what the probe sees.
             return v.modifier(trellisColorPickerControls(true, std::nullopt))
                 .modifier(trellisColorPickerControls(std::nullopt, true));
         },
         [](const Snapshot& s) {
             EXPECT_TRUE(s.trellisColorPickerHasCancel);
             EXPECT_TRUE(s.trellisColorPickerHasDone) << "inherited from above";
         }},
        {"colour-picker controls with only the cancel flag and nothing above",
         [](View v) { return v.modifier(trellisColorPickerControls(true, std::nullopt)); },
         [](const Snapshot& s) {
             EXPECT_TRUE(s.trellisColorPickerHasCancel);
             // With no outer call, done keeps its default of false.
             EXPECT_FALSE(s.trellisColorPickerHasDone);
         }},
        {"an empty section max width replaces the default infinity",
         [](View v) { return v.modifier(trellisSectionMaxWidth(std::nullopt)); },
         [](const Snapshot& s) { EXPECT_FALSE(s.trellisSectionMaxWidth); }},
        {"rounded corners of lists and pickers: one behaviour for both edges, or one edge alone",
         [](View v) {
             // For lists, the inner call writes only the bottom edge (fixedHeight) and the outer
             // single-behaviour call writes always to both, so top shows always and bottom shows
             // fixedHeight. For pickers only the top is written, so the bottom keeps its default,
             // never.
             return v
                 .modifier(
                     trellisListRoundedCorners(std::nullopt, TrellisListRoundedCornerBehavior::fixedHeight))
                 .modifier(trellisListRoundedCorners(TrellisListRoundedCornerBehavior::always))
                 .modifier(
                     trellisPickerRoundedCorners(TrellisPickerRoundedCornerBehavior::always, std::nullopt));
         },
         [](const Snapshot& s) {
             EXPECT_EQ(s.trellisListRoundedTopCornerBehavior, TrellisListRoundedCornerBehavior::always);
             EXPECT_EQ(s.trellisListRoundedBottomCornerBehavior,
                       TrellisListRoundedCornerBehavior::fixedHeight);
             EXPECT_EQ(s.trellisPickerRoundedTopCornerBehavior, TrellisPickerRoundedCornerBehavior::always);
             EXPECT_EQ(s.trellisPickerRoundedBottomCornerBehavior, TrellisPickerRoundedCornerBehavior::never);
         }},
        {"the write nearest the view wins",
         [](View v) { return v.modifier(trellisMinHeight(50)).modifier(trellisMinHeight(40)); },
         [](const Snapshot& s) { EXPECT_EQ(s.trellisMinHeight, 50); }},
        {"the kit tint also sets the platform tint",
         [](View v) { return v.modifier(trellisTintColor(ui::Color::orange())); },
         [](const Snapshot& s) {
             EXPECT_EQ(s.trellisTintColor, ui::Color::orange());
             // Unlike the default case, setting the kit tint also writes the platform tint key,
             // with the same colour.
             EXPECT_EQ(s.platformTint, ui::Color::orange());
         }},
        {"single-radius setters put the radius on all four corners",
         [](View v) {
             // Every single-radius setter except the popup one is applied, each with its own
             // radius, so a setter that wrote a neighbour's key would show up.
             return v.modifier(trellisCornerRadius(3))
                 .modifier(trellisButtonCornerRadius(4))
                 .modifier(trellisCompactButtonCornerRadius(5))
                 .modifier(trellisListItemCornerRadius(6))
                 .modifier(trellisSheetCornerRadius(7));
         },
         [](const Snapshot& s) {
             EXPECT_EQ(s.trellisCornerRadii, RectangleCornerRadii::all(3));
             EXPECT_EQ(s.trellisButtonCornerRadii, RectangleCornerRadii::all(4));
             EXPECT_EQ(s.trellisCompactButtonCornerRadii, RectangleCornerRadii::all(5));
             EXPECT_EQ(s.trellisListItemCornerRadii, RectangleCornerRadii::all(6));
             EXPECT_EQ(s.trellisSheetCornerRadii, RectangleCornerRadii::all(7));
             // The popup radii are not set in this chain and stay at their default of 12.
             EXPECT_EQ(s.trellisPopupCornerRadii, RectangleCornerRadii::all(12));
         }},
        {"the modal content wrapper hands the content to the given function",
         [](View v) {
             // The given function pads content by 3, so its output is a new view wrapping the
             // original.
             return v.modifier(trellisModalContentWrapper([](View content) { return content.padding(3); }));
         },
         [](const Snapshot& s) {
             const View content = ui::Rectangle();
             const View wrapped = s.trellisModalContentWrapper(content);
             // The result must differ from the content, and its node must point back at that same
             // content, showing the content went through the given function.
             EXPECT_NE(wrapped, content);
             // ASSERT ends the case before a null wrappedContent is dereferenced.
             ASSERT_NE(wrapped.node().wrappedContent(), nullptr);
             EXPECT_EQ(*wrapped.node().wrappedContent(), content);
         }},
    };
    // probe builds a fresh host for each case, so no tree or state carries over between cases.
    for (const ChainCase& c : cases) {
        // The case description labels any failure raised inside its check.
        SCOPED_TRACE(c.name);
        c.check(probe(c.wrap));
    }
}

// Every single-value setter is applied once with a value off its default (31 against 30, 9 against
// 8, and so on), so a setter that wrote nothing or wrote the wrong key would fail. Each writes a
// different key, so their order does not matter here.
TEST(TrellisEnvironmentModifiers, EverySingleValueSetterWritesItsOwnValue) {
    // Four different radii, so a setter that copied one corner to all four would not match.
    const RectangleCornerRadii uneven(1, 2, 3, 4);
    const Snapshot s = probe([&](View v) {
        return v.modifier(trellisAnimation(ui::Animation::easeInOut(0.3)))
            .modifier(trellisAnimationFast(ui::Animation::easeInOut(0.4)))
            .modifier(trellisMinHeight(31))
            .modifier(trellisHorizontalPadding(9))
            .modifier(trellisPopupPadding(13))
            .modifier(trellisFormSpacing(16))
            .modifier(trellisTitleBarHeight(51))
            .modifier(trellisListItemHeight(52))
            .modifier(trellisSidebarOverflow(53))
            .modifier(trellisListFixedHeightUntil(200.0))
            .modifier(trellisSectionMaxWidth(500.0))
            .modifier(trellisCornerRadii(uneven))
            .modifier(trellisButtonCornerRadii(uneven))
            .modifier(trellisCompactButtonCornerRadii(uneven))
            .modifier(trellisListItemCornerRadii(uneven))
            .modifier(trellisPopupCornerRadii(uneven))
            .modifier(trellisSheetCornerRadii(uneven))
            .modifier(trellisIsBordered(false))
            .modifier(trellisHasBackground(false))
            .modifier(trellisHasDividers(false))
            .modifier(trellisButtonHighlightOnHover(false))
            .modifier(trellisListItemHighlightOnHover(false))
            .modifier(trellisSectionIsMasked(true))
            .modifier(trellisSheetIsMovableByWindowBackground(true))
            .modifier(trellisSheetClosesOnDefocus(true))
            .modifier(trellisButtonMaterial(ui::Material::thin()))
            .modifier(trellisSectionMaterial(ui::Material::thick()))
            .modifier(trellisPaneLayout(TrellisPaneLayout::form()))
            .modifier(trellisSectionLayout(TrellisSectionLayout::section()))
            .modifier(trellisPopoverTrigger(TrellisPopoverTrigger::forceTouch(0.7)))
            .modifier(trellisPopoverShade(TrellisPopoverShade::none()))
            .modifier(trellisModalStyle(TrellisModalStyle::popover()))
            .modifier(trellisSheetPresentation(TrellisSheetPresentation::screenCentered()))
            .modifier(trellisComposeStyle(TrellisComposeStyle::inline_))
            .modifier(trellisComposeControlSize(TrellisComposeControlSize::mini))
            .modifier(trellisCompactPickerStyle(TrellisCompactPickerStyle::segmented))
            .modifier(trellisSliderLayout(TrellisSliderLayout::compact(60.0, true)))
            .modifier(trellisSliderPickerLayout(TrellisSliderPickerLayout::compact(std::nullopt, false)))
            .modifier(trellisStepperDirection(TrellisStepperDirection::verticalAlternate))
            .modifier(trellisStepperAlignment(TrellisStepperAlignment::none));
    });
    EXPECT_EQ(s.trellisAnimation, ui::Animation::easeInOut(0.3));
    EXPECT_EQ(s.trellisAnimationFast, ui::Animation::easeInOut(0.4));
    EXPECT_EQ(s.trellisMinHeight, 31);
    EXPECT_EQ(s.trellisHorizontalPadding, 9);
    EXPECT_EQ(s.trellisPopupPadding, 13);
    EXPECT_EQ(s.trellisFormSpacing, 16);
    EXPECT_EQ(s.trellisTitleBarHeight, 51);
    EXPECT_EQ(s.trellisListItemHeight, 52);
    EXPECT_EQ(s.trellisSidebarOverflow, 53);
    EXPECT_EQ(s.trellisListFixedHeightUntil, 200.0);
    EXPECT_EQ(s.trellisSectionMaxWidth, 500.0);
    // All six radii keys must come back as the uneven value, corner by corner.
    for (const RectangleCornerRadii& r :
         {s.trellisCornerRadii, s.trellisButtonCornerRadii, s.trellisCompactButtonCornerRadii,
          s.trellisListItemCornerRadii, s.trellisPopupCornerRadii, s.trellisSheetCornerRadii})
        EXPECT_EQ(r, uneven);
    EXPECT_FALSE(s.trellisIsBordered);
    EXPECT_FALSE(s.trellisHasBackground);
    EXPECT_FALSE(s.trellisHasDividers);
    EXPECT_FALSE(s.trellisButtonHighlightOnHover);
    EXPECT_FALSE(s.trellisListItemHighlightOnHover);
    EXPECT_TRUE(s.trellisSectionIsMasked);
    EXPECT_TRUE(s.trellisSheetIsMovableByWindowBackground);
    EXPECT_TRUE(s.trellisSheetClosesOnDefocus);
    EXPECT_EQ(s.trellisButtonMaterial, ui::Material::thin());
    EXPECT_EQ(s.trellisSectionMaterial, ui::Material::thick());
    EXPECT_EQ(s.trellisPaneLayout, TrellisPaneLayout::form());
    EXPECT_EQ(s.trellisSectionLayout, TrellisSectionLayout::section());
    // The popover trigger must now be the force-touch case. The ASSERT stops before a null is
    // dereferenced, and the threshold must then be the 0.7 passed in.
    ASSERT_NE(s.trellisPopoverTrigger.asForceTouch(), nullptr);
    EXPECT_EQ(s.trellisPopoverTrigger.asForceTouch()->threshold, 0.7);
    EXPECT_EQ(s.trellisPopoverShade.kind(), TrellisPopoverShade::Case::none);
    EXPECT_EQ(s.trellisModalStyle.kind(), TrellisModalStyle::Case::popover);
    EXPECT_EQ(s.trellisSheetPresentation, TrellisSheetPresentation::screenCentered());
    EXPECT_EQ(s.trellisComposeStyle, TrellisComposeStyle::inline_);
    EXPECT_EQ(s.trellisComposeControlSize, TrellisComposeControlSize::mini);
    EXPECT_EQ(s.trellisCompactPickerStyle, TrellisCompactPickerStyle::segmented);
    EXPECT_EQ(s.trellisSliderLayout, TrellisSliderLayout::compact(60.0, true));
    EXPECT_EQ(s.trellisSliderPickerLayout, TrellisSliderPickerLayout::compact(std::nullopt, false));
    EXPECT_EQ(s.trellisStepperDirection, TrellisStepperDirection::verticalAlternate);
    EXPECT_EQ(s.trellisStepperAlignment, TrellisStepperAlignment::none);
}

// The padding is written on the inner stack only. The probe inside sees 20, while its sibling
// outside that stack keeps the default of 8.
TEST(TrellisEnvironmentModifiers, AWriteReachesTheWholeSubtreeAndStopsAtItsEdge) {
    // Two sinks: one for the probe inside the modified subtree and one for the probe beside it.
    auto inside = std::make_shared<Snapshot>();
    auto beside = std::make_shared<Snapshot>();
    ui::TestHost host(ui::VStack({ui::VStack({ui::Rectangle().frame(5, 5), EnvironmentProbe(inside)})
                                      .modifier(trellisHorizontalPadding(20)),
                                  EnvironmentProbe(beside)}),
                      {100, 100});
    // A single flush renders both probes before either sink is read.
    host.flush();
    EXPECT_EQ(inside->trellisHorizontalPadding, 20);
    EXPECT_EQ(beside->trellisHorizontalPadding, 8);
}

TEST(TrellisEnvironmentModifiers, BindPreferenceStoresTheFirstEdgeSetPublishedBelow) {
    std::optional<EdgeSet> stored;
    int writes = 0;
    // The binding's setter stores each value it is given and counts the writes, so the test can
    // see both the last stored value and that a write happened.
    ui::Binding<std::optional<EdgeSet>> binding([&] { return stored; },
                                                [&](std::optional<EdgeSet> value) {
                                                    stored = value;
                                                    ++writes;
                                                });
    // Each row is an HStack whose bindPreference modifier collects the edge set its children
    // publish and writes it into the binding.
    const auto row = [&](std::vector<View> controls) {
        return ui::HStack(std::move(controls))
            .modifier(bindPreference(TrellisComposeIgnoreSafeAreaEdgesKey, binding));
    };

    // Three children in order: one publishing nothing, then trailing, then leading. The binding
    // ends at trailing, the first set value, which the later leading does not replace.
    ui::TestHost host(
        row({ui::Rectangle().frame(5, 5),
             ui::Rectangle().frame(5, 5).modifier(trellisComposeIgnoreSafeAreaEdges(EdgeSet::trailing())),
             ui::Rectangle().frame(5, 5).modifier(trellisComposeIgnoreSafeAreaEdges(EdgeSet::leading()))}),
        {100, 100});
    host.flush();
    EXPECT_EQ(stored, EdgeSet::trailing()) << "a set value is kept; only none gives way";
    // At least one write is required; the exact number is not pinned, so repeated renders may
    // write more than once.
    EXPECT_GE(writes, 1);

    // Swapping in a row whose only child publishes nothing must write an empty value back instead
    // of keeping the old trailing.
    host.setRoot(row({ui::Rectangle().frame(5, 5)}));
    host.flush();
    EXPECT_EQ(stored, std::nullopt) << "no control asks any more";
}

TEST(TrellisEnvironmentModifiers, BooleanThrottleDebouncedPassesEachDelayToItsDirection) {
    // Towards false waits 0.2 s, towards true 0.5 s; no hold-back; the starting value is reported.
    std::vector<std::pair<long, bool>> reports;
    // Every render builds the modifier with the same delays and callback; only the value changes
    // between renders.
    const auto view = [&](bool value) {
        return ui::Spacer().modifier(
            booleanThrottleDebounced(value, true, 0.5, 0.2, 0, [&reports](bool reported) {
                // Time is measured from ContinuousClock::virtualStart, which host.advance moves
                // forward, and rounded to whole milliseconds so the comparison is exact.
                const auto elapsed =
                    dispatch::ContinuousClock::now() - dispatch::ContinuousClock::virtualStart;
                reports.emplace_back(std::lround(dispatch::toSeconds(elapsed) * 1000), reported);
            }));
    };
    ui::TestHost host(view(true), {100, 100});
    host.flush();
    host.setRoot(view(false));
    // The 0.3 s advance passes the 0.2 s delay towards false, so false has been reported before
    // the value turns back.
    host.advance(0.3);
    host.setRoot(view(true));
    // The 0.6 s advance covers the 0.5 s delay towards true and ends at 900 ms.
    host.advance(0.6);
    // Trace: the first flush reports the starting true at 0 ms. setRoot(false) at 0 ms waits 0.2 s
    // and reports false at 200 ms. setRoot(true) at 300 ms waits 0.5 s and reports true at 800 ms.
    const std::vector<std::pair<long, bool>> expected{{0, true}, {200, false}, {800, true}};
    EXPECT_EQ(reports, expected);
}

// Collects, in drawing order, the display-list commands that hold alternative T; a list with no
// such command gives an empty vector.
template <class T> std::vector<T> commandsOfType(const ui::DisplayList& list) {
    std::vector<T> out;
    for (const auto& c : list.commands)
        if (auto* v = std::get_if<T>(&c))
            out.push_back(*v);
    return out;
}

TEST(TrellisEnvironmentModifiers, MaterialBackgroundLaysTheStyleBehindTheMaterial) {
    const ui::RGBA content{0.1, 0.2, 0.3, 1};
    // A 40 by 20 content fill gets a thin material background with a red style, centred in a 100
    // by 100 frame.
    ui::TestHost host(View(ui::Color(content))
                          .frame(40, 20)
                          .modifier(materialBackground(ui::Material::thin(), ui::Color::red()))
                          .frame(100, 100),
                      {100, 100});
    const auto fills = commandsOfType<ui::dl::FillPath>(host.displayList());
    // Three fills, back to front: the red style, the material, then the content.
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(std::get<ui::RGBA>(fills[0].paint), ui::Color::red().resolve()) << "the style, furthest behind";
    // The material fill is compared with the thin material's paint for the light scheme.
    EXPECT_EQ(std::get<ui::MaterialPaint>(fills[1].paint),
              ui::Material::thin().paint(ui::ColorScheme::light));
    EXPECT_EQ(std::get<ui::RGBA>(fills[2].paint), content);
    // Worked: the 40 by 20 content centred in 100 by 100 sits at ((100 − 40)/2, (100 − 20)/2) =
    // (30, 40), and the style fill covers exactly that rect, not the outer frame.
    EXPECT_EQ(fills[0].path.boundingRect(), ui::Rect(30, 40, 40, 20));

    // With no material, at least one fill is still drawn, but none of them may carry a material
    // paint.
    host.setRoot(
        View(ui::Color(content)).frame(40, 20).modifier(materialBackground(std::nullopt, ui::Color::red())));
    const auto plain = commandsOfType<ui::dl::FillPath>(host.displayList());
    ASSERT_FALSE(plain.empty());
    for (const auto& fill : plain)
        EXPECT_FALSE(std::holds_alternative<ui::MaterialPaint>(fill.paint))
            << "no material: a clear background";
}

} // namespace
