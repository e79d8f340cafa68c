#pragma once
// The kit's modal presentation: a modifier, bound to a Boolean `isPresented`, that shows a piece
// of content either as the platform popover anchored to the modified view or as a free-floating
// sheet window (`TrellisModalWindow`) placed over the application's main window or the main
// screen, as `trellisModalStyle` says (default: the sheet).
//
//     swatch.modifier(TrellisModalModifier(isEditing.binding(), [] { return ColorEditor(); }))
//
// (`trellisModal` and `trellisSheet` in ViewExtensions.h build it.) The content shown is the
// builder's view with the kit tint of the presenting place (`trellisTintColor`), handed through
// `trellisModalContentWrapper`.
//
// Popover style: the platform popover attached to the modified view with the style's anchor and
// arrow edge, bound to `isPresented` (open while it is true; closing the popover writes false);
// no window of the kit is made.
//
// Sheet style: `isPresented` turning true opens the window (ordered front and made key on the
// next main-queue turn, after it has placed itself), turning false closes it; a value already
// true when the view first appears opens nothing until it changes. The sheet also closes when the
// modified view leaves the tree (which writes false), and when the window closes itself
// (Command-W, the `dismiss` action, losing main status with `trellisSheetClosesOnDefocus`), which
// writes false too. While shown, the window follows the presenting view's rebuilds of the content.
#include "platform/appkit/windows/WindowController.h"
#include "platform/views/core/Binding.h"
#include "platform/views/core/Geometry.h"
#include "platform/views/core/Modifier.h"
#include "trellis/foundation/TrellisSheetPresentation.h"
#include "trellis/foundation/TrellisViewBuilder.h"

#include <memory>

struct TrellisModalModifier final : ui::Modifier<TrellisModalModifier> {
    TrellisModalModifier(ui::Binding<bool> isPresentedBinding, TrellisViewBuilder contentBuilder)
        : isPresented(std::move(isPresentedBinding)), content(std::move(contentBuilder)) {}

    ui::Binding<bool> isPresented;
    TrellisViewBuilder content;

    ui::View body(ui::Context& cx, ui::View view) const;
};
