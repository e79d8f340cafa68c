/*
 * Builds the sidebar column. body stacks the content with fixed spacing and bottom padding and
 * dims it while the window is inactive. It puts the column in an auto scroll view whose top and
 * bottom content margins are widened by the overflow. The scroll area, with its indicators hidden,
 * is pushed out by the overflow through negative vertical padding. It is then masked by
 * edgeFadeMask, whose gradient bands cover exactly those outer strips.
 */
#include "trellis/containers/TrellisSidebar.h"

#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/layout/ScrollView.h"
#include "platform/views/layout/Stack.h"
#include "trellis/containers/AutoScrollView.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"

using ui::CGFloat;
using ui::View;

namespace {

constexpr CGFloat sectionSpacing = 24;
constexpr CGFloat bottomPadding = 12;
constexpr CGFloat horizontalPadding = 12;
constexpr double inactiveOpacity = 0.5;

View verticalGradient(const ui::Color& top, const ui::Color& bottom) {
    return View(
        ui::AnyShapeStyle(ui::LinearGradient({top, bottom}, ui::UnitPoint::top(), ui::UnitPoint::bottom())));
}

} // namespace

// The bands are overflow points tall, and the negative padding moves them outside the frame. With
// an overflow of 20, the mask reaches 20 points beyond each edge and is fully opaque exactly over
// the sidebar's own height.
View TrellisSidebar::edgeFadeMask(CGFloat overflow) {
    return ui::VStack(
               {.alignment = ui::HorizontalAlignment::center, .spacing = 0},
               {verticalGradient(ui::Color::clear(), ui::Color::white()).frame(std::nullopt, overflow),
                View(ui::Color::white()),
                verticalGradient(ui::Color::white(), ui::Color::clear()).frame(std::nullopt, overflow)})
        .padding(ui::EdgeSet::vertical(), -overflow);
}

View TrellisSidebar::body(ui::Context& cx) const {
    const bool appearsActive = cx.environment(ui::env::appearsActive);
    const CGFloat contentMarginsTop = cx.environment(Key_trellisContentMarginsTop);
    const CGFloat contentMarginsBottom = cx.environment(Key_trellisContentMarginsBottom);
    const CGFloat overflow = cx.environment(Key_trellisSidebarOverflow);

    // Only this column is dimmed; the background added last keeps full opacity.
    const View column = ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = sectionSpacing},
                                   callViewBuilderClosure(content_))
                            .padding(ui::EdgeSet::bottom(), bottomPadding)
                            .opacity(appearsActive ? 1 : inactiveOpacity);
    const View scrollArea =
        View(AutoScrollView(ui::ScrollAxes::verticalOnly(), true, [column] { return column; }))
            .modifier(trellisContentMargins(ui::EdgeSet::top(), overflow + contentMarginsTop))
            .modifier(trellisContentMargins(ui::EdgeSet::bottom(), overflow + contentMarginsBottom));
    // The engine's scroll views draw no background of their own, so there is none to hide.
    return ui::scrollIndicators(scrollArea, ui::ScrollIndicatorVisibility::never)
        .padding(ui::EdgeSet::horizontal(), horizontalPadding)
        .frame({.maxHeight = ui::infinity, .alignment = ui::Alignment::top()})
        .padding(ui::EdgeSet::vertical(), -overflow)
        .mask(edgeFadeMask(overflow), ui::Alignment::center())
        .modifier(trellisBackground());
}
