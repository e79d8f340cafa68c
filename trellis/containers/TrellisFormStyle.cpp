/*
 * Lays out a form's sections in the kit's style. makeBody reads the form spacing once. Inside an
 * auto scroll view it splits the form's content into section configurations and stacks one
 * FormSection per section in a lazy, leading-aligned column keyed by section id. Each FormSection
 * rebuilds its section as a TrellisSection with fixed paddings and sets switch toggles and the
 * compact button style for the rows inside.
 */
#include "trellis/containers/TrellisFormStyle.h"

#include "platform/views/controls/Toggle.h"
#include "platform/views/core/Group.h"
#include "platform/views/layout/LazyStack.h"
#include "trellis/containers/AutoScrollView.h"
#include "trellis/containers/TrellisSection.h"
#include "trellis/controls/TrellisCompactButtonStyle.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"

ui::View TrellisFormStyle::makeBody(ui::Context& cx, const ui::FormStyleConfiguration& configuration) const {
    // Read here, outside the scroll view's closure, so the closure captures a plain value instead
    // of the context.
    const ui::CGFloat spacing = cx.environment(Key_trellisFormSpacing);
    const ui::View content = configuration.content;
    return AutoScrollView(ui::ScrollAxes::verticalOnly(), true, [spacing, content] {
        // The sections are enumerated again each time the closure builds. ForEach keys the rows by
        // section id, so a section keeps its identity while other sections come and go.
        const std::vector<ui::SectionConfiguration> sections = ui::sectionsOf(content);
        return ui::LazyVStack(
                   {.alignment = ui::HorizontalAlignment::leading, .spacing = spacing},
                   ui::ForEach(
                       sections, [](const ui::SectionConfiguration& section) { return section.id; },
                       [](const ui::SectionConfiguration& section) { return FormSection(section); }))
            .padding(12);
    });
}

ui::View TrellisFormStyle::FormSection::body(ui::Context&) const {
    const ui::View header = section_.header, content = section_.content, footer = section_.footer;
    // One shared style value, so that rebuilding a section leaves the environment inside unchanged.
    static const ui::AnyButtonStyle compactButtonStyle{TrellisCompactButtonStyle()};
    return ui::View(TrellisSection(
                        {.hasPadding = true, .headerSpacing = 2, .footerSpacing = 2, .outerPadding = 4},
                        [content] { return content; }, [header] { return header; },
                        [footer] { return footer; }))
        .toggleStyle(ui::AnyToggleStyle::switchStyle())
        .buttonStyle(compactButtonStyle);
}
