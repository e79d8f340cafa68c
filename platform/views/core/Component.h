#pragma once
// Composite views: a class with a body, described in View.h.
//
//     class PaneHeader final : public ui::Component<PaneHeader> {
//     public:
//         ui::View body(ui::Context& cx) const;
//     };
#include "platform/views/core/Context.h"
#include "platform/views/core/View.h"

#include <concepts>

namespace ui {

namespace detail {

/// Whether a component or modifier declares its own `bool operator==(const C&) const` (usually
/// `= default`); the equality of the bases alone says nothing.
template <class C>
concept DeclaresEquality = requires {
    static_cast<bool (C::*)(const C&) const>(&C::operator==);
};

template <class C> class CompositeNode final : public CompositeNodeBase {
  public:
    explicit CompositeNode(C component) : component_(std::move(component)) {}
    std::type_index viewType() const override { return typeid(C); }
    View evaluate(Context& cx) const override { return View(component_.body(cx)); }
    bool sameInputs(const ViewNode& previous) const override {
        if (&previous == this)
            return true;
        if constexpr (DeclaresEquality<C>) {
            const auto* other = dynamic_cast<const CompositeNode*>(&previous);
            return other && other->component_ == component_;
        }
        return false;
    }
    const C& component() const { return component_; }

  private:
    C component_;
};

} // namespace detail

template <class Derived> class Component : public ViewModifiers {
  public:
    Component() : ViewModifiers(&make) {}
    Component(const Component&) : ViewModifiers(&make) {}
    Component& operator=(const Component&) { return *this; }

    /// Components compare equal through this base; define `operator==` in the component (as
    /// `= default`) to let the engine skip an unchanged body.
    friend bool operator==(const Component&, const Component&) { return true; }

  private:
    static View make(const ViewModifiers& self) {
        return View(
            std::make_shared<const detail::CompositeNode<Derived>>(static_cast<const Derived&>(self)));
    }
};

} // namespace ui
