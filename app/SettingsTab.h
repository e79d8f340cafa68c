#pragma once

#include "platform/views/drawing/Color.h"
#include "platform/views/drawing/Image.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

// The tabs of the settings window, in sidebar order. The raw value is the title.
class SettingsTab {
  public:
    enum class Case { general, icons, more };

    constexpr SettingsTab(Case value = Case::general) : case_(value) {}
    static SettingsTab general() { return Case::general; }
    static SettingsTab icons() { return Case::icons; }
    static SettingsTab more() { return Case::more; }
    // In declaration order.
    static std::vector<SettingsTab> allCases();
    // "General", "Icons" and "More" exactly; any other text is no tab.
    static std::optional<SettingsTab> fromRawValue(const std::string& rawValue);

    Case value() const { return case_; }
    std::string rawValue() const;
    std::string id() const { return rawValue(); }

    // What the sidebar shows (the tab item members).
    std::string title() const { return rawValue(); }
    ui::Image image() const { return ui::Image::system(symbolName()); }
    bool hasIndicator() const { return false; }

    std::string symbolName() const;
    // The colour of the pane header's badge.
    ui::Color badgeColor() const;

    bool operator==(const SettingsTab&) const = default;
    std::size_t hashValue() const { return std::hash<std::string>{}(rawValue()); }

  private:
    Case case_;
};

} // namespace app
