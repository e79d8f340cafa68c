#pragma once
// A two-way connection to a value owned elsewhere: a getter and a setter. Bindings made from
// view state or from an observable object know where they point and which version of the value
// they saw, so a view given an unchanged binding is not rebuilt; other bindings compare unequal.
#include "platform/views/core/Environment.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace ui {

/// Where a binding points: the owner of the value and its current version.
class BindingSource {
  public:
    virtual ~BindingSource() = default;
    virtual std::uint64_t version() const = 0;
};

template <class T> class Binding {
  public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    /// A binding to a default-constructed constant (an unbound field).
    Binding() : Binding(constant(T{})) {}
    Binding(Getter get, Setter set) : impl_(std::make_shared<Impl>(Impl{std::move(get), std::move(set)})) {}

    /// A binding to a value that never changes; writes are ignored.
    static Binding constant(T value) {
        Binding b([value] { return value; }, [](T) {});
        if constexpr (EqualityComparable<T>)
            b.impl_->constant = std::make_shared<T>(std::move(value));
        return b;
    }

    /// A binding that reads and writes through `source`'s value (for identity and change checks).
    static Binding located(std::shared_ptr<const BindingSource> source, std::uintptr_t path, Getter get,
                           Setter set) {
        Binding b(std::move(get), std::move(set));
        b.impl_->version = source->version();
        b.impl_->path = path;
        b.impl_->source = std::move(source);
        return b;
    }

    T get() const { return impl_->get(); }
    T operator()() const { return get(); }
    void set(T value) const { impl_->set(std::move(value)); }
    /// Reads, lets `change` edit the value, writes it back.
    void update(const std::function<void(T&)>& change) const {
        T value = get();
        change(value);
        set(std::move(value));
    }

    /// A binding to one member of this binding's value.
    template <class U, class C = T>
    requires std::is_class_v<C> Binding<U> project(U C::*member)
    const {
        auto self = *this;
        auto b = Binding<U>([self, member] { return self.get().*member; },
                            [self, member](U value) {
                                T whole = self.get();
                                whole.*member = std::move(value);
                                self.set(std::move(whole));
                            });
        std::uintptr_t step = 0;
        std::memcpy(&step, &member, std::min(sizeof step, sizeof member));
        b.inheritLocation(*this, step);
        return b;
    }

    /// A derived binding: reads through `get`, writes by turning the new value into this
    /// binding's value with `set` (which also sees the current value).
    template <class U>
    Binding<U> map(std::function<U(const T&)> get, std::function<T(const T& current, U newValue)> set) const {
        auto self = *this;
        return Binding<U>([self, get] { return get(self.get()); },
                          [self, set](U value) { self.set(set(self.get(), std::move(value))); });
    }

    /// Same place and same version of the value (or equal constants).
    friend bool operator==(const Binding& a, const Binding& b) {
        if (a.impl_ == b.impl_)
            return true;
        if (a.impl_->source && a.impl_->source == b.impl_->source)
            return a.impl_->path == b.impl_->path && a.impl_->version == b.impl_->version;
        if constexpr (EqualityComparable<T>)
            if (a.impl_->constant && b.impl_->constant)
                return *a.impl_->constant == *b.impl_->constant;
        return false;
    }

    template <class U> void inheritLocation(const Binding<U>& parent, std::uintptr_t step) {
        if (!parent.impl_->source)
            return;
        impl_->source = parent.impl_->source;
        impl_->version = parent.impl_->version;
        impl_->path = parent.impl_->path * 1099511628211ULL + step + 1;
    }

  private:
    template <class> friend class Binding;
    struct Impl {
        Getter get;
        Setter set;
        std::shared_ptr<const BindingSource> source;
        std::uintptr_t path = 0;
        std::uint64_t version = 0;
        std::shared_ptr<T> constant;
    };
    std::shared_ptr<Impl> impl_;
};

} // namespace ui
