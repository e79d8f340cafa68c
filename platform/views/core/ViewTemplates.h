/*
 * Defines the generic modifier nodes and the `ViewModifiers` template methods that build them.
 * Each method wraps `asView()` in a `ModifierNode` subclass through `View::make`, so every
 * modifier call adds one node around the existing content. Traits, preferences and on-change
 * values are held in `shared_ptr<const T>` and handed on as untyped pointers. Readers cast them
 * back to the `T` of the typed key or node that created them. Environment and trait nodes only
 * supply values to the element tree; preference observers receive the reduced value through
 * `deliver`.
 */
#pragma once
// Definitions of View's member templates (included at the end of View.h).
#include "platform/views/core/View.h"

#include <utility>

namespace ui {

namespace detail {

/// Carries a trait value outward to the enclosing list.
template <class T> class TraitNode final : public ModifierNode {
  public:
    // The value is moved into an immutable shared pointer, so `addTraits` can hand the same object
    // to every trait list without copying `T`.
    TraitNode(View content, const ViewTraitKey<T>& key, T value)
        : ModifierNode(std::move(content)), key_(key), value_(std::make_shared<const T>(std::move(value))) {}
    // `setIfAbsent` keeps a value already stored for this key, so this node's value is used only
    // when no value for the key was set before this call.
    void addTraits(TraitValues& traits) const override { traits.setIfAbsent(key_, value_); }
    std::string debugName() const override { return "trait(" + key_.name() + ")"; }

  private:
    // Held by reference, so the key object must outlive every node that names it.
    const ViewTraitKey<T>& key_;
    std::shared_ptr<const T> value_;
};

/// Rewrites one environment value for the content.
template <class T> class TransformEnvironmentNode final : public ModifierNode {
  public:
    TransformEnvironmentNode(View content, const EnvironmentKey<T>& key, std::function<void(T&)> transform)
        : ModifierNode(std::move(content)), key_(key), transform_(std::move(transform)) {}
    EnvironmentValues childEnvironment(Element&, const EnvironmentValues& environment) const override {
        // Returns a transformed copy for the children; the `environment` passed in is left
        // unchanged, and the element argument is not used.
        return environment.transformed(key_, transform_);
    }
    std::string debugName() const override { return "transformEnvironment(" + key_.name() + ")"; }

  private:
    const EnvironmentKey<T>& key_;
    std::function<void(T&)> transform_;
};

/// Publishes a preference value from the content.
class PreferenceNodeBase : public ModifierNode {
  public:
    // The value is type-erased; whoever reads it must cast it back to the `T` of the
    // `PreferenceKey<T>` that `preference` bound here.
    PreferenceNodeBase(View content, const PreferenceKeyBase& key, std::shared_ptr<const void> value)
        : ModifierNode(std::move(content)), key_(key), value_(std::move(value)) {}
    const PreferenceKeyBase& key() const { return key_; }
    const void* value() const { return value_.get(); }
    // Returns both the key and, through the out-parameter, the value pointer; the pointer stays
    // valid while this node owns `value_`.
    const PreferenceKeyBase* publishedPreference(const void*& value) const override {
        value = value_.get();
        return &key_;
    }
    std::string debugName() const override { return "preference(" + key_.name() + ")"; }

  private:
    const PreferenceKeyBase& key_;
    std::shared_ptr<const void> value_;
};

/// Observes the reduced value of a preference in the content, after layout.
class PreferenceObserverNodeBase : public ModifierNode {
  public:
    // The action takes an untyped pointer; `onPreferenceChange` supplies a wrapper that casts it
    // to the key's `T` before calling the typed action.
    PreferenceObserverNodeBase(View content, const PreferenceKeyBase& key,
                               std::function<void(const void*)> action)
        : ModifierNode(std::move(content)), key_(key), action_(std::move(action)) {}
    void build(Element& element) const override;
    void afterLayout(Element& element) const override;
    std::string debugName() const override { return "onPreferenceChange(" + key_.name() + ")"; }
    const PreferenceKeyBase& key() const { return key_; }
    void deliver(const void* value) const { action_(value); }

  private:
    const PreferenceKeyBase& key_;
    std::function<void(const void*)> action_;
};

/// Runs an action after an update in which a value changed.
class OnChangeNodeBase : public ModifierNode {
  public:
    OnChangeNodeBase(View content, bool initial) : ModifierNode(std::move(content)), initial_(initial) {}
    void build(Element& element) const override;
    std::string debugName() const override { return "onChange"; }
    /// The observed value, type-erased; equality decides whether the action runs.
    virtual std::shared_ptr<const void> value() const = 0;
    // Both pointers must come from `value()` of a node of the same concrete type, because each
    // subclass casts them to its own `T`.
    virtual bool valuesEqual(const void* a, const void* b) const = 0;
    virtual void run(const void* oldValue, const void* newValue) const = 0;

  private:
    bool initial_;
};

template <class T> class OnChangeNode final : public OnChangeNodeBase {
  public:
    OnChangeNode(View content, T value, std::function<void(const T&, const T&)> action, bool initial)
        : OnChangeNodeBase(std::move(content), initial), value_(std::make_shared<const T>(std::move(value))),
          action_(std::move(action)) {}
    std::shared_ptr<const void> value() const override { return value_; }
    bool valuesEqual(const void* a, const void* b) const override {
        // Requires `T` to have `operator==`; instantiating `onChange` with a type that lacks it
        // fails to compile.
        return *static_cast<const T*>(a) == *static_cast<const T*>(b);
    }
    void run(const void* oldValue, const void* newValue) const override {
        action_(*static_cast<const T*>(oldValue), *static_cast<const T*>(newValue));
    }

  private:
    std::shared_ptr<const T> value_;
    std::function<void(const T&, const T&)> action_;
};

} // namespace detail

template <class T, class U> View ViewModifiers::trait(const ViewTraitKey<T>& key, U&& value) const {
    // `T(std::forward<U>(value))` allows explicit conversions, so a value of another type
    // convertible to `T` is accepted and stored as `T`.
    return View::make<detail::TraitNode<T>>(asView(), key, T(std::forward<U>(value)));
}

template <class T, class U> View ViewModifiers::environment(const EnvironmentKey<T>& key, U&& value) const {
    // The value is wrapped in an immutable shared pointer before being handed to
    // `environmentStored`.
    return environmentStored(key, std::make_shared<const T>(T(std::forward<U>(value))));
}

template <class T>
View ViewModifiers::transformEnvironment(const EnvironmentKey<T>& key,
                                         std::function<void(T&)> transform) const {
    return View::make<detail::TransformEnvironmentNode<T>>(asView(), key, std::move(transform));
}

template <class T> View ViewModifiers::environmentObject(std::shared_ptr<T> object) const {
    // Stores the shared pointer itself under `environmentObjectKey<T>()`, so views reading that
    // key share one object instead of getting copies.
    return environment(environmentObjectKey<T>(), std::move(object));
}

template <class T> View ViewModifiers::preference(const PreferenceKey<T>& key, T value) const {
    // The typed key binds to `PreferenceKeyBase` and the value is erased, so no type check happens
    // after this point.
    return View::make<detail::PreferenceNodeBase>(asView(), key, std::make_shared<const T>(std::move(value)));
}

template <class T>
View ViewModifiers::onPreferenceChange(const PreferenceKey<T>& key,
                                       std::function<void(const T&)> action) const {
    return View::make<detail::PreferenceObserverNodeBase>(
        asView(), key, [action = std::move(action)](const void* v) { action(*static_cast<const T*>(v)); });
}

template <class T>
View ViewModifiers::onChange(const T& value, std::function<void(const T&, const T&)> action,
                             bool initial) const {
    // The value is copied into the node so that a later update can compare it with the new value.
    return View::make<detail::OnChangeNode<T>>(asView(), value, std::move(action), initial);
}

template <class T>
View ViewModifiers::onChange(const T& value, std::function<void()> action, bool initial) const {
    // Adapts a no-argument action by discarding the old and new values it is passed.
    return onChange<T>(
        value, [action = std::move(action)](const T&, const T&) { action(); }, initial);
}

template <class T> View ViewModifiers::focused(Binding<std::optional<T>> focus, T value) const {
    // Maps an optional focus binding to a per-field bool: it reads true only while `focus` holds
    // `value`. Setting false clears focus only when this field still holds it, so if focus holds
    // 2, the field for 1 setting false leaves it at 2.
    return focused(Binding<bool>([focus, value] { return focus.get() == value; },
                                 [focus, value](bool isFocused) {
                                     if (isFocused)
                                         focus.set(value);
                                     else if (focus.get() == value)
                                         focus.set(std::nullopt);
                                 }));
}

} // namespace ui
