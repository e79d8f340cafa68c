#pragma once
// One group of tabs in a kit sidebar, under an optional header, all bound to one selection that
// the caller owns. Rows are `TrellisSidebarTab`s, one per item in the order given, identified by
// the item's identity.
//
//     TrellisSidebarSection<SettingsTab>(selection, SettingsTab::allCases())          // no header
//     TrellisSidebarSection<SettingsTab>(std::string("Account"), selection, tabs)      // verbatim
//     TrellisSidebarSection<SettingsTab>("Account", selection, tabs)                   // localised
//     TrellisSidebarSection<SettingsTab>(selection, tabs, [] { return ui::Text("Account"); })
//
// The header row shows whenever the header view is not the platform's empty view: the test is on
// what the view is, not on what it draws, so a header that draws nothing still gets its row. It
// is drawn at 70 % opacity in medium weight, 4 points in from the leading edge.
//
// Each row reads the selection as an optional tab and writes a tab into it when clicked; writing
// no tab leaves the selection as it is. A selection that is not among the items leaves every row
// of this section unselected.
#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/Group.h"
#include "platform/views/core/LocalizedStringKey.h"
#include "trellis/containers/TrellisSidebarTab.h"
#include "trellis/foundation/TrellisTabItem.h"
#include "trellis/foundation/TrellisViewBuilder.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

/// The parts of a sidebar section that do not depend on the tab type.
struct TrellisSidebarSectionParts {
    /// The header row, or the empty view when `label` is the empty view.
    static ui::View header(const ui::View& label);
    /// The header above the rows.
    static ui::View stack(const ui::View& label, ui::View rows);
    static ui::View verbatimTitle(std::string title);
    static ui::View localizedTitle(const ui::LocalizedStringKey& titleKey);
};

template <TrellisTabItem Tab>
class TrellisSidebarSection final : public ui::Component<TrellisSidebarSection<Tab>> {
  public:
    using LabelBuilder = TrellisViewBuilder;

    TrellisSidebarSection(ui::Binding<Tab> selection, std::vector<Tab> items, LabelBuilder label)
        : selection_(std::move(selection)), items_(std::move(items)), label_(std::move(label)) {}
    /// A header of plain text, shown as it is.
    TrellisSidebarSection(std::string title, ui::Binding<Tab> selection, std::vector<Tab> items)
        : TrellisSidebarSection(std::move(selection), std::move(items), [title = std::move(title)] {
              return TrellisSidebarSectionParts::verbatimTitle(title);
          }) {}
    /// A header looked up from `titleKey` in the main bundle's default table.
    TrellisSidebarSection(const ui::LocalizedStringKey& titleKey, ui::Binding<Tab> selection,
                          std::vector<Tab> items)
        : TrellisSidebarSection(std::move(selection), std::move(items),
                                [titleKey] { return TrellisSidebarSectionParts::localizedTitle(titleKey); }) {
    }
    TrellisSidebarSection(const char* titleKey, ui::Binding<Tab> selection, std::vector<Tab> items)
        : TrellisSidebarSection(ui::LocalizedStringKey(titleKey), std::move(selection), std::move(items)) {}
    /// No header.
    TrellisSidebarSection(ui::Binding<Tab> selection, std::vector<Tab> items)
        : TrellisSidebarSection(std::move(selection), std::move(items), [] { return ui::EmptyView(); }) {}

    ui::View body(ui::Context&) const {
        const ui::Binding<std::optional<Tab>> activeTab = optionalSelection();
        const ui::View rows = ui::ForEach(
            items_, [activeTab](const Tab& tab) { return ui::View(TrellisSidebarTab<Tab>(tab, activeTab)); });
        return TrellisSidebarSectionParts::stack(callViewBuilderClosure(label_), rows);
    }

  private:
    /// The selection seen as an optional: reading gives the selected tab, writing a tab selects it.
    ui::Binding<std::optional<Tab>> optionalSelection() const {
        return selection_.template map<std::optional<Tab>>(
            [](const Tab& selected) { return std::optional<Tab>(selected); },
            [](const Tab& current, std::optional<Tab> written) { return written ? *written : current; });
    }

    ui::Binding<Tab> selection_;
    std::vector<Tab> items_;
    LabelBuilder label_;
};
