#pragma once
// Preferences: values that flow up the view tree. A key has a default and a reduce function
// that folds the values of siblings, in view order, into one:
//
//     inline const ui::PreferenceKey<CGFloat> maxLabelWidth{"maxLabelWidth", 0,
//         [](CGFloat& value, CGFloat next) { value = std::max(value, next); }};
//
// A view publishes with `.preference(key, value)`; an ancestor observes the reduced value of its
// subtree with `.onPreferenceChange(key, action)`, called after layout whenever it changes.
#include "platform/views/core/Environment.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

class PreferenceKeyBase {
  public:
    explicit PreferenceKeyBase(std::string name) : name_(std::move(name)) {}
    virtual ~PreferenceKeyBase() = default;
    PreferenceKeyBase(const PreferenceKeyBase&) = delete;
    PreferenceKeyBase& operator=(const PreferenceKeyBase&) = delete;
    const std::string& name() const { return name_; }

    /// Type-erased forms used by the engine.
    virtual std::shared_ptr<void> makeDefault() const = 0;
    virtual void reduceStored(void* value, const void* next) const = 0;
    virtual bool storedValuesEqual(const void* a, const void* b) const = 0;

  private:
    std::string name_;
};

template <class T> class PreferenceKey final : public PreferenceKeyBase {
  public:
    using Value = T;
    using Reduce = std::function<void(T& value, const T& next)>;
    /// Without a reduce function the last value in view order wins.
    PreferenceKey(std::string name, T defaultValue, Reduce reduce = {})
        : PreferenceKeyBase(std::move(name)), default_(std::move(defaultValue)), reduce_(std::move(reduce)) {}

    const T& defaultValue() const { return default_; }
    void reduce(T& value, const T& next) const {
        if (reduce_)
            reduce_(value, next);
        else
            value = next;
    }

    std::shared_ptr<void> makeDefault() const override { return std::make_shared<T>(default_); }
    void reduceStored(void* value, const void* next) const override {
        reduce(*static_cast<T*>(value), *static_cast<const T*>(next));
    }
    bool storedValuesEqual(const void* a, const void* b) const override {
        if constexpr (EqualityComparable<T>)
            return *static_cast<const T*>(a) == *static_cast<const T*>(b);
        else
            return a == b;
    }

  private:
    T default_;
    Reduce reduce_;
};

} // namespace ui
