/*
 * Builds a TrellisSection. The static makers turn titles or keys into text builders and fill any
 * missing header or footer with an empty builder. body then reads the seven look values from the
 * environment and makes the header and footer into optional lines through line(). The rows become
 * either a plain clipped view or a bordered DividedVStack panel, and the box gets vertical outer
 * padding. Last, the section layout picks between the platform Section and a leading VStack with
 * the layout's spacing.
 */
#include "trellis/containers/TrellisSection.h"

#include "platform/views/controls/Form.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/layout/Stack.h"
#include "trellis/containers/DividedVStack.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"

#include <optional>
#include <string>

namespace {

TrellisViewBuilder verbatimText(std::string_view title) {
    // The title is copied into the closure, so the builder outlives the string_view it was made
    // from.
    return [title = std::string(title)] { return ui::View(ui::Text::verbatim(title)); };
}

TrellisViewBuilder keyText(ui::LocalizedStringKey key) {
    return [key = std::move(key)] { return ui::View(localizedKeyText(key)); };
}

// Builds the empty view, which line() treats as no header or footer at all.
TrellisViewBuilder emptyBuilder() {
    return [] { return ui::EmptyView(); };
}

/// The header or footer line: the view in the secondary style, its gap towards the box on
/// `gapEdge`, inset on both sides; none when the builder builds the empty view.
std::optional<ui::View> line(const TrellisViewBuilder& builder, ui::EdgeSet gapEdge, ui::CGFloat gap,
                             ui::CGFloat outerPadding) {
    const ui::View view = callViewBuilderClosure(builder);
    // An empty line also drops its gap and its horizontal inset, so a section without a header
    // starts directly with the box.
    if (ui::isEmptyView(view))
        return std::nullopt;
    // The gap comes first, then the inset. With the default paddings, a header gets 2 points below
    // it and 4 points on each side.
    return view.foregroundStyle(ui::AnyShapeStyle::secondary())
        .padding(gapEdge, gap)
        .padding(ui::EdgeSet::horizontal(), outerPadding);
}

} // namespace

TrellisSection TrellisSection::withContentOnly(TrellisViewBuilder content, Paddings paddings) {
    return TrellisSection(paddings, std::move(content), emptyBuilder(), emptyBuilder());
}

TrellisSection TrellisSection::withHeader(TrellisViewBuilder content, TrellisViewBuilder header,
                                          Paddings paddings) {
    return TrellisSection(paddings, std::move(content), std::move(header), emptyBuilder());
}

TrellisSection TrellisSection::withFooter(TrellisViewBuilder content, TrellisViewBuilder footer,
                                          Paddings paddings) {
    return TrellisSection(paddings, std::move(content), emptyBuilder(), std::move(footer));
}

TrellisSection TrellisSection::withTitle(std::string_view title, TrellisViewBuilder content,
                                         Paddings paddings) {
    // The title makers delegate to withHeader or withFooter, so the other line stays empty.
    return withHeader(std::move(content), verbatimText(title), paddings);
}

TrellisSection TrellisSection::withTitleKey(ui::LocalizedStringKey title, TrellisViewBuilder content,
                                            Paddings paddings) {
    return withHeader(std::move(content), keyText(std::move(title)), paddings);
}

TrellisSection TrellisSection::withTitles(std::string_view title, std::string_view footerTitle,
                                          TrellisViewBuilder content, Paddings paddings) {
    return TrellisSection(paddings, std::move(content), verbatimText(title), verbatimText(footerTitle));
}

TrellisSection TrellisSection::withTitleKeys(ui::LocalizedStringKey title, ui::LocalizedStringKey footerTitle,
                                             TrellisViewBuilder content, Paddings paddings) {
    return TrellisSection(paddings, std::move(content), keyText(std::move(title)),
                          keyText(std::move(footerTitle)));
}

TrellisSection TrellisSection::withFooterTitle(std::string_view footerTitle, TrellisViewBuilder content,
                                               Paddings paddings) {
    return withFooter(std::move(content), verbatimText(footerTitle), paddings);
}

TrellisSection TrellisSection::withFooterTitleKey(ui::LocalizedStringKey footerTitle,
                                                  TrellisViewBuilder content, Paddings paddings) {
    return withFooter(std::move(content), keyText(std::move(footerTitle)), paddings);
}

ui::View TrellisSection::body(ui::Context& cx) const {
    const ui::RectangleCornerRadii cornerRadii = cx.environment(Key_trellisCornerRadii);
    const bool isBordered = cx.environment(Key_trellisIsBordered);
    const bool hasDividers = cx.environment(Key_trellisHasDividers);
    const TrellisSectionLayout layout = cx.environment(Key_trellisSectionLayout);
    const std::optional<ui::Material> material = cx.environment(Key_trellisSectionMaterial);
    const std::optional<ui::CGFloat> maxWidth = cx.environment(Key_trellisSectionMaxWidth);
    const bool isMasked = cx.environment(Key_trellisSectionIsMasked);

    const std::optional<ui::View> headerLine =
        line(header_, ui::EdgeSet::bottom(), paddings_.headerSpacing, paddings_.outerPadding);
    const std::optional<ui::View> footerLine =
        line(footer_, ui::EdgeSet::top(), paddings_.footerSpacing, paddings_.outerPadding);

    const ui::UnevenRoundedRectangle outline(cornerRadii, ui::CornerStyle::continuous);
    const ui::View rows = [&] {
        if (!isBordered) {
            // Unbordered rows are clipped with the environment's radii only when masked. Otherwise
            // they are clipped with default-constructed radii.
            const ui::RectangleCornerRadii maskRadii = isMasked ? cornerRadii : ui::RectangleCornerRadii();
            return callViewBuilderClosure(content_).clipShape(
                ui::UnevenRoundedRectangle(maskRadii, ui::CornerStyle::continuous));
        }
        // Bordered rows go into DividedVStack and are limited to maxWidth and centred. They get
        // materialBackground with the optional material and the quinary style, are clipped to the
        // outline, and get a 1-point quaternary border stroked inside the outline.
        return ui::View(DividedVStack(paddings_.hasPadding, hasDividers, content_))
            .frame({.maxWidth = maxWidth, .alignment = ui::Alignment::center()})
            .modifier(materialBackground(material, ui::AnyShapeStyle::quinary()))
            .clipShape(outline)
            .overlay(outline.strokeBorder(ui::AnyShapeStyle::quaternary(), 1), ui::Alignment::center());
    }();
    // The vertical outer padding applies in both layouts, on top of any spacing between the lines
    // and the box.
    const ui::View box = rows.padding(ui::EdgeSet::vertical(), paddings_.outerPadding);

    // In the section case the header and footer lines go to the platform Section, which places
    // them itself. Their own gap and inset paddings still come with them.
    if (layout.kind() == TrellisSectionLayout::Case::section)
        return ui::Section(box, headerLine.value_or(ui::EmptyView()), footerLine.value_or(ui::EmptyView()));
    // Absent lines become empty views in the stack. For example, with a header, a stacked spacing
    // of 8 and the default paddings, the header text ends 2 + 8 + 4 = 14 points above the rows.
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = layout.stackedSpacing()},
                      {
                          headerLine.value_or(ui::EmptyView()),
                          box,
                          footerLine.value_or(ui::EmptyView()),
                      });
}
