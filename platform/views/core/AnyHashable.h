#pragma once
// A type-erased hashable value: the identity of a view (`.id(...)`, a ForEach element's id) and
// the value of a `.tag(...)`. Two values are equal only when they hold the same type and that
// type's == says so, so a tag of one enumeration never matches a selection of another.
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace ui {

/// A type is hashable when std::hash knows it, or when it offers `hashValue()` as a member.
template <class T>
concept StdHashable = requires(const T& v) {
    { std::hash<T>{}(v) } -> std::convertible_to<std::size_t>;
    { v == v } -> std::convertible_to<bool>;
};
template <class T>
concept MemberHashable = requires(const T& v) {
    { v.hashValue() } -> std::convertible_to<std::size_t>;
    { v == v } -> std::convertible_to<bool>;
};
template <class T>
concept Hashable = StdHashable<T> || MemberHashable<T>;

class AnyHashable {
  public:
    AnyHashable() = default;

    template <class T>
    requires(!std::same_as<std::decay_t<T>, AnyHashable> && !std::is_integral_v<T> &&
             !std::is_convertible_v<T, std::string_view> && Hashable<T>) AnyHashable(T value)
        : box_(std::make_shared<Box<T>>(std::move(value))) {}
    // String literals and views become std::string, so "a" and std::string("a") are one identity.
    AnyHashable(const char* text) : AnyHashable(std::string(text)) {}
    AnyHashable(std::string_view text) : AnyHashable(std::string(text)) {}
    AnyHashable(std::string text) : box_(std::make_shared<Box<std::string>>(std::move(text))) {}
    // Every integer type becomes int64_t, so 3, 3u and 3L are one identity.
    template <std::integral I> AnyHashable(I value) {
        if constexpr (std::is_same_v<I, bool>)
            box_ = std::make_shared<Box<bool>>(value);
        else
            box_ = std::make_shared<Box<std::int64_t>>(static_cast<std::int64_t>(value));
    }

    bool hasValue() const { return static_cast<bool>(box_); }
    std::size_t hash() const { return box_ ? box_->hash() : 0; }
    std::type_index type() const { return box_ ? box_->type() : std::type_index(typeid(void)); }

    /// The held value as a T when it is one.
    template <class T> std::optional<T> as() const {
        using Stored = StoredType<T>;
        if (!box_ || box_->type() != std::type_index(typeid(Stored)))
            return std::nullopt;
        return static_cast<T>(static_cast<const Box<Stored>*>(box_.get())->value);
    }
    template <class T> bool is() const { return as<T>().has_value(); }

    /// A readable form for logs and test failures.
    std::string description() const { return box_ ? box_->description() : "<none>"; }

    friend bool operator==(const AnyHashable& a, const AnyHashable& b) {
        if (a.box_.get() == b.box_.get())
            return true;
        if (!a.box_ || !b.box_)
            return false;
        return a.box_->equals(*b.box_);
    }

  private:
    template <class T>
    using StoredType = std::conditional_t<
        std::is_integral_v<T> && !std::is_same_v<T, bool>, std::int64_t,
        std::conditional_t<std::is_convertible_v<T, std::string_view> && !std::is_same_v<T, std::nullptr_t>,
                           std::string, T>>;

    struct BoxBase {
        virtual ~BoxBase() = default;
        virtual std::size_t hash() const = 0;
        virtual std::type_index type() const = 0;
        virtual bool equals(const BoxBase& other) const = 0;
        virtual std::string description() const = 0;
    };
    template <class T> struct Box final : BoxBase {
        explicit Box(T v) : value(std::move(v)) {}
        T value;
        std::size_t hash() const override {
            if constexpr (StdHashable<T>)
                return std::hash<T>{}(value);
            else
                return value.hashValue();
        }
        std::type_index type() const override { return typeid(T); }
        bool equals(const BoxBase& other) const override {
            return other.type() == type() && static_cast<const Box&>(other).value == value;
        }
        std::string description() const override {
            if constexpr (std::is_same_v<T, std::string>)
                return "\"" + value + "\"";
            else if constexpr (std::is_arithmetic_v<T>)
                return std::to_string(value);
            else
                return std::string("<") + typeid(T).name() + ">";
        }
    };
    std::shared_ptr<const BoxBase> box_;
};

} // namespace ui

template <> struct std::hash<ui::AnyHashable> {
    std::size_t operator()(const ui::AnyHashable& v) const noexcept { return v.hash(); }
};
