#include "platform/appkit/application/Object.h"

#include <utility>

namespace appkit {

Object::~Object() {
    // A value may own objects whose destructors look at this object's associations; take
    // the table out first so that they find it empty rather than half destroyed.
    auto associations = std::move(associations_);
    associations_.clear();
}

void setAssociatedObject(Object& object, AssociationKey key, std::any value) {
    // The old value is destroyed only after the table is consistent again.
    std::any old;
    if (!value.has_value()) {
        auto found = object.associations_.find(key);
        if (found == object.associations_.end())
            return;
        old = std::move(found->second);
        object.associations_.erase(found);
        return;
    }
    old = std::exchange(object.associations_[key], std::move(value));
}

const std::any* associatedObject(const Object& object, AssociationKey key) {
    auto found = object.associations_.find(key);
    return found == object.associations_.end() ? nullptr : &found->second;
}

} // namespace appkit
