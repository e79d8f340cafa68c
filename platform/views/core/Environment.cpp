/*
 * Reads walk the immutable chain from the newest write toward the root, comparing keys by address,
 * so the first match is the nearest write and hides older writes of the same key. Adding a value
 * makes one new head that points at the old chain and leaves the old chain untouched.
 */
#include "platform/views/core/Environment.h"

namespace ui {

const void* EnvironmentValues::find(const EnvironmentKeyBase& key) const {
    for (const Entry* e = head_.get(); e; e = e->parent.get())
        if (e->key == &key)
            return e->value.get();
    return nullptr;
}

std::shared_ptr<const void> EnvironmentValues::storage(const EnvironmentKeyBase& key) const {
    for (const Entry* e = head_.get(); e; e = e->parent.get())
        if (e->key == &key)
            return e->value;
    return nullptr;
}

EnvironmentValues EnvironmentValues::withStored(const EnvironmentKeyBase& key,
                                                std::shared_ptr<const void> value) const {
    EnvironmentValues result;
    result.head_ = std::make_shared<const Entry>(Entry{head_, &key, std::move(value)});
    return result;
}

// Counts every entry, including earlier writes of a key that a later write now hides.
std::size_t EnvironmentValues::depth() const {
    std::size_t n = 0;
    for (const Entry* e = head_.get(); e; e = e->parent.get())
        ++n;
    return n;
}

} // namespace ui
