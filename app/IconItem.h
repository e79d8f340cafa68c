#pragma once

#include "platform/foundation/URL.h"
#include "platform/foundation/UUID.h"

#include <string>

namespace app {

// One icon of the library: a ".icns" file in the shared Icons folder. The identifier is made
// afresh for every file at every load; two items are equal only when both fields are.
struct IconItem {
    foundation::UUID id;
    foundation::URL url;

    explicit IconItem(foundation::URL fileURL) : url(std::move(fileURL)) {}
    IconItem(foundation::UUID identifier, foundation::URL fileURL)
        : id(identifier), url(std::move(fileURL)) {}

    // The icon's name everywhere (saved order, grid, drag payload, delete confirmation): the
    // file name without its extension ("Blue Folder.icns" is "Blue Folder").
    std::string displayName() const { return iconDisplayName(url); }
    static std::string iconDisplayName(const foundation::URL& url) {
        // The same as url.deletingPathExtension().lastPathComponent(), without the copies.
        std::string name = url.lastPathComponent();
        if (std::string extension = url.pathExtension(); !extension.empty())
            name.resize(name.size() - extension.size() - 1);
        return name;
    }

    bool operator==(const IconItem& other) const = default;
};

} // namespace app

template <> struct std::hash<app::IconItem> {
    std::size_t operator()(const app::IconItem& item) const noexcept {
        return std::hash<foundation::UUID>{}(item.id) ^ (std::hash<foundation::URL>{}(item.url) << 1);
    }
};
