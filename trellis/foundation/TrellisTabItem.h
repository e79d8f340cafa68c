#pragma once
// What a type must offer to be listed as a tab of a kit sidebar: value equality and a hash (so a
// selection can be compared with each tab), an identity (`id`, for the rows' identities), and
// three read-only members:
//   * `title()` — the row's text, shown as it is (no localisation lookup);
//   * `image()` — the row's icon;
//   * `hasIndicator()` — true draws a 4 by 4 point dot in the tint colour after the title.
//
//     enum class Pane { general, icons };
//     struct SettingsTab {
//         Pane pane;
//         Pane id() const { return pane; }
//         std::string title() const;
//         ui::Image image() const;
//         bool hasIndicator() const { return false; }
//         bool operator==(const SettingsTab&) const = default;
//         std::size_t hashValue() const { return static_cast<std::size_t>(pane); }
//     };
//     static_assert(TrellisTabItem<SettingsTab>);
#include "platform/views/core/AnyHashable.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/Image.h"

#include <concepts>
#include <string>

template <class Tab>
concept TrellisTabItem = ui::Hashable<Tab> && ui::Identifiable<Tab> && std::copy_constructible<Tab> &&
    requires(const Tab& tab) {
    { tab.title() } -> std::convertible_to<std::string>;
    { tab.image() } -> std::convertible_to<ui::Image>;
    { tab.hasIndicator() } -> std::convertible_to<bool>;
};
