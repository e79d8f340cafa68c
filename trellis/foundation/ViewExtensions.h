#pragma once
// The kit's public view modifiers: setters of the kit's environment values, the boolean
// throttle-and-debounce, preference binding and publishing, and the kit's backgrounds.
//
// A C++ class cannot be extended with members, so every modifier here is a free function that
// returns a modifier value, applied with the engine's `modifier` member:
//
//     content.modifier(trellisMinHeight(40))
//            .modifier(trellisContentMargins(ui::EdgeSet::top(), 10))
//            .modifier(trellisTintColor(ui::Color::orange()))
//
// Each returned modifier wraps the view it is applied to; it keeps no state of its own.
//
// How the writes are built:
//  * a single-value setter writes its argument unconditionally (an empty optional included);
//  * a conditional write takes an optional: a value writes it, an empty one leaves the view as it
//    is, so the value inherited from above stays in force. The result is a two-branch view (the
//    written branch first), so switching between writing and not writing replaces the subtree's
//    identity, as the platform's conditional content does;
//  * a setter of several values wraps the view in the order its comment gives, the first write
//    innermost. Every write reaches the whole subtree either way.
#include "platform/views/core/Binding.h"
#include "platform/views/core/Modifier.h"
#include "platform/views/core/Preference.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "trellis/foundation/BooleanThrottleDebouncedModifier.h"
#include "trellis/foundation/TrellisBackgroundEffectModifier.h"
#include "trellis/foundation/TrellisComposeIgnoreSafeAreaEdgesKey.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"

#include <functional>
#include <optional>

// ---- single-value setters -----------------------------------------------------------------------

/// Applies the platform tint with `color` (so platform controls inside follow it), then writes
/// `trellisTintColor` around that.
ui::AnyModifier trellisTintColor(ui::Color color);
ui::AnyModifier trellisAnimation(ui::Animation animation);
ui::AnyModifier trellisAnimationFast(ui::Animation animation);
ui::AnyModifier trellisMinHeight(ui::CGFloat minHeight);
ui::AnyModifier trellisHorizontalPadding(ui::CGFloat padding);
ui::AnyModifier trellisPopupPadding(ui::CGFloat padding);
ui::AnyModifier trellisFormSpacing(ui::CGFloat spacing);
ui::AnyModifier trellisTitleBarHeight(ui::CGFloat height);
ui::AnyModifier trellisListItemHeight(ui::CGFloat height);
ui::AnyModifier trellisSidebarOverflow(ui::CGFloat overflow);
ui::AnyModifier trellisListFixedHeightUntil(std::optional<ui::CGFloat> height);
/// An empty argument writes the empty value, replacing the default of positive infinity.
ui::AnyModifier trellisSectionMaxWidth(std::optional<ui::CGFloat> maxWidth);
ui::AnyModifier trellisCornerRadii(ui::RectangleCornerRadii radii);
ui::AnyModifier trellisButtonCornerRadii(ui::RectangleCornerRadii radii);
ui::AnyModifier trellisCompactButtonCornerRadii(ui::RectangleCornerRadii radii);
ui::AnyModifier trellisListItemCornerRadii(ui::RectangleCornerRadii radii);
ui::AnyModifier trellisPopupCornerRadii(ui::RectangleCornerRadii radii);
ui::AnyModifier trellisSheetCornerRadii(ui::RectangleCornerRadii radii);
ui::AnyModifier trellisIsBordered(bool isBordered);
ui::AnyModifier trellisHasBackground(bool hasBackground);
ui::AnyModifier trellisHasDividers(bool hasDividers);
ui::AnyModifier trellisButtonHighlightOnHover(bool highlightOnHover);
ui::AnyModifier trellisListItemHighlightOnHover(bool highlightOnHover);
ui::AnyModifier trellisSectionIsMasked(bool isMasked);
ui::AnyModifier trellisSheetIsMovableByWindowBackground(bool isMovable);
ui::AnyModifier trellisSheetClosesOnDefocus(bool closesOnDefocus);
ui::AnyModifier trellisButtonMaterial(std::optional<ui::Material> material);
ui::AnyModifier trellisSectionMaterial(std::optional<ui::Material> material);
ui::AnyModifier trellisPaneLayout(TrellisPaneLayout layout);
ui::AnyModifier trellisSectionLayout(TrellisSectionLayout layout);
ui::AnyModifier trellisPopoverTrigger(TrellisPopoverTrigger trigger);
ui::AnyModifier trellisPopoverShade(TrellisPopoverShade shade);
ui::AnyModifier trellisModalStyle(TrellisModalStyle style);
ui::AnyModifier trellisSheetPresentation(TrellisSheetPresentation presentation);
ui::AnyModifier trellisComposeStyle(TrellisComposeStyle style);
ui::AnyModifier trellisComposeControlSize(TrellisComposeControlSize controlSize);
ui::AnyModifier trellisCompactPickerStyle(TrellisCompactPickerStyle style);
ui::AnyModifier trellisSliderLayout(TrellisSliderLayout layout);
ui::AnyModifier trellisSliderPickerLayout(TrellisSliderPickerLayout layout);
ui::AnyModifier trellisStepperDirection(TrellisStepperDirection direction);
ui::AnyModifier trellisStepperAlignment(TrellisStepperAlignment alignment);

// ---- single-radius setters: the radius on all four corners --------------------------------------

ui::AnyModifier trellisCornerRadius(ui::CGFloat radius);
ui::AnyModifier trellisButtonCornerRadius(ui::CGFloat radius);
ui::AnyModifier trellisCompactButtonCornerRadius(ui::CGFloat radius);
ui::AnyModifier trellisListItemCornerRadius(ui::CGFloat radius);
ui::AnyModifier trellisSheetCornerRadius(ui::CGFloat radius);

// ---- setters of several values ------------------------------------------------------------------

/// For top, leading, bottom and trailing, in that order: a conditional write of `length` to that
/// edge's content margin, present only when `edges` holds the edge. The other margins keep what
/// an ancestor wrote.
ui::AnyModifier trellisContentMargins(ui::EdgeSet edges, ui::CGFloat length);
/// `length` on all four margins.
ui::AnyModifier trellisContentMargins(ui::CGFloat length);
/// All four margins from the insets, unconditionally (zeros override what an ancestor wrote).
ui::AnyModifier trellisContentMargins(ui::EdgeInsets insets);

/// Writes `trellisAspectRatio` (an empty ratio included), then `trellisAspectRatioContentMode`
/// (always holding `contentMode`), then a conditional write of `hasFixedHeight`.
ui::AnyModifier trellisAspectRatio(std::optional<ui::CGFloat> aspectRatio,
                                   ui::ContentMode contentMode = ui::ContentMode::fit,
                                   std::optional<bool> hasFixedHeight = std::nullopt);
/// The form above with the ratio width / height; a size without height gives no ratio.
ui::AnyModifier trellisAspectRatio(ui::Size size, ui::ContentMode contentMode = ui::ContentMode::fit,
                                   std::optional<bool> hasFixedHeight = std::nullopt);
/// The ratio of `size`: width / height, or none when that is not a finite number (no height).
std::optional<ui::CGFloat> trellisAspectRatioOf(ui::Size size);
/// True writes the empty content mode, which turns the kit's aspect-ratio frame off; false leaves
/// the view as it is.
ui::AnyModifier trellisAspectRatioDisabled(bool disabled);

/// Conditional writes of `trellisColorPickerHasCancel`, then `trellisColorPickerHasDone`.
ui::AnyModifier trellisColorPickerControls(std::optional<bool> hasCancel, std::optional<bool> hasDone);

/// Conditional writes of the top, then the bottom rounded-corner behaviour of lists.
ui::AnyModifier trellisListRoundedCorners(std::optional<TrellisListRoundedCornerBehavior> top,
                                          std::optional<TrellisListRoundedCornerBehavior> bottom);
ui::AnyModifier trellisListRoundedCorners(TrellisListRoundedCornerBehavior behavior);
/// Conditional writes of the top, then the bottom rounded-corner behaviour of picker grids.
ui::AnyModifier trellisPickerRoundedCorners(std::optional<TrellisPickerRoundedCornerBehavior> top,
                                            std::optional<TrellisPickerRoundedCornerBehavior> bottom);
ui::AnyModifier trellisPickerRoundedCorners(TrellisPickerRoundedCornerBehavior behavior);

/// Writes a content wrapper that hands the modal's content to `wrapper` and shows what it returns.
ui::AnyModifier trellisModalContentWrapper(TrellisModalContentWrapperFunction wrapper);

// ---- modal and sheet ----------------------------------------------------------------------------
#include "trellis/windows/TrellisModalModifier.h"

/// Shows `content` in the kit's modal while `isPresented` is true (TrellisModalModifier.h).
///
///     swatch.modifier(trellisModal(isEditing.binding(), [] { return ColorEditor(); }))
TrellisModalModifier trellisModal(ui::Binding<bool> isPresented, TrellisViewBuilder content);
/// The modal with its content padded on every edge: 8 points when compact, 16 otherwise.
TrellisModalModifier trellisModal(ui::Binding<bool> isPresented, bool isCompact, TrellisViewBuilder content);
/// The padded modal of the form above, with the sheet's own corner radii written around it: 20 at
/// the top and 16 at the bottom when compact, 28 and 24 otherwise, whatever an ancestor set.
ui::AnyModifier trellisSheet(ui::Binding<bool> isPresented, bool isCompact, TrellisViewBuilder content);

// ---- other modifiers ----------------------------------------------------------------------------

/// A calmer copy of `value`: `action` hears of each change once it has held for `flipOnDelay`
/// (towards true) or `flipOffDelay` (towards false) seconds, with `throttleDelay` seconds of
/// hold-back after each, and once on appearing when `initial` is true. See
/// BooleanThrottleDebouncedModifier.h.
BooleanThrottleDebouncedModifier booleanThrottleDebounced(bool value, bool initial, double flipOnDelay,
                                                          double flipOffDelay, double throttleDelay,
                                                          std::function<void(bool)> action);

/// Stores every new value of the preference `key` reported from below into `binding`, after
/// layout on the main thread.
template <class T> ui::AnyModifier bindPreference(const ui::PreferenceKey<T>& key, ui::Binding<T> binding) {
    const ui::PreferenceKey<T>* keyAddress = &key;
    return ui::AnyModifier::from([keyAddress, binding = std::move(binding)](ui::View content) {
        return content.onPreferenceChange<T>(*keyAddress, [binding](const T& value) { binding.set(value); });
    });
}

/// Publishes `TrellisComposeIgnoreSafeAreaEdgesKey` with `edges` (a present value), asking the
/// enclosing kit row to drop its padding on those edges.
ui::AnyModifier trellisComposeIgnoreSafeAreaEdges(ui::EdgeSet edges);

/// A background of `material` (clear when none), reaching into the safe area on all edges, and
/// behind it a background of `style`, also on all edges.
ui::AnyModifier materialBackground(std::optional<ui::Material> material, ui::AnyShapeStyle style);

/// The kit's window-background effect behind the view.
TrellisBackgroundEffectModifier trellisBackground();

// ---- popover and popup --------------------------------------------------------------------------
#include "platform/views/presentation/PopoverAttachmentAnchor.h"
#include "trellis/foundation/VisualEffectView.h"

/// Where and how `trellisPopover` opens its popover.
struct TrellisPopoverOptions {
    ui::PopoverAttachmentAnchor attachmentAnchor = ui::PopoverAttachmentAnchor::rect();
    /// The side of the anchor the popover opens on; none lets the platform choose.
    std::optional<ui::Edge> arrowEdge;
    /// How far the hover area and the shade reach beyond the view, on every edge.
    ui::CGFloat padding = 6;
    /// Shows nothing at all, neither the view nor a popover.
    bool isHidden = false;
};

/// The view with a popover that opens on the trigger in `trellisPopoverTrigger` (resting pointer
/// or firm press) and shows `content` (TrellisPopoverModifier.h).
///
///     label.modifier(trellisPopover({.arrowEdge = ui::Edge::bottom}, [] { return Details(); }))
ui::AnyModifier trellisPopover(TrellisPopoverOptions options, std::function<ui::View()> content);

/// Where `trellisPopoverDot` puts its dot, and how its popover opens.
struct TrellisPopoverDotOptions {
    /// The point of the view the dot is centred on.
    ui::Alignment alignment = ui::Alignment::topTrailing();
    ui::PopoverAttachmentAnchor attachmentAnchor = ui::PopoverAttachmentAnchor::rect();
    std::optional<ui::Edge> arrowEdge;
    /// Hides the dot and its popover; the view still shows.
    bool isHidden = false;
    ui::CGFloat padding = 6;
    /// The dot's diameter.
    ui::CGFloat size = 6;
};

/// A small dot in the tint colour over the view, taking no layout space, centred on the point
/// `alignment` names; resting on it or pressing it opens `content` in a popover.
ui::AnyModifier trellisPopoverDot(TrellisPopoverDotOptions options, std::function<ui::View()> content);

/// The kit's popup panel beside the view on the side `alignment` names, over `material`, open
/// while `isPresented` is true (TrellisPopupModifier.h).
ui::AnyModifier trellisPopup(ui::Binding<bool> isPresented, ui::Alignment alignment,
                             VisualEffectView::Material material, std::function<ui::View()> content);
