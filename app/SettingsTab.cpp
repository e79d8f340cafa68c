/*
 * Maps each settings tab to its raw title, system symbol and badge colour; fromRawValue finds a
 * tab by comparing titles across allCases.
 */
#include "app/SettingsTab.h"

#include "trellis/foundation/TrellisTabItem.h"

namespace app {

// Fails the build if SettingsTab stops satisfying TrellisTabItem.
static_assert(TrellisTabItem<SettingsTab>);

std::vector<SettingsTab> SettingsTab::allCases() {
    return {general(), icons(), more()};
}

std::optional<SettingsTab> SettingsTab::fromRawValue(const std::string& rawValue) {
    for (SettingsTab tab : allCases())
        if (tab.rawValue() == rawValue)
            return tab;
    return std::nullopt;
}

std::string SettingsTab::rawValue() const {
    switch (case_) {
    case Case::general:
        return "General";
    case Case::icons:
        return "Icons";
    case Case::more:
        return "More";
    }
    // Reached only if case_ holds a value outside the enum; it falls back to the general tab's
    // title.
    return "General";
}

std::string SettingsTab::symbolName() const {
    switch (case_) {
    case Case::general:
        return "gearshape.fill";
    case Case::icons:
        return "photo.on.rectangle";
    case Case::more:
        return "ellipsis";
    }
    return "gearshape.fill";
}

ui::Color SettingsTab::badgeColor() const {
    return case_ == Case::icons ? ui::Color::blue() : ui::Color::gray();
}

} // namespace app
