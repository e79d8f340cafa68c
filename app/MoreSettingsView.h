#pragma once

#include "platform/views/core/Component.h"

#include <string>

namespace app {

// The page of the More tab: links to the product's web page and to a feedback mail, the
// application's version, the maker, an update check and a word of thanks. It takes the
// updater controller from the environment.
class MoreSettingsView final : public ui::Component<MoreSettingsView> {
  public:
    ui::View body(ui::Context& cx) const;
    bool operator==(const MoreSettingsView&) const = default;
};

// "<short version> (<build>)" from the main bundle, "1.0" and "1" where missing.
std::string versionText();

inline constexpr const char* websiteAddress = "https://tarnu.pelmo.example/tarnu";
inline constexpr const char* feedbackAddress =
    "mailto:feedback@tarnu.pelmo.example?subject=Feedback%20-%20Tarnu";
inline constexpr const char* developerName = "Pelmo";

} // namespace app
