#pragma once
// The kit's environment values: the names, types and defaults every kit view takes its look and
// behaviour from. One setting made high in the view tree styles every kit view below it.
//
// Each value is one `ui::EnvironmentKey` object named `Key_` followed by the value's name. The
// plain name (`trellisMinHeight`) belongs to the public modifier that sets the value
// (ViewExtensions.h), so the key objects carry the prefix:
//
//     CGFloat minHeight = cx.environment(Key_trellisMinHeight);      // read (records the dependency)
//     view.modifier(trellisMinHeight(40));                           // set for a subtree
//
// A value no ancestor has written reads as its default. Values whose type has `==` are compared
// by it when the engine decides whether a reader must run again; the others (modal style and
// content wrapper, popover trigger and shade) count as changed whenever they are written.
//
// Three values have no public modifier: `trellisClickedOutside` (written by the kit's pane),
// `trellisItemBeingHovered` (written by a list row for its content) and `trellisWindow` (written
// by the kit window for the view it hosts).
#include "platform/views/animation/Animation.h"
#include "platform/views/core/Environment.h"
#include "platform/views/core/View.h"
#include "platform/views/drawing/Color.h"
#include "platform/views/drawing/Path.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "trellis/foundation/TrellisCompactPickerStyle.h"
#include "trellis/foundation/TrellisComposeControlSize.h"
#include "trellis/foundation/TrellisComposeStyle.h"
#include "trellis/foundation/TrellisListRoundedCornerBehavior.h"
#include "trellis/foundation/TrellisModalStyle.h"
#include "trellis/foundation/TrellisPaneLayout.h"
#include "trellis/foundation/TrellisPickerRoundedCornerBehavior.h"
#include "trellis/foundation/TrellisPopoverShade.h"
#include "trellis/foundation/TrellisPopoverTrigger.h"
#include "trellis/foundation/TrellisSectionLayout.h"
#include "trellis/foundation/TrellisSheetPresentation.h"
#include "trellis/foundation/TrellisSliderLayout.h"
#include "trellis/foundation/TrellisSliderPickerLayout.h"
#include "trellis/foundation/TrellisStepperAlignment.h"
#include "trellis/foundation/TrellisStepperDirection.h"

#include <functional>
#include <memory>
#include <optional>

class TrellisWindow;

/// The kit window a view is hosted in. Held weakly: the window owns the views it hosts, so a
/// strong reference from their environment would keep it alive forever. Equal when both refer to
/// the same window (or both to none).
struct TrellisWindowReference {
    std::weak_ptr<TrellisWindow> window;

    /// The window, or null when there is none or it is gone.
    std::shared_ptr<TrellisWindow> lock() const { return window.lock(); }
    friend bool operator==(const TrellisWindowReference& a, const TrellisWindowReference& b) {
        return !a.window.owner_before(b.window) && !b.window.owner_before(a.window);
    }
};

/// What a modal does to its content before showing it; the default hands it back unchanged.
using TrellisModalContentWrapperFunction = std::function<ui::View(ui::View)>;

// ---- colour and animation -----------------------------------------------------------------------
/// Tint of lists, pickers, steppers, sidebar tabs, modals and the kit window (accent colour).
extern const ui::EnvironmentKey<ui::Color> Key_trellisTintColor;
/// Selection and value changes: spring with response 0.2 s, damping fraction 1, no blend.
extern const ui::EnvironmentKey<ui::Animation> Key_trellisAnimation;
/// Hover changes and small pieces opening or closing: ease-in-out over 0.1 s.
extern const ui::EnvironmentKey<ui::Animation> Key_trellisAnimationFast;

// ---- corner radii -------------------------------------------------------------------------------
extern const ui::EnvironmentKey<ui::RectangleCornerRadii> Key_trellisCornerRadii;              // 12
extern const ui::EnvironmentKey<ui::RectangleCornerRadii> Key_trellisButtonCornerRadii;        // 2
extern const ui::EnvironmentKey<ui::RectangleCornerRadii> Key_trellisCompactButtonCornerRadii; // 8
extern const ui::EnvironmentKey<ui::RectangleCornerRadii> Key_trellisListItemCornerRadii;      // 2
extern const ui::EnvironmentKey<ui::RectangleCornerRadii> Key_trellisPopupCornerRadii;         // 12
extern const ui::EnvironmentKey<ui::RectangleCornerRadii> Key_trellisSheetCornerRadii;         // 12

// ---- lengths ------------------------------------------------------------------------------------
extern const ui::EnvironmentKey<ui::CGFloat> Key_trellisMinHeight;              // 30
extern const ui::EnvironmentKey<ui::CGFloat> Key_trellisHorizontalPadding;      // 8
extern const ui::EnvironmentKey<ui::CGFloat> Key_trellisPopupPadding;           // 12
extern const ui::EnvironmentKey<ui::CGFloat> Key_trellisFormSpacing;            // 15
extern const ui::EnvironmentKey<ui::CGFloat> Key_trellisSidebarOverflow;        // 50
extern const ui::EnvironmentKey<ui::CGFloat> Key_trellisTitleBarHeight;         // 50
extern const ui::EnvironmentKey<ui::CGFloat> Key_trellisListItemHeight;         // 50
extern const ui::EnvironmentKey<ui::CGFloat> Key_trellisContentMarginsTop;      // 0
extern const ui::EnvironmentKey<ui::CGFloat> Key_trellisContentMarginsLeading;  // 0
extern const ui::EnvironmentKey<ui::CGFloat> Key_trellisContentMarginsBottom;   // 0
extern const ui::EnvironmentKey<ui::CGFloat> Key_trellisContentMarginsTrailing; // 0

// ---- aspect ratio and sizes ---------------------------------------------------------------------
/// None: the content's own ratio.
extern const ui::EnvironmentKey<std::optional<ui::CGFloat>> Key_trellisAspectRatio;
/// `fit` by default; none switches the kit's aspect-ratio frame off altogether.
extern const ui::EnvironmentKey<std::optional<ui::ContentMode>> Key_trellisAspectRatioContentMode;
extern const ui::EnvironmentKey<bool> Key_trellisAspectRatioHasFixedHeight; // true
/// None by default.
extern const ui::EnvironmentKey<std::optional<ui::CGFloat>> Key_trellisListFixedHeightUntil;
/// Positive infinity by default (not none).
extern const ui::EnvironmentKey<std::optional<ui::CGFloat>> Key_trellisSectionMaxWidth;

// ---- flags --------------------------------------------------------------------------------------
extern const ui::EnvironmentKey<bool> Key_trellisIsBordered;                       // true
extern const ui::EnvironmentKey<bool> Key_trellisHasBackground;                    // true
extern const ui::EnvironmentKey<bool> Key_trellisHasDividers;                      // true
extern const ui::EnvironmentKey<bool> Key_trellisButtonHighlightOnHover;           // true
extern const ui::EnvironmentKey<bool> Key_trellisListItemHighlightOnHover;         // true
extern const ui::EnvironmentKey<bool> Key_trellisSectionIsMasked;                  // false
extern const ui::EnvironmentKey<bool> Key_trellisSheetIsMovableByWindowBackground; // false
extern const ui::EnvironmentKey<bool> Key_trellisSheetClosesOnDefocus;             // false
extern const ui::EnvironmentKey<bool> Key_trellisColorPickerHasCancel;             // false
extern const ui::EnvironmentKey<bool> Key_trellisColorPickerHasDone;               // false
/// Written by a list row for its own content: whether the row is under the pointer.
extern const ui::EnvironmentKey<bool> Key_trellisItemBeingHovered; // false
/// Toggled by the kit's pane on a click outside any control; lists clear their selection.
extern const ui::EnvironmentKey<bool> Key_trellisClickedOutside; // false

// ---- materials ----------------------------------------------------------------------------------
extern const ui::EnvironmentKey<std::optional<ui::Material>> Key_trellisButtonMaterial;  // none
extern const ui::EnvironmentKey<std::optional<ui::Material>> Key_trellisSectionMaterial; // none

// ---- containers and presentations ---------------------------------------------------------------
extern const ui::EnvironmentKey<TrellisPaneLayout> Key_trellisPaneLayout;       // stacked, spacing 15
extern const ui::EnvironmentKey<TrellisSectionLayout> Key_trellisSectionLayout; // stacked, spacing 0
/// Hover with show, hide and throttle delays of 0.5 s.
extern const ui::EnvironmentKey<TrellisPopoverTrigger> Key_trellisPopoverTrigger;
/// Styled with the secondary hierarchical style.
extern const ui::EnvironmentKey<TrellisPopoverShade> Key_trellisPopoverShade;
extern const ui::EnvironmentKey<TrellisModalStyle> Key_trellisModalStyle; // sheet
/// The identity.
extern const ui::EnvironmentKey<TrellisModalContentWrapperFunction> Key_trellisModalContentWrapper;
/// Window target, centred, no offset.
extern const ui::EnvironmentKey<TrellisSheetPresentation> Key_trellisSheetPresentation;
/// None until a kit window writes itself for the view it hosts.
extern const ui::EnvironmentKey<TrellisWindowReference> Key_trellisWindow;

// ---- controls -----------------------------------------------------------------------------------
extern const ui::EnvironmentKey<TrellisComposeStyle> Key_trellisComposeStyle;             // regular
extern const ui::EnvironmentKey<TrellisComposeControlSize> Key_trellisComposeControlSize; // automatic
extern const ui::EnvironmentKey<TrellisCompactPickerStyle> Key_trellisCompactPickerStyle; // menu
extern const ui::EnvironmentKey<TrellisListRoundedCornerBehavior> Key_trellisListRoundedTopCornerBehavior;
extern const ui::EnvironmentKey<TrellisListRoundedCornerBehavior> Key_trellisListRoundedBottomCornerBehavior;
extern const ui::EnvironmentKey<TrellisPickerRoundedCornerBehavior> Key_trellisPickerRoundedTopCornerBehavior;
extern const ui::EnvironmentKey<TrellisPickerRoundedCornerBehavior>
    Key_trellisPickerRoundedBottomCornerBehavior;
extern const ui::EnvironmentKey<TrellisSliderLayout> Key_trellisSliderLayout;             // regular
extern const ui::EnvironmentKey<TrellisSliderPickerLayout> Key_trellisSliderPickerLayout; // regular
extern const ui::EnvironmentKey<TrellisStepperDirection> Key_trellisStepperDirection;     // horizontal
extern const ui::EnvironmentKey<TrellisStepperAlignment> Key_trellisStepperAlignment;     // trailing
