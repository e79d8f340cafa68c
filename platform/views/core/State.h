#pragma once
// View state: values a composite owns, kept per identity across rebuilds (see Context::state).
#include "platform/views/core/Binding.h"
#include "platform/views/core/ObservableObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace ui {

class Element;

namespace detail {

/// Storage of one state value. The owning element is held weakly: a binding or a handler that
/// outlives its view writes into the slot harmlessly and rebuilds nothing.
class StateSlotBase : public BindingSource {
  public:
    std::uint64_t version() const override { return version_; }
    virtual std::type_index type() const = 0;
    void setOwner(std::weak_ptr<Element> owner) { owner_ = std::move(owner); }
    /// Marks the owner for rebuilding (no-op when it is gone).
    void changed();

  protected:
    std::uint64_t version_ = 0;
    std::weak_ptr<Element> owner_;
};

template <class T> class StateSlot final : public StateSlotBase {
  public:
    explicit StateSlot(T initial) : value(std::move(initial)) {}
    std::type_index type() const override { return typeid(T); }
    void set(T newValue) {
        if constexpr (EqualityComparable<T>)
            if (value == newValue)
                return;
        value = std::move(newValue);
        ++version_;
        changed();
    }
    T value;
};

} // namespace detail

/// A handle to one state value of a composite. Cheap to copy; safe to capture in handlers.
template <class T> class State {
  public:
    explicit State(std::shared_ptr<detail::StateSlot<T>> slot) : slot_(std::move(slot)) {}

    const T& get() const { return slot_->value; }
    const T& operator*() const { return slot_->value; }
    const T* operator->() const { return &slot_->value; }
    /// Stores the value and schedules a rebuild of the owner (nothing when the value is equal).
    void set(T value) const { slot_->set(std::move(value)); }
    /// Edits the value in place, then schedules a rebuild.
    void update(const std::function<void(T&)>& change) const {
        T value = slot_->value;
        change(value);
        slot_->set(std::move(value));
    }
    void toggle() const requires std::same_as<T, bool> { set(!get()); }
    Binding<T> binding() const {
        auto slot = slot_;
        return Binding<T>::located(
            slot, 0, [slot] { return slot->value; }, [slot](T value) { slot->set(std::move(value)); });
    }

  private:
    std::shared_ptr<detail::StateSlot<T>> slot_;
};

} // namespace ui
