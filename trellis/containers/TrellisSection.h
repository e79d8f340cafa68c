#pragma once
// The kit's titled group of rows: an optional header line, a box holding the rows, and an
// optional footer line. In its usual look the box is a rounded, continuous-cornered panel with a
// faint fill, an optional material, a one-point inner border and dividers between the rows; the
// header and footer are drawn in the secondary style just outside it.
//
//     TrellisSection::withTitleKey("General", [&] { return ui::Group({launchAtLogin, showInMenu}); })
//
// The look comes from seven environment values (corner radii, bordered, dividers, section
// layout, material, maximum width, masked); the initialisers fix only the paddings. A header or
// footer builder that builds the empty view counts as absent: no line and none of its paddings.
#include "platform/views/core/Component.h"
#include "platform/views/core/LocalizedStringKey.h"
#include "trellis/foundation/TrellisViewBuilder.h"

#include <string_view>

/// The initialisers' layout arguments; the defaults are the ones the application's screens
/// and the kit's form style use.
struct TrellisSectionPaddings {
    /// Each row is padded and cropped to the box's outline.
    bool hasPadding = true;
    /// Gap below the header line.
    ui::CGFloat headerSpacing = 2;
    /// Gap above the footer line.
    ui::CGFloat footerSpacing = 2;
    /// Horizontal inset of the header and footer lines; padding above and below the box.
    ui::CGFloat outerPadding = 4;
};

class TrellisSection final : public ui::Component<TrellisSection> {
  public:
    using Paddings = TrellisSectionPaddings;

    TrellisSection(Paddings paddings, TrellisViewBuilder content, TrellisViewBuilder header,
                   TrellisViewBuilder footer)
        : paddings_(paddings), content_(std::move(content)), header_(std::move(header)),
          footer_(std::move(footer)) {}

    static TrellisSection withContentOnly(TrellisViewBuilder content, Paddings paddings = {});
    static TrellisSection withHeader(TrellisViewBuilder content, TrellisViewBuilder header,
                                     Paddings paddings = {});
    static TrellisSection withFooter(TrellisViewBuilder content, TrellisViewBuilder footer,
                                     Paddings paddings = {});
    /// The title shown as written.
    static TrellisSection withTitle(std::string_view title, TrellisViewBuilder content,
                                    Paddings paddings = {});
    /// The title looked up in the main bundle's default strings table.
    static TrellisSection withTitleKey(ui::LocalizedStringKey title, TrellisViewBuilder content,
                                       Paddings paddings = {});
    static TrellisSection withTitles(std::string_view title, std::string_view footerTitle,
                                     TrellisViewBuilder content, Paddings paddings = {});
    static TrellisSection withTitleKeys(ui::LocalizedStringKey title, ui::LocalizedStringKey footerTitle,
                                        TrellisViewBuilder content, Paddings paddings = {});
    static TrellisSection withFooterTitle(std::string_view footerTitle, TrellisViewBuilder content,
                                          Paddings paddings = {});
    static TrellisSection withFooterTitleKey(ui::LocalizedStringKey footerTitle, TrellisViewBuilder content,
                                             Paddings paddings = {});

    ui::View body(ui::Context& cx) const;

  private:
    Paddings paddings_;
    TrellisViewBuilder content_;
    TrellisViewBuilder header_;
    TrellisViewBuilder footer_;
};
