/*
 * Builds the kit's view modifiers, most of which write values into environment keys that kit views
 * read further down the tree. Single-value setters go through writing, which captures the key by
 * reference and a copy of the value. Multi-value setters chain several writes and use
 * writtenIfPresent to skip keys whose optional argument is empty. Convenience overloads expand one
 * radius into uniform radii, or one behaviour into both edges, and forward to the general setter.
 * The modal, sheet, popover and popup helpers wrap content builders and hand them to their
 * modifier types.
 */
#include "trellis/foundation/ViewExtensions.h"

#include "platform/views/core/Group.h"

#include <cmath>

using ui::AnyModifier;
using ui::CGFloat;
using ui::EnvironmentKey;
using ui::View;

namespace {

/// The content with `key` set to `value` for its subtree.
template <class T> View written(const View& content, const EnvironmentKey<T>& key, const T& value) {
    // Every environment write in this file passes through here.
    return content.environment(key, value);
}

/// The content with `key` set when `value` holds one; else the content as it is. Two branches,
/// the written one first.
template <class T>
View writtenIfPresent(const View& content, const EnvironmentKey<T>& key, const std::optional<T>& value) {
    // The ternary guards the dereference: when value is empty, both branches are the unchanged
    // content. For example, nullopt gives If(false, content, content).
    return ui::If(value.has_value(), value ? written(content, key, *value) : content, content);
}

/// A modifier writing one value unconditionally. Keys are global objects, so holding their
/// address is safe.
template <class T> AnyModifier writing(const EnvironmentKey<T>& key, T value) {
    // The value is moved into the closure once, when the modifier is made, so each application
    // writes that same captured value.
    return AnyModifier::from(
        [&key, value = std::move(value)](View content) { return written(content, key, value); });
}

} // namespace

// ---- single-value setters -----------------------------------------------------------------------

AnyModifier trellisTintColor(ui::Color color) {
    // The colour goes both to the platform tint and to the kit key, so the two always hold the
    // same colour.
    return AnyModifier::from([color = std::move(color)](View content) {
        return written(content.tint(color), Key_trellisTintColor, color);
    });
}

AnyModifier trellisAnimation(ui::Animation animation) {
    // Each setter from here down only forwards its argument to writing under its own key.
    return writing(Key_trellisAnimation, std::move(animation));
}
AnyModifier trellisAnimationFast(ui::Animation animation) {
    return writing(Key_trellisAnimationFast, std::move(animation));
}
AnyModifier trellisMinHeight(CGFloat minHeight) {
    return writing(Key_trellisMinHeight, minHeight);
}
AnyModifier trellisHorizontalPadding(CGFloat padding) {
    return writing(Key_trellisHorizontalPadding, padding);
}
AnyModifier trellisPopupPadding(CGFloat padding) {
    return writing(Key_trellisPopupPadding, padding);
}
AnyModifier trellisFormSpacing(CGFloat spacing) {
    return writing(Key_trellisFormSpacing, spacing);
}
AnyModifier trellisTitleBarHeight(CGFloat height) {
    return writing(Key_trellisTitleBarHeight, height);
}
AnyModifier trellisListItemHeight(CGFloat height) {
    return writing(Key_trellisListItemHeight, height);
}
AnyModifier trellisSidebarOverflow(CGFloat overflow) {
    return writing(Key_trellisSidebarOverflow, overflow);
}
AnyModifier trellisListFixedHeightUntil(std::optional<CGFloat> height) {
    // An empty optional is still written rather than skipped, unlike the optional arguments of the
    // multi-value setters below.
    return writing(Key_trellisListFixedHeightUntil, height);
}
AnyModifier trellisSectionMaxWidth(std::optional<CGFloat> maxWidth) {
    // An empty maxWidth is written as an empty optional, not skipped.
    return writing(Key_trellisSectionMaxWidth, maxWidth);
}
AnyModifier trellisCornerRadii(ui::RectangleCornerRadii radii) {
    return writing(Key_trellisCornerRadii, radii);
}
AnyModifier trellisButtonCornerRadii(ui::RectangleCornerRadii radii) {
    return writing(Key_trellisButtonCornerRadii, radii);
}
AnyModifier trellisCompactButtonCornerRadii(ui::RectangleCornerRadii radii) {
    return writing(Key_trellisCompactButtonCornerRadii, radii);
}
AnyModifier trellisListItemCornerRadii(ui::RectangleCornerRadii radii) {
    return writing(Key_trellisListItemCornerRadii, radii);
}
AnyModifier trellisPopupCornerRadii(ui::RectangleCornerRadii radii) {
    return writing(Key_trellisPopupCornerRadii, radii);
}
AnyModifier trellisSheetCornerRadii(ui::RectangleCornerRadii radii) {
    return writing(Key_trellisSheetCornerRadii, radii);
}
AnyModifier trellisIsBordered(bool isBordered) {
    return writing(Key_trellisIsBordered, isBordered);
}
AnyModifier trellisHasBackground(bool hasBackground) {
    return writing(Key_trellisHasBackground, hasBackground);
}
AnyModifier trellisHasDividers(bool hasDividers) {
    return writing(Key_trellisHasDividers, hasDividers);
}
AnyModifier trellisButtonHighlightOnHover(bool highlightOnHover) {
    return writing(Key_trellisButtonHighlightOnHover, highlightOnHover);
}
AnyModifier trellisListItemHighlightOnHover(bool highlightOnHover) {
    return writing(Key_trellisListItemHighlightOnHover, highlightOnHover);
}
AnyModifier trellisSectionIsMasked(bool isMasked) {
    return writing(Key_trellisSectionIsMasked, isMasked);
}
AnyModifier trellisSheetIsMovableByWindowBackground(bool isMovable) {
    return writing(Key_trellisSheetIsMovableByWindowBackground, isMovable);
}
AnyModifier trellisSheetClosesOnDefocus(bool closesOnDefocus) {
    return writing(Key_trellisSheetClosesOnDefocus, closesOnDefocus);
}
AnyModifier trellisButtonMaterial(std::optional<ui::Material> material) {
    // An empty material is written too, not skipped.
    return writing(Key_trellisButtonMaterial, material);
}
AnyModifier trellisSectionMaterial(std::optional<ui::Material> material) {
    return writing(Key_trellisSectionMaterial, material);
}
AnyModifier trellisPaneLayout(TrellisPaneLayout layout) {
    return writing(Key_trellisPaneLayout, layout);
}
AnyModifier trellisSectionLayout(TrellisSectionLayout layout) {
    return writing(Key_trellisSectionLayout, layout);
}
AnyModifier trellisPopoverTrigger(TrellisPopoverTrigger trigger) {
    // The trigger is moved because it may carry a gesture callback.
    return writing(Key_trellisPopoverTrigger, std::move(trigger));
}
AnyModifier trellisPopoverShade(TrellisPopoverShade shade) {
    // Moved, since the shade holds a type-erased shape style.
    return writing(Key_trellisPopoverShade, std::move(shade));
}
AnyModifier trellisModalStyle(TrellisModalStyle style) {
    return writing(Key_trellisModalStyle, style);
}
AnyModifier trellisSheetPresentation(TrellisSheetPresentation presentation) {
    return writing(Key_trellisSheetPresentation, presentation);
}
AnyModifier trellisComposeStyle(TrellisComposeStyle style) {
    return writing(Key_trellisComposeStyle, style);
}
AnyModifier trellisComposeControlSize(TrellisComposeControlSize controlSize) {
    return writing(Key_trellisComposeControlSize, controlSize);
}
AnyModifier trellisCompactPickerStyle(TrellisCompactPickerStyle style) {
    return writing(Key_trellisCompactPickerStyle, style);
}
AnyModifier trellisSliderLayout(TrellisSliderLayout layout) {
    return writing(Key_trellisSliderLayout, layout);
}
AnyModifier trellisSliderPickerLayout(TrellisSliderPickerLayout layout) {
    return writing(Key_trellisSliderPickerLayout, layout);
}
AnyModifier trellisStepperDirection(TrellisStepperDirection direction) {
    return writing(Key_trellisStepperDirection, direction);
}
AnyModifier trellisStepperAlignment(TrellisStepperAlignment alignment) {
    return writing(Key_trellisStepperAlignment, alignment);
}

// ---- single-radius setters ----------------------------------------------------------------------

AnyModifier trellisCornerRadius(CGFloat radius) {
    // Each radius setter fills all four corners with one value and forwards to its radii setter,
    // so both forms write the same key. For example, 12 gives radii of 12 on every corner.
    return trellisCornerRadii(ui::RectangleCornerRadii::all(radius));
}
AnyModifier trellisButtonCornerRadius(CGFloat radius) {
    return trellisButtonCornerRadii(ui::RectangleCornerRadii::all(radius));
}
AnyModifier trellisCompactButtonCornerRadius(CGFloat radius) {
    return trellisCompactButtonCornerRadii(ui::RectangleCornerRadii::all(radius));
}
AnyModifier trellisListItemCornerRadius(CGFloat radius) {
    return trellisListItemCornerRadii(ui::RectangleCornerRadii::all(radius));
}
AnyModifier trellisSheetCornerRadius(CGFloat radius) {
    return trellisSheetCornerRadii(ui::RectangleCornerRadii::all(radius));
}

// ---- setters of several values ------------------------------------------------------------------

namespace {

// Returns the length only for an edge in the set, so writtenIfPresent leaves the other edges' keys
// as set higher up.
std::optional<CGFloat> lengthIfContains(ui::EdgeSet edges, ui::Edge edge, CGFloat length) {
    return edges.contains(edge) ? std::optional(length) : std::nullopt;
}

} // namespace

// The four edges are written one after another, each wrapping the last. For example, edges {top,
// bottom} and 12 set top and bottom to 12 and leave leading and trailing untouched.
AnyModifier trellisContentMargins(ui::EdgeSet edges, CGFloat length) {
    return AnyModifier::from([edges, length](View content) {
        View v = writtenIfPresent(content, Key_trellisContentMarginsTop,
                                  lengthIfContains(edges, ui::Edge::top, length));
        v = writtenIfPresent(v, Key_trellisContentMarginsLeading,
                             lengthIfContains(edges, ui::Edge::leading, length));
        v = writtenIfPresent(v, Key_trellisContentMarginsBottom,
                             lengthIfContains(edges, ui::Edge::bottom, length));
        return writtenIfPresent(v, Key_trellisContentMarginsTrailing,
                                lengthIfContains(edges, ui::Edge::trailing, length));
    });
}

AnyModifier trellisContentMargins(CGFloat length) {
    // Shorthand for all four edges, so every margin key is written.
    return trellisContentMargins(ui::EdgeSet::all(), length);
}

AnyModifier trellisContentMargins(ui::EdgeInsets insets) {
    // Unlike the edge-set form, every edge is written here, including zero insets.
    return AnyModifier::from([insets](View content) {
        View v = written(content, Key_trellisContentMarginsTop, insets.top);
        v = written(v, Key_trellisContentMarginsLeading, insets.leading);
        v = written(v, Key_trellisContentMarginsBottom, insets.bottom);
        return written(v, Key_trellisContentMarginsTrailing, insets.trailing);
    });
}

AnyModifier trellisAspectRatio(std::optional<CGFloat> aspectRatio, ui::ContentMode contentMode,
                               std::optional<bool> hasFixedHeight) {
    // The ratio is written even when empty, and the content mode is always written, wrapped in an
    // optional. hasFixedHeight is written only when given.
    return AnyModifier::from([aspectRatio, contentMode, hasFixedHeight](View content) {
        View v = written(content, Key_trellisAspectRatio, aspectRatio);
        v = written(v, Key_trellisAspectRatioContentMode, std::optional(contentMode));
        return writtenIfPresent(v, Key_trellisAspectRatioHasFixedHeight, hasFixedHeight);
    });
}

std::optional<CGFloat> trellisAspectRatioOf(ui::Size size) {
    // IEEE division turns a zero height into infinity or NaN, which becomes none. For example, 16
    // by 9 gives about 1.78, 100 by 0 gives none, and 0 by 0 gives none.
    const CGFloat ratio = size.width / size.height;
    return std::isfinite(ratio) ? std::optional(ratio) : std::nullopt;
}

AnyModifier trellisAspectRatio(ui::Size size, ui::ContentMode contentMode,
                               std::optional<bool> hasFixedHeight) {
    // A size with zero height therefore writes an empty ratio.
    return trellisAspectRatio(trellisAspectRatioOf(size), contentMode, hasFixedHeight);
}

AnyModifier trellisAspectRatioDisabled(bool disabled) {
    // When disabled, an empty content mode is written and the ratio key is left as it was. When
    // not disabled, the content passes through unchanged.
    return AnyModifier::from([disabled](View content) {
        return ui::If(disabled,
                      written(content, Key_trellisAspectRatioContentMode, std::optional<ui::ContentMode>()),
                      content);
    });
}

AnyModifier trellisColorPickerControls(std::optional<bool> hasCancel, std::optional<bool> hasDone) {
    // Each flag is written only when given, so an omitted one keeps any value set higher up.
    return AnyModifier::from([hasCancel, hasDone](View content) {
        View v = writtenIfPresent(content, Key_trellisColorPickerHasCancel, hasCancel);
        return writtenIfPresent(v, Key_trellisColorPickerHasDone, hasDone);
    });
}

AnyModifier trellisListRoundedCorners(std::optional<TrellisListRoundedCornerBehavior> top,
                                      std::optional<TrellisListRoundedCornerBehavior> bottom) {
    // Top and bottom behaviours are written independently, and an omitted edge keeps its outer
    // value.
    return AnyModifier::from([top, bottom](View content) {
        View v = writtenIfPresent(content, Key_trellisListRoundedTopCornerBehavior, top);
        return writtenIfPresent(v, Key_trellisListRoundedBottomCornerBehavior, bottom);
    });
}

AnyModifier trellisListRoundedCorners(TrellisListRoundedCornerBehavior behavior) {
    // One behaviour is written to both edges.
    return trellisListRoundedCorners(std::optional(behavior), std::optional(behavior));
}

AnyModifier trellisPickerRoundedCorners(std::optional<TrellisPickerRoundedCornerBehavior> top,
                                        std::optional<TrellisPickerRoundedCornerBehavior> bottom) {
    // Works like the list version, with the picker's own pair of keys.
    return AnyModifier::from([top, bottom](View content) {
        View v = writtenIfPresent(content, Key_trellisPickerRoundedTopCornerBehavior, top);
        return writtenIfPresent(v, Key_trellisPickerRoundedBottomCornerBehavior, bottom);
    });
}

AnyModifier trellisPickerRoundedCorners(TrellisPickerRoundedCornerBehavior behavior) {
    // One behaviour is written to both picker edges.
    return trellisPickerRoundedCorners(std::optional(behavior), std::optional(behavior));
}

AnyModifier trellisModalContentWrapper(TrellisModalContentWrapperFunction wrapper) {
    // The caller's wrapper is wrapped again, so whatever it returns is stored under the key as a
    // ui::AnyView.
    TrellisModalContentWrapperFunction erased = [wrapper = std::move(wrapper)](View content) {
        return ui::AnyView(wrapper(std::move(content)));
    };
    return writing(Key_trellisModalContentWrapper, std::move(erased));
}

// ---- modal and sheet ----------------------------------------------------------------------------

namespace {

TrellisViewBuilder paddedModalContent(bool isCompact, TrellisViewBuilder content) {
    // Compact content gets 8 points of padding and regular content 16, applied around whatever the
    // builder returns.
    const ui::CGFloat padding = isCompact ? 8 : 16;
    return
        [padding, content = std::move(content)] { return callViewBuilderClosure(content).padding(padding); };
}

} // namespace

TrellisModalModifier trellisModal(ui::Binding<bool> isPresented, TrellisViewBuilder content) {
    // This overload passes the builder on unpadded.
    return TrellisModalModifier(std::move(isPresented), std::move(content));
}

TrellisModalModifier trellisModal(ui::Binding<bool> isPresented, bool isCompact, TrellisViewBuilder content) {
    // The builder is replaced by a padded one before the modifier stores it.
    return TrellisModalModifier(std::move(isPresented), paddedModalContent(isCompact, std::move(content)));
}

AnyModifier trellisSheet(ui::Binding<bool> isPresented, bool isCompact, TrellisViewBuilder content) {
    // Top-left, bottom-left, bottom-right, top-right.
    const ui::RectangleCornerRadii radii =
        isCompact ? ui::RectangleCornerRadii(20, 16, 16, 20) : ui::RectangleCornerRadii(28, 24, 24, 28);
    // The modal is built once, when the modifier is made, and that same instance is applied on
    // each call. The sheet radii are written around the receiver that already carries the modal.
    return AnyModifier::from(
        [modal = trellisModal(std::move(isPresented), isCompact, std::move(content)), radii](View receiver) {
            return receiver.modifier(modal).modifier(trellisSheetCornerRadii(radii));
        });
}

// ---- other modifiers ----------------------------------------------------------------------------

BooleanThrottleDebouncedModifier booleanThrottleDebounced(bool value, bool initial, double flipOnDelay,
                                                          double flipOffDelay, double throttleDelay,
                                                          std::function<void(bool)> action) {
    // Forwards every argument unchanged; the action is moved into the modifier.
    return BooleanThrottleDebouncedModifier(value, initial, flipOnDelay, flipOffDelay, throttleDelay,
                                            std::move(action));
}

AnyModifier trellisComposeIgnoreSafeAreaEdges(ui::EdgeSet edges) {
    return AnyModifier::from([edges](View content) {
        // This sends the edges up the tree as a preference rather than down as an environment
        // value, so an ancestor reads them.
        return content.preference(TrellisComposeIgnoreSafeAreaEdgesKey, std::optional(edges));
    });
}

AnyModifier materialBackground(std::optional<ui::Material> material, ui::AnyShapeStyle style) {
    // With no material, a clear colour takes its place, so two backgrounds are always stacked.
    return AnyModifier::from([material, style = std::move(style)](View content) {
        const ui::AnyShapeStyle materialStyle =
            material ? ui::AnyShapeStyle(*material) : ui::AnyShapeStyle(ui::Color::clear());
        // The material background is applied first and so sits nearer the content, with style
        // behind it.
        return content.background(View(materialStyle), ui::EdgeSet::all())
            .background(View(style), ui::EdgeSet::all());
    });
}

TrellisBackgroundEffectModifier trellisBackground() {
    // Returns a modifier with its default settings.
    return TrellisBackgroundEffectModifier{};
}

// ---- popover and popup --------------------------------------------------------------------------
#include "platform/views/drawing/Shapes.h"
#include "trellis/windows/TrellisPopoverModifier.h"
#include "trellis/windows/TrellisPopupModifier.h"

AnyModifier trellisPopover(TrellisPopoverOptions options, std::function<View()> content) {
    return AnyModifier::from([options, content = std::move(content)](View receiver) -> View {
        // When hidden, the receiver itself becomes an empty view. In trellisPopoverDot the
        // receiver is the dot, so the dot disappears.
        if (options.isHidden)
            return ui::EmptyView();
        // The options are copied into the closure, and the content function is shared by every
        // application.
        return receiver.modifier(
            TrellisPopoverModifier(options.attachmentAnchor, options.arrowEdge, options.padding, content));
    });
}

AnyModifier trellisPopoverDot(TrellisPopoverDotOptions options, std::function<View()> content) {
    return AnyModifier::from([options, content = std::move(content)](View receiver) {
        // A tint-filled circle of options.size with 2 points of padding on each side, so size 4
        // takes 8 by 8 points. The popover is attached to the dot, not to the receiver.
        const View dot = ui::Circle()
                             .fill(ui::AnyShapeStyle::tint())
                             .frame(options.size, options.size)
                             .padding(2)
                             .modifier(trellisPopover({.attachmentAnchor = options.attachmentAnchor,
                                                       .arrowEdge = options.arrowEdge,
                                                       .padding = options.padding,
                                                       .isHidden = options.isHidden},
                                                      content));
        // A zero-sized anchor: the dot takes no room and is centred on the aligned point.
        return receiver.overlay(View(ui::Color::clear()).frame(0, 0).overlay(dot), options.alignment);
    });
}

AnyModifier trellisPopup(ui::Binding<bool> isPresented, ui::Alignment alignment,
                         VisualEffectView::Material material, std::function<View()> content) {
    // Wraps the popup modifier as it is, with the binding and content moved in.
    return AnyModifier(TrellisPopupModifier(std::move(isPresented), alignment, material, std::move(content)));
}
