/*
 * Holds the parts of TrellisList that do not depend on the element type. These cover the height
 * arithmetic behind fixed-height mode, corner rounding, bare table rows, the list's modifiers,
 * frames and tint, and the Escape monitor. The template reads Settings once per body and passes it
 * to the other helpers. The install and remove functions share one key built from the list's UUID.
 */
#include "trellis/controls/TrellisList.h"

#include "introspection/Introspect.h"
#include "introspection/ListType.h"
#include "platform/appkit/events/Event.h"
#include "platform/appkit/views/TableView.h"
#include "platform/views/core/Context.h"
#include "platform/views/layout/Spacer.h"
#include "trellis/containers/DividedVStack.h"
#include "trellis/foundation/AppearsActive.h"
#include "trellis/foundation/ColorSupport.h"
#include "trellis/foundation/EventMonitorManager.h"
#include "trellis/foundation/ViewExtensions.h"

#include <algorithm>

using TS = TrellisListParts::Settings;

ui::CGFloat TS::contentHeight(std::size_t count) const {
    // Counts at least one item: with margins 8 and 8 and itemHeight 50, three elements give 8 + 8
    // + 150 = 166, and zero elements give 66.
    return contentMargins.top + contentMargins.bottom +
           itemHeight * static_cast<ui::CGFloat>(std::max<std::size_t>(count, 1));
}

bool TS::hasFixedHeight(std::size_t count) const {
    // With no limit the list is never fixed; with a limit of 200, three elements (166) are fixed,
    // while five (266) scroll.
    return fixedHeight && contentHeight(count) <= *fixedHeight;
}

TS TS::read(ui::Context& cx) {
    Settings s;
    s.appearsActive = trellisAppearsActive(cx);
    s.clickedOutside = cx.environment(Key_trellisClickedOutside);
    s.tintColor = cx.environment(Key_trellisTintColor);
    s.animation = cx.environment(Key_trellisAnimation);
    s.contentMargins = {
        cx.environment(Key_trellisContentMarginsTop), cx.environment(Key_trellisContentMarginsLeading),
        cx.environment(Key_trellisContentMarginsBottom), cx.environment(Key_trellisContentMarginsTrailing)};
    s.itemHeight = cx.environment(Key_trellisListItemHeight);
    s.fixedHeight = cx.environment(Key_trellisListFixedHeightUntil);
    s.topCorner = cx.environment(Key_trellisListRoundedTopCornerBehavior);
    s.bottomCorner = cx.environment(Key_trellisListRoundedBottomCornerBehavior);
    return s;
}

bool TrellisListParts::rounds(TrellisListRoundedCornerBehavior behavior, bool hasFixedHeight) {
    switch (behavior) {
    case TrellisListRoundedCornerBehavior::never:
        return false;
    case TrellisListRoundedCornerBehavior::always:
        return true;
    case TrellisListRoundedCornerBehavior::fixedHeight:
        return hasFixedHeight;
    case TrellisListRoundedCornerBehavior::variableHeight:
        return !hasFixedHeight;
    }
    // Reached only for a value outside the listed cases, which is not rounded.
    return false;
}

namespace {

/// What the table puts around a row taken away: the margin and element rows are exactly as high
/// as the list's height arithmetic counts them. Rows have no background of their own in a list,
/// so none is set (a background view would also stand between the row and its transition).
ui::View bareRow(const ui::View& row) {
    return ui::listRowInsets(ui::listRowSeparator(row, ui::Visibility::hidden), ui::EdgeInsets{});
}

} // namespace

ui::View TrellisListParts::marginRow(ui::CGFloat height) {
    return bareRow(ui::Spacer().frame(std::nullopt, height));
}

ui::View TrellisListParts::elementRow(ui::View row, const Settings& settings) {
    // The negative padding takes back the table's cell spacing, so the content margins alone set
    // the side insets; the slide animates rows that come or go.
    return bareRow(row.padding(ui::EdgeSet::horizontal(), -ui::listCellHorizontalSpacing)
                       .padding(ui::EdgeSet::leading(), settings.contentMargins.leading)
                       .padding(ui::EdgeSet::trailing(), settings.contentMargins.trailing)
                       .transition(ui::AnyTransition::slide()));
}

ui::View TrellisListParts::decorateList(ui::View list, bool hasFixedHeight) {
    list = ui::listStyle(list, ui::ListStyle::plain);
    list = ui::scrollContentBackground(list, ui::Visibility::hidden);
    list = ui::scrollDisabled(list, hasFixedHeight);
    // The rows draw the selection themselves: the table's own highlight goes, from macOS 13 on.
    using ListPredicate =
        introspection::PlatformViewVersionPredicate<introspection::ListType, appkit::TableView>;
    // The closure runs only where the introspection finds the table, macOS 13 or later; older
    // systems keep the table's highlight.
    list = introspection::introspect(
        list, introspection::ListType(),
        {ListPredicate::macOS(introspection::ListType::macOS13(), introspection::orLater)},
        [](appkit::TableView& table) {
            table.setSelectionHighlightStyle(appkit::TableViewSelectionHighlightStyle::none);
        });
    // Tells a surrounding divided stack to leave out its inner padding around the list.
    return list.preference(DisableDividedStackInnerPaddingKey, std::optional<bool>(true));
}

ui::View TrellisListParts::frame(ui::View content, const Settings& settings, std::size_t count) {
    const bool fixed = settings.hasFixedHeight(count);
    // In fixed-height mode the content gets exactly contentHeight and no maximum; otherwise it
    // gets no exact height and is at most fixedHeight high.
    return content
        .frame(std::nullopt, fixed ? std::optional<ui::CGFloat>(settings.contentHeight(count)) : std::nullopt)
        .frame(ui::FrameOptions{.maxHeight = fixed ? std::nullopt : settings.fixedHeight});
}

ui::View TrellisListParts::tinted(ui::View content, const Settings& settings) {
    return content.modifier(
        trellisTintColor(settings.appearsActive ? settings.tintColor : disabledControlText()));
}

void TrellisListParts::installEscapeMonitor(const foundation::UUID& id,
                                            std::function<void()> clearSelection) {
    EventMonitorManager::shared().addMonitor(ui::AnyHashable(id), appkit::EventTypeMask::keyDown(),
                                             [clearSelection = std::move(clearSelection)](
                                                 const appkit::Event& event) -> std::optional<appkit::Event> {
                                                 // Other keys pass through unchanged; for Escape the
                                                 // selection is cleared and the event consumed by
                                                 // returning nothing.
                                                 if (event.keyCode() != appkit::KeyCode::escape)
                                                     return event;
                                                 clearSelection();
                                                 return std::nullopt;
                                             });
}

void TrellisListParts::removeEscapeMonitor(const foundation::UUID& id) {
    auto& monitors = EventMonitorManager::shared().monitors;
    const auto found = monitors.find(ui::AnyHashable(id));
    // Returns quietly when this id has no monitor, so removal may run again, for example on
    // disappear after the selection was already emptied.
    if (found == monitors.end())
        return;
    const appkit::EventMonitor monitor = found->second;
    // The map entry is erased before the platform monitor is removed, which leaves the key free
    // for a later install.
    monitors.erase(found);
    appkit::EventMonitors::removeMonitor(monitor);
}
