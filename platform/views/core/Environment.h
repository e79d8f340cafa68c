#pragma once
// The view environment: named values that flow down the view tree. A key is declared once, with
// its default, as a global object; its address is its identity:
//
//     inline const ui::EnvironmentKey<CGFloat> trellisMinHeight{"trellisMinHeight", 30};
//
// A view reads it with `cx.environment(trellisMinHeight)` and sets it for a subtree with
// `view.environment(trellisMinHeight, 40)`. Values are stored in an immutable chain, so handing
// the environment to a child is one pointer copy and a write never disturbs a sibling.
#include "platform/views/core/Geometry.h"
#include "platform/views/drawing/Color.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

namespace ui {

template <class T>
concept EqualityComparable = requires(const T& a, const T& b) {
    { a == b } -> std::convertible_to<bool>;
};

class EnvironmentKeyBase {
  public:
    explicit EnvironmentKeyBase(std::string name) : name_(std::move(name)) {}
    virtual ~EnvironmentKeyBase() = default;
    EnvironmentKeyBase(const EnvironmentKeyBase&) = delete;
    EnvironmentKeyBase& operator=(const EnvironmentKeyBase&) = delete;

    const std::string& name() const { return name_; }
    /// Whether two stored values (never null) are equal; types without == compare unequal
    /// unless they are the same stored object.
    virtual bool storedValuesEqual(const void* a, const void* b) const = 0;

  private:
    std::string name_;
};

template <class T> class EnvironmentKey final : public EnvironmentKeyBase {
  public:
    using Value = T;
    EnvironmentKey(std::string name, T defaultValue)
        : EnvironmentKeyBase(std::move(name)), default_([v = std::move(defaultValue)] { return v; }) {}
    /// A default made anew on each read (for values that must not be shared).
    EnvironmentKey(std::string name, std::function<T()> makeDefault)
        : EnvironmentKeyBase(std::move(name)), default_(std::move(makeDefault)) {}

    T defaultValue() const { return default_(); }

    bool storedValuesEqual(const void* a, const void* b) const override {
        if (a == b)
            return true;
        if constexpr (EqualityComparable<T>)
            return *static_cast<const T*>(a) == *static_cast<const T*>(b);
        else
            return false;
    }

  private:
    std::function<T()> default_;
};

/// An immutable set of environment values; copies share storage.
class EnvironmentValues {
  public:
    EnvironmentValues() = default;

    /// The value for `key`: the nearest write above, or the key's default.
    template <class T> T operator[](const EnvironmentKey<T>& key) const {
        if (const void* stored = find(key))
            return *static_cast<const T*>(stored);
        return key.defaultValue();
    }
    template <class T> T get(const EnvironmentKey<T>& key) const { return (*this)[key]; }
    template <class T> bool contains(const EnvironmentKey<T>& key) const { return find(key) != nullptr; }

    /// These values with `key` set to `value`.
    template <class T> EnvironmentValues with(const EnvironmentKey<T>& key, T value) const {
        return withStored(key, std::make_shared<const T>(std::move(value)));
    }
    /// These values with `key` changed in place by `transform` (starting from the current value).
    template <class T>
    EnvironmentValues transformed(const EnvironmentKey<T>& key,
                                  const std::function<void(T&)>& transform) const {
        T value = (*this)[key];
        transform(value);
        return with(key, std::move(value));
    }

    /// The stored object for a key, or null when the key holds its default. Identity of the
    /// stored object lets readers skip work when nothing above them changed.
    const void* find(const EnvironmentKeyBase& key) const;
    std::shared_ptr<const void> storage(const EnvironmentKeyBase& key) const;
    EnvironmentValues withStored(const EnvironmentKeyBase& key, std::shared_ptr<const void> value) const;

    /// Same chain object: nothing can differ.
    bool isIdentical(const EnvironmentValues& other) const { return head_ == other.head_; }
    std::size_t depth() const;

  private:
    struct Entry {
        std::shared_ptr<const Entry> parent;
        const EnvironmentKeyBase* key = nullptr;
        std::shared_ptr<const void> value;
    };
    std::shared_ptr<const Entry> head_;
};

// ---- Built-in values ------------------------------------------------------------------------

enum class LayoutDirection { leftToRight, rightToLeft };
enum class ControlSize { mini, small, regular, large, extraLarge };

namespace env {
/// False inside `.disabled(true)`; controls dim and ignore input.
inline const EnvironmentKey<bool> isEnabled{"isEnabled", true};
inline const EnvironmentKey<ColorScheme> colorScheme{"colorScheme", ColorScheme::light};
inline const EnvironmentKey<LayoutDirection> layoutDirection{"layoutDirection", LayoutDirection::leftToRight};
/// Device pixels per point of the window that shows the view.
inline const EnvironmentKey<CGFloat> displayScale{"displayScale", 1.0};
inline const EnvironmentKey<ControlSize> controlSize{"controlSize", ControlSize::regular};
/// Whether the window is shown as active (key); inactive windows dim some content.
inline const EnvironmentKey<bool> appearsActive{"appearsActive", true};
/// Whether the view has keyboard focus (set by the engine on the focused view's subtree).
inline const EnvironmentKey<bool> isFocused{"isFocused", false};
/// The axis of the stack that directly holds a view; spacers grow along it.
inline const EnvironmentKey<std::optional<Axis>> stackAxis{"stackAxis", std::nullopt};
} // namespace env

/// The key under which `.environmentObject(obj)` stores an object of type T.
template <class T> const EnvironmentKey<std::shared_ptr<T>>& environmentObjectKey() {
    static const EnvironmentKey<std::shared_ptr<T>> key{std::string("environmentObject:") + typeid(T).name(),
                                                        std::shared_ptr<T>()};
    return key;
}

} // namespace ui
