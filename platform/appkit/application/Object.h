#pragma once
// Base of the window layer's reference types (views, view controllers, windows): shared
// ownership, identity, and associated objects that live exactly as long as the object.
#include <any>
#include <map>
#include <memory>

namespace appkit {

/// Key of an associated object: the address of a static variable of the caller, as the
/// platform's association facility uses.
using AssociationKey = const void*;

class Object : public std::enable_shared_from_this<Object> {
  public:
    Object() = default;
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// This object as a shared pointer of the given class; empty while the object is being
    /// constructed or when it is not owned by a shared pointer.
    template <class T> std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }
    template <class T> std::shared_ptr<const T> sharedAs() const {
        return std::dynamic_pointer_cast<const T>(weak_from_this().lock());
    }

  private:
    friend void setAssociatedObject(Object&, AssociationKey, std::any);
    friend const std::any* associatedObject(const Object&, AssociationKey);
    std::map<AssociationKey, std::any> associations_;
};

/// Stores `value` on `object` under `key`, replacing what was there; an empty `std::any`
/// removes the entry. The value is destroyed with the object. To associate without retaining,
/// store a `std::weak_ptr`.
void setAssociatedObject(Object& object, AssociationKey key, std::any value);

/// The value stored under `key`, or null.
const std::any* associatedObject(const Object& object, AssociationKey key);

/// The value stored under `key` when it holds a `T`; null when absent or of another type.
template <class T> const T* associatedValue(const Object& object, AssociationKey key) {
    const std::any* stored = associatedObject(object, key);
    return stored ? std::any_cast<T>(stored) : nullptr;
}

/// The object stored under `key`, as a strong or a weak reference (`std::shared_ptr<T>` or
/// `std::weak_ptr<T>`, or of `Object`), when it is still alive and is a `T`; null otherwise.
template <class T> std::shared_ptr<T> associatedReference(const Object& object, AssociationKey key) {
    const std::any* stored = associatedObject(object, key);
    if (!stored)
        return nullptr;
    if (auto strongT = std::any_cast<std::shared_ptr<T>>(stored))
        return *strongT;
    if (auto weakT = std::any_cast<std::weak_ptr<T>>(stored))
        return weakT->lock();
    if (auto strong = std::any_cast<std::shared_ptr<Object>>(stored))
        return std::dynamic_pointer_cast<T>(*strong);
    if (auto weak = std::any_cast<std::weak_ptr<Object>>(stored))
        return std::dynamic_pointer_cast<T>(weak->lock());
    return nullptr;
}

} // namespace appkit
