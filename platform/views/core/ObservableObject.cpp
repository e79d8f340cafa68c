/*
 * Delivers will-change notices to subscribers that share an `active` flag with their Subscription.
 * `send` counts the change, prunes cancelled entries and calls each live action; `sink` registers
 * an action and returns the Subscription that owns its flag.
 */
#include "platform/views/core/ObservableObject.h"

#include <algorithm>

namespace ui {

void ObjectWillChangePublisher::send() {
    ++changeCount_;
    // Cancelling only clears the shared flag, so dead entries are removed here rather than at
    // cancel time.
    std::erase_if(subscribers_, [](const Subscriber& s) { return !*s.active; });
    // Actions may subscribe or cancel while we deliver: walk a copy.
    const auto snapshot = subscribers_;
    // Subscribers added during delivery are not in the snapshot, so they wait for the next send.
    for (const auto& s : snapshot)
        if (*s.active)
            s.action();
}

Subscription ObjectWillChangePublisher::sink(std::function<void()> action) {
    auto active = std::make_shared<bool>(true);
    subscribers_.push_back({active, std::move(action)});
    return Subscription(std::move(active));
}

std::size_t ObjectWillChangePublisher::subscriberCount() const {
    return static_cast<std::size_t>(std::count_if(subscribers_.begin(), subscribers_.end(),
                                                  [](const Subscriber& s) { return *s.active; }));
}

} // namespace ui
