/*
 * Holds observers as weak references to entries whose only strong owner is the returned token, so
 * dropping the token unregisters the observer. Posting matches by name and object, takes a
 * snapshot, then calls the blocks in order.
 */
#include "platform/appkit/application/NotificationCenter.h"

#include <algorithm>

namespace appkit {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

ObserverToken NotificationCenter::addObserver(NotificationName name, const Object* object, Block block) {
    prune();
    // The center keeps only a weak reference. When the token is dropped the entry expires, and the
    // next prune erases it.
    auto entry = std::make_shared<Entry>(Entry{std::move(name), object, std::move(block)});
    entries_.push_back(entry);
    return entry;
}

void NotificationCenter::removeObserver(const ObserverToken& token) {
    if (!token)
        return;
    for (auto& weak : entries_) {
        if (auto entry = weak.lock(); entry && entry.get() == token.get()) {
            // The flag reaches a post already under way, whose snapshot still holds this entry
            // strongly.
            entry->removed = true;
            weak.reset();
        }
    }
    prune();
}

void NotificationCenter::post(const Notification& notification) {
    // Matches are collected first, so a block that adds or removes observers does not change
    // entries_ while it is walked.
    std::vector<std::shared_ptr<Entry>> targets;
    for (const auto& weak : entries_) {
        auto entry = weak.lock();
        if (!entry || entry->removed)
            continue;
        if (!entry->name.empty() && entry->name != notification.name)
            continue;
        if (entry->object && entry->object != static_cast<const void*>(notification.object))
            continue;
        targets.push_back(std::move(entry));
    }
    for (const auto& entry : targets) {
        // An earlier observer may have removed this one, or dropped the last token of it.
        if (!entry->removed && entry.use_count() > 1)
            entry->block(notification);
    }
}

void NotificationCenter::post(NotificationName name, Object* object) {
    post(Notification{std::move(name), object, {}});
}

std::size_t NotificationCenter::observerCount() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& weak) {
        auto entry = weak.lock();
        return entry && !entry->removed;
    }));
}

void NotificationCenter::prune() {
    std::erase_if(entries_, [](const auto& weak) { return weak.expired(); });
}

} // namespace appkit
