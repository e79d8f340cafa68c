/*
 * Provides the parts of a sidebar section that do not depend on the tab type. header builds the
 * header row, stack puts it above the rows, and the two title helpers make verbatim or localised
 * text for the section's label builder.
 */
#include "trellis/containers/TrellisSidebarSection.h"

#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"

namespace {

constexpr double headerOpacity = 0.7;
constexpr ui::CGFloat headerLeadingPadding = 4;

} // namespace

ui::View TrellisSidebarSectionParts::header(const ui::View& label) {
    if (ui::isEmptyView(label))
        return ui::EmptyView();
    return ui::HStack({.alignment = ui::VerticalAlignment::center},
                      {label.opacity(headerOpacity)
                           .fontWeight(ui::FontWeight::medium)
                           .padding(ui::EdgeSet::leading(), headerLeadingPadding),
                       ui::Spacer()});
}

ui::View TrellisSidebarSectionParts::stack(const ui::View& label, ui::View rows) {
    // When the label is the empty view, header returns the empty view, so the rows stand alone in
    // the stack.
    return ui::VStack({.alignment = ui::HorizontalAlignment::center}, {header(label), std::move(rows)});
}

ui::View TrellisSidebarSectionParts::verbatimTitle(std::string title) {
    return ui::Text::verbatim(std::move(title));
}

ui::View TrellisSidebarSectionParts::localizedTitle(const ui::LocalizedStringKey& titleKey) {
    return localizedKeyText(titleKey);
}
