#pragma once
// View traits: values attached to a view that its enclosing list reads (a picker reads tags, a
// child enumeration reads any trait). Traits pass outward through modifiers.
//
//     inline const ui::ViewTraitKey<bool> isSeparatorHidden{"isSeparatorHidden", false};
//     row.trait(isSeparatorHidden, true);
#include "platform/views/core/AnyHashable.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class ViewTraitKeyBase {
  public:
    explicit ViewTraitKeyBase(std::string name) : name_(std::move(name)) {}
    virtual ~ViewTraitKeyBase() = default;
    ViewTraitKeyBase(const ViewTraitKeyBase&) = delete;
    ViewTraitKeyBase& operator=(const ViewTraitKeyBase&) = delete;
    const std::string& name() const { return name_; }

  private:
    std::string name_;
};

template <class T> class ViewTraitKey final : public ViewTraitKeyBase {
  public:
    using Value = T;
    ViewTraitKey(std::string name, T defaultValue)
        : ViewTraitKeyBase(std::move(name)), default_(std::move(defaultValue)) {}
    const T& defaultValue() const { return default_; }

  private:
    T default_;
};

class TraitValues {
  public:
    /// The `.tag(...)` value, if any.
    const std::optional<AnyHashable>& tag() const { return tag_; }
    void setTag(AnyHashable value) {
        if (!tag_)
            tag_ = std::move(value); // the innermost tag wins, as it is added first
    }

    template <class T> T operator[](const ViewTraitKey<T>& key) const {
        for (const auto& [k, v] : values_)
            if (k == &key)
                return *static_cast<const T*>(v.get());
        return key.defaultValue();
    }
    template <class T> void set(const ViewTraitKey<T>& key, T value) {
        for (auto& [k, v] : values_)
            if (k == &key) {
                v = std::make_shared<const T>(std::move(value));
                return;
            }
        values_.emplace_back(&key, std::make_shared<const T>(std::move(value)));
    }
    /// Adds a value only when the key has none yet (inner values win over outer ones).
    void setIfAbsent(const ViewTraitKeyBase& key, std::shared_ptr<const void> value) {
        for (auto& [k, v] : values_)
            if (k == &key)
                return;
        values_.emplace_back(&key, std::move(value));
    }
    bool isEmpty() const { return !tag_ && values_.empty(); }

  private:
    std::optional<AnyHashable> tag_;
    std::vector<std::pair<const ViewTraitKeyBase*, std::shared_ptr<const void>>> values_;
};

/// A view's drawing order among its siblings (`View::zIndex`); containers draw and hit-test
/// their children in the order of this trait, the list order among equals.
inline const ViewTraitKey<double> zIndexTrait{"zIndex", 0.0};

} // namespace ui
