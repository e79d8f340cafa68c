/*
 * Defines every key the header declares, each as a namespace-scope constant whose name string is
 * its identifier without the `Key_` prefix and whose second argument is the default a reader gets
 * when no ancestor has written the value. The defaults are built once during static
 * initialization, so a static initializer in another file that reads one of these keys depends on
 * the order in which files are initialized.
 */
#include "trellis/foundation/TrellisEnvironmentValues.h"

using ui::CGFloat;
using ui::EnvironmentKey;
using ui::RectangleCornerRadii;

const EnvironmentKey<ui::Color> Key_trellisTintColor{"trellisTintColor", ui::Color::accentColor()};
// Arguments by position are response, damping fraction and blend duration; a damping fraction of 1
// is critical damping, so selection and value changes settle without overshoot.
const EnvironmentKey<ui::Animation> Key_trellisAnimation{
    "trellisAnimation",
    ui::Animation::spring(/*response*/ 0.2, /*dampingFraction*/ 1.0, /*blendDuration*/ 0)};
// Reads of `trellisAnimationFast` get this 0.1 s curve; `TrellisHoverableModifier` wraps each
// hover change in it.
const EnvironmentKey<ui::Animation> Key_trellisAnimationFast{"trellisAnimationFast",
                                                             ui::Animation::easeInOut(0.1)};

// `RectangleCornerRadii::all(r)` gives every corner the same radius; each family of views reads
// its own key, so changing the sheet radius leaves popups at 12 even though both start equal.
const EnvironmentKey<RectangleCornerRadii> Key_trellisCornerRadii{"trellisCornerRadii",
                                                                  RectangleCornerRadii::all(12)};
const EnvironmentKey<RectangleCornerRadii> Key_trellisButtonCornerRadii{"trellisButtonCornerRadii",
                                                                        RectangleCornerRadii::all(2)};
const EnvironmentKey<RectangleCornerRadii> Key_trellisCompactButtonCornerRadii{
    "trellisCompactButtonCornerRadii", RectangleCornerRadii::all(8)};
const EnvironmentKey<RectangleCornerRadii> Key_trellisListItemCornerRadii{"trellisListItemCornerRadii",
                                                                          RectangleCornerRadii::all(2)};
const EnvironmentKey<RectangleCornerRadii> Key_trellisPopupCornerRadii{"trellisPopupCornerRadii",
                                                                       RectangleCornerRadii::all(12)};
const EnvironmentKey<RectangleCornerRadii> Key_trellisSheetCornerRadii{"trellisSheetCornerRadii",
                                                                       RectangleCornerRadii::all(12)};

const EnvironmentKey<CGFloat> Key_trellisMinHeight{"trellisMinHeight", 30};
// `TrellisHoverableModifier` pads leading and trailing by this value, so the default adds 8 on
// each side, 16 in all, to a text field's width.
const EnvironmentKey<CGFloat> Key_trellisHorizontalPadding{"trellisHorizontalPadding", 8};
const EnvironmentKey<CGFloat> Key_trellisPopupPadding{"trellisPopupPadding", 12};
// Form spacing 15 and the pane layout's stacked spacing 15 are separate keys; writing one leaves
// the other at 15.
const EnvironmentKey<CGFloat> Key_trellisFormSpacing{"trellisFormSpacing", 15};
const EnvironmentKey<CGFloat> Key_trellisSidebarOverflow{"trellisSidebarOverflow", 50};
const EnvironmentKey<CGFloat> Key_trellisTitleBarHeight{"trellisTitleBarHeight", 50};
const EnvironmentKey<CGFloat> Key_trellisListItemHeight{"trellisListItemHeight", 50};
// The four content margins start at 0, so they add nothing until a modifier sets one edge.
const EnvironmentKey<CGFloat> Key_trellisContentMarginsTop{"trellisContentMarginsTop", 0};
const EnvironmentKey<CGFloat> Key_trellisContentMarginsLeading{"trellisContentMarginsLeading", 0};
const EnvironmentKey<CGFloat> Key_trellisContentMarginsBottom{"trellisContentMarginsBottom", 0};
const EnvironmentKey<CGFloat> Key_trellisContentMarginsTrailing{"trellisContentMarginsTrailing", 0};

const EnvironmentKey<std::optional<CGFloat>> Key_trellisAspectRatio{"trellisAspectRatio",
                                                                    std::optional<CGFloat>()};
// The content mode is wrapped in an optional so that none, which turns the frame off, is a value
// distinct from `fit`.
const EnvironmentKey<std::optional<ui::ContentMode>> Key_trellisAspectRatioContentMode{
    "trellisAspectRatioContentMode", std::optional<ui::ContentMode>(ui::ContentMode::fit)};
const EnvironmentKey<bool> Key_trellisAspectRatioHasFixedHeight{"trellisAspectRatioHasFixedHeight", true};
const EnvironmentKey<std::optional<CGFloat>> Key_trellisListFixedHeightUntil{"trellisListFixedHeightUntil",
                                                                             std::optional<CGFloat>()};
// The default holds `ui::infinity`, so a reader that unwraps it gets an unbounded width; only a
// writer that stores none reaches a reader's none branch.
const EnvironmentKey<std::optional<CGFloat>> Key_trellisSectionMaxWidth{"trellisSectionMaxWidth",
                                                                        std::optional<CGFloat>(ui::infinity)};

const EnvironmentKey<bool> Key_trellisIsBordered{"trellisIsBordered", true};
// When false, `TrellisFilledModifier` returns its content untouched and reads none of the other
// button values.
const EnvironmentKey<bool> Key_trellisHasBackground{"trellisHasBackground", true};
const EnvironmentKey<bool> Key_trellisHasDividers{"trellisHasDividers", true};
// Off stops `TrellisFilledModifier::stateStyle` from choosing the hovering style; a pressed
// control still shows the pressed style.
const EnvironmentKey<bool> Key_trellisButtonHighlightOnHover{"trellisButtonHighlightOnHover", true};
const EnvironmentKey<bool> Key_trellisListItemHighlightOnHover{"trellisListItemHighlightOnHover", true};
const EnvironmentKey<bool> Key_trellisSectionIsMasked{"trellisSectionIsMasked", false};
const EnvironmentKey<bool> Key_trellisSheetIsMovableByWindowBackground{
    "trellisSheetIsMovableByWindowBackground", false};
const EnvironmentKey<bool> Key_trellisSheetClosesOnDefocus{"trellisSheetClosesOnDefocus", false};
const EnvironmentKey<bool> Key_trellisColorPickerHasCancel{"trellisColorPickerHasCancel", false};
const EnvironmentKey<bool> Key_trellisColorPickerHasDone{"trellisColorPickerHasDone", false};
const EnvironmentKey<bool> Key_trellisItemBeingHovered{"trellisItemBeingHovered", false};
const EnvironmentKey<bool> Key_trellisClickedOutside{"trellisClickedOutside", false};

// `TrellisFilledModifier` turns none into a clear background, so the default draws no material.
const EnvironmentKey<std::optional<ui::Material>> Key_trellisButtonMaterial{"trellisButtonMaterial",
                                                                            std::optional<ui::Material>()};
const EnvironmentKey<std::optional<ui::Material>> Key_trellisSectionMaterial{"trellisSectionMaterial",
                                                                             std::optional<ui::Material>()};

const EnvironmentKey<TrellisPaneLayout> Key_trellisPaneLayout{"trellisPaneLayout",
                                                              TrellisPaneLayout::stacked(15)};
const EnvironmentKey<TrellisSectionLayout> Key_trellisSectionLayout{"trellisSectionLayout",
                                                                    TrellisSectionLayout::stacked(0)};
const EnvironmentKey<TrellisPopoverTrigger> Key_trellisPopoverTrigger{
    "trellisPopoverTrigger", TrellisPopoverTrigger::hover(0.5, 0.5, 0.5)};
const EnvironmentKey<TrellisPopoverShade> Key_trellisPopoverShade{
    "trellisPopoverShade", TrellisPopoverShade::styled(ui::AnyShapeStyle::secondary())};
const EnvironmentKey<TrellisModalStyle> Key_trellisModalStyle{"trellisModalStyle",
                                                              TrellisModalStyle::sheet()};
// The default captures nothing and returns the view it is given, so modals that never set a
// wrapper show their content as it is.
const EnvironmentKey<TrellisModalContentWrapperFunction> Key_trellisModalContentWrapper{
    "trellisModalContentWrapper",
    TrellisModalContentWrapperFunction([](ui::View content) { return content; })};
const EnvironmentKey<TrellisSheetPresentation> Key_trellisSheetPresentation{
    "trellisSheetPresentation", TrellisSheetPresentation::windowCentered()};
// Default construction leaves the weak pointer empty, so `lock()` gives null; two empty references
// compare equal through `owner_before`, so writing an empty one again does not count as a change.
const EnvironmentKey<TrellisWindowReference> Key_trellisWindow{"trellisWindow", TrellisWindowReference{}};

const EnvironmentKey<TrellisComposeStyle> Key_trellisComposeStyle{"trellisComposeStyle",
                                                                  TrellisComposeStyle::regular};
// `automatic` is the case for which `platformControlSize` gives none, leaving each control to pick
// its own size.
const EnvironmentKey<TrellisComposeControlSize> Key_trellisComposeControlSize{
    "trellisComposeControlSize", TrellisComposeControlSize::automatic};
const EnvironmentKey<TrellisCompactPickerStyle> Key_trellisCompactPickerStyle{
    "trellisCompactPickerStyle", TrellisCompactPickerStyle::menu};
// Top and bottom corner behaviours are separate keys for lists and for pickers, four in all, each
// starting at `never`.
const EnvironmentKey<TrellisListRoundedCornerBehavior> Key_trellisListRoundedTopCornerBehavior{
    "trellisListRoundedTopCornerBehavior", TrellisListRoundedCornerBehavior::never};
const EnvironmentKey<TrellisListRoundedCornerBehavior> Key_trellisListRoundedBottomCornerBehavior{
    "trellisListRoundedBottomCornerBehavior", TrellisListRoundedCornerBehavior::never};
const EnvironmentKey<TrellisPickerRoundedCornerBehavior> Key_trellisPickerRoundedTopCornerBehavior{
    "trellisPickerRoundedTopCornerBehavior", TrellisPickerRoundedCornerBehavior::never};
const EnvironmentKey<TrellisPickerRoundedCornerBehavior> Key_trellisPickerRoundedBottomCornerBehavior{
    "trellisPickerRoundedBottomCornerBehavior", TrellisPickerRoundedCornerBehavior::never};
const EnvironmentKey<TrellisSliderLayout> Key_trellisSliderLayout{"trellisSliderLayout",
                                                                  TrellisSliderLayout::regular()};
const EnvironmentKey<TrellisSliderPickerLayout> Key_trellisSliderPickerLayout{
    "trellisSliderPickerLayout", TrellisSliderPickerLayout::regular()};
const EnvironmentKey<TrellisStepperDirection> Key_trellisStepperDirection{
    "trellisStepperDirection", TrellisStepperDirection::horizontal};
const EnvironmentKey<TrellisStepperAlignment> Key_trellisStepperAlignment{"trellisStepperAlignment",
                                                                          TrellisStepperAlignment::trailing};
