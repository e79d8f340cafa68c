#include "app/IconManager.h"

#include "platform/appkit/images/IcnsImage.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StaleTemporaryFiles.h"
#include "platform/foundation/StringOrder.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>

namespace app {

using foundation::DirectoryEntry;
using foundation::Error;
using foundation::FileManager;
using foundation::URL;

namespace {

std::string asciiLowercased(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// An icon is a ".icns" file in any letter case. Only regular files (or links to them) count:
// a folder named like an icon is neither listed nor ever handed to a removal.
bool isIconFile(const DirectoryEntry& entry) {
    return entry.isRegularFile && asciiLowercased(entry.url.pathExtension()) == "icns";
}

bool hasIconName(const DirectoryEntry& entry) {
    return asciiLowercased(entry.url.pathExtension()) == "icns" &&
           asciiLowercased(entry.url.lastPathComponent()).find("appicon") == std::string::npos;
}

// The icon reader takes no file longer than this, so a longer one is refused before it is copied.
constexpr std::uintmax_t maxIconFileLength = appkit::maxImageFileLength;

// Imports are copied under a hidden name that the extension never takes for an icon:
// ".tarnu-import-<pid>.<uuid>.tmp".
constexpr const char* importPrefix = ".tarnu-import-";
// Longer than any copy of an icon could take without writing to its file.
constexpr std::chrono::minutes importLifetime{10};

URL temporaryURLIn(const URL& folder) {
    return folder.appendingPathComponent(foundation::temporaryNamePrefix(importPrefix) +
                                         foundation::UUID().uuidString() + ".tmp");
}

// Copies `source` into `folder` under a temporary name, then moves it to a name from
// `nextTarget` without replacing anything, so no reader ever sees a half-written icon under
// an icon name. When a name is taken in between, `nextTarget` is asked again; when it has no
// other name the copy is discarded and false returned. Errors are described as a copy of
// `source` into `folder`.
bool placeCopy(const URL& source, const URL& folder, const std::function<std::optional<URL>()>& nextTarget) {
    FileManager& files = FileManager::defaultManager();
    // Copies that a killed import left behind are never needed again.
    foundation::removeStaleTemporaryFiles(folder.path(), importPrefix, importLifetime);
    URL temporary = temporaryURLIn(folder);
    files.copyItem(source, temporary, maxIconFileLength);
    auto discardTemporary = [&] {
        try {
            files.removeItem(temporary);
        } catch (const Error&) {
        }
    };
    for (;;) {
        std::optional<URL> target = nextTarget();
        if (!target) {
            discardTemporary();
            return false;
        }
        try {
            files.moveItem(temporary, *target);
            return true;
        } catch (const Error& error) {
            if (error.code() == EEXIST)
                continue;
            discardTemporary();
            throw Error::fileOperation(foundation::FileOperation::copy, error.code(), source.path(),
                                       folder.path());
        }
    }
}

// Stable sort of `items` by `keys` (one per item). Indices are sorted rather than the items,
// which are large to move.
template <typename Key> void stableSortByKeys(std::vector<IconItem>& items, const std::vector<Key>& keys) {
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<IconItem> sorted;
    sorted.reserve(items.size());
    for (std::size_t index : order)
        sorted.push_back(std::move(items[index]));
    items = std::move(sorted);
}

// An item goes before another when its name comes earlier in the saved order; names the
// order does not hold come last. A name the order lists twice counts at its first place.
void sortBySavedOrder(std::vector<IconItem>& items, const std::vector<std::string>& savedOrder) {
    std::unordered_map<std::string, std::int64_t> firstIndex;
    firstIndex.reserve(savedOrder.size());
    for (std::size_t i = 0; i < savedOrder.size(); ++i)
        firstIndex.emplace(foundation::canonicalForm(savedOrder[i]), static_cast<std::int64_t>(i));
    std::vector<std::int64_t> keys;
    keys.reserve(items.size());
    for (const auto& item : items) {
        auto found = firstIndex.find(foundation::canonicalForm(item.displayName()));
        keys.push_back(found == firstIndex.end() ? std::numeric_limits<std::int64_t>::max() : found->second);
    }
    stableSortByKeys(items, keys);
}

// By display name in the platform's plain string order (canonical forms compared as bytes).
void sortByName(std::vector<IconItem>& items) {
    std::vector<std::string> keys;
    keys.reserve(items.size());
    for (const auto& item : items)
        keys.push_back(foundation::canonicalForm(item.displayName()));
    stableSortByKeys(items, keys);
}

} // namespace

IconManager::IconManager() {
    loadIcons();
}

void IconManager::setIcons(std::vector<IconItem> icons) {
    publish(icons_, std::make_shared<const std::vector<IconItem>>(std::move(icons)));
}

std::optional<URL> IconManager::iconsDirectory() const {
    FileManager& files = FileManager::defaultManager();
    auto container = files.containerURL(appGroupIdentifier);
    if (!container) {
        foundation::print("No se pudo acceder al App Group container");
        return std::nullopt;
    }
    URL folder = container->appendingPathComponent("Icons");
    if (!files.fileExists(folder.path())) {
        try {
            files.createDirectory(folder, true);
        } catch (const Error&) {
            // The copy below reports the problem if the folder is really unusable.
        }
        copyShippedIcons(folder);
    }
    return folder;
}

void IconManager::copyShippedIcons(const URL& destination) const {
    const auto& resources = foundation::Bundle::main().resourceURL();
    if (!resources)
        return;
    FileManager& files = FileManager::defaultManager();
    try {
        for (const DirectoryEntry& entry : files.contentsOfDirectory(*resources)) {
            if (!hasIconName(entry))
                continue;
            // Something that only looks like an icon (a folder, a pipe, a link to a device) is
            // left out, and said so; it is no reason to ship the others short.
            if (!entry.isRegularFile) {
                foundation::NSLog("Shipped icon " + entry.url.path() + " skipped: not a regular file");
                continue;
            }
            URL target = destination.appendingPathComponent(entry.url.lastPathComponent());
            if (files.fileExists(target.path()))
                continue;
            // A file that appears under the same name meanwhile counts as already there.
            bool offered = false;
            placeCopy(entry.url, destination, [&]() -> std::optional<URL> {
                if (std::exchange(offered, true))
                    return std::nullopt;
                return target;
            });
        }
    } catch (const Error& error) {
        foundation::print("Error copiando iconos del bundle: " + error.localizedDescription());
        return;
    }
    foundation::print("Iconos del bundle copiados al App Group container");
}

void IconManager::loadIcons() {
    auto folder = iconsDirectory();
    if (!folder) {
        foundation::print("No se encontr\u00F3 la carpeta de iconos");
        return;
    }
    std::vector<DirectoryEntry> entries;
    try {
        entries = FileManager::defaultManager().contentsOfDirectory(*folder);
    } catch (const Error& error) {
        foundation::print("Error cargando iconos: " + error.localizedDescription());
        return;
    }
    std::vector<IconItem> items;
    items.reserve(entries.size());
    for (auto& entry : entries)
        if (isIconFile(entry))
            items.emplace_back(std::move(entry.url));

    auto suite = foundation::UserDefaults::suite(appGroupIdentifier);
    auto savedOrder = suite ? suite->stringArray(iconOrderKey) : std::nullopt;
    if (savedOrder)
        sortBySavedOrder(items, *savedOrder);
    else
        sortByName(items);
    publish(icons_, std::make_shared<const std::vector<IconItem>>(std::move(items)));
}

void IconManager::saveOrder() const {
    std::vector<std::string> names;
    names.reserve(icons_->size());
    for (const auto& icon : *icons_)
        names.push_back(icon.displayName());
    if (auto suite = foundation::UserDefaults::suite(appGroupIdentifier))
        suite->set(names, iconOrderKey);
}

void IconManager::addIcon(const URL& source) {
    auto folder = iconsDirectory();
    if (!folder)
        return;
    FileManager& files = FileManager::defaultManager();
    const std::string name = IconItem::iconDisplayName(source);
    auto numbered = [&](int counter) {
        return folder->appendingPathComponent(name + " " + std::to_string(counter) + ".icns");
    };
    // The source's own name first, then "<name> 2.icns", "<name> 3.icns", … until one is free.
    URL candidate = folder->appendingPathComponent(source.lastPathComponent());
    int counter = 1;
    auto nextFreeName = [&]() -> std::optional<URL> {
        while (files.fileExists(candidate.path()))
            candidate = numbered(++counter);
        URL chosen = candidate;
        candidate = numbered(++counter); // in case `chosen` is taken before the copy lands
        return chosen;
    };
    try {
        placeCopy(source, *folder, nextFreeName);
    } catch (const Error& error) {
        foundation::print("Error a\u00F1adiendo icono: " + error.localizedDescription());
        return;
    }
    loadIcons();
}

void IconManager::deleteIcon(const IconItem& icon) {
    FileManager& files = FileManager::defaultManager();
    try {
        files.removeItem(icon.url);
    } catch (const Error& error) {
        foundation::print("Error eliminando icono: " + error.localizedDescription());
        // A file removed from outside meanwhile is as good as deleted: the list must not keep
        // showing it.
        if (files.fileExists(icon.url.path()))
            return;
    }
    loadIcons();
}

} // namespace app
