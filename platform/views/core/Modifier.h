#pragma once
// Modifiers with a body: a value that turns content into a new view, applied with
// `view.modifier(m)`. Written like a component, with the content as a second argument:
//
//     struct TrellisBorderedModifier final : ui::Modifier<TrellisBorderedModifier> {
//         bool isHovering = false;
//         ui::View body(ui::Context& cx, ui::View content) const {
//             return content.overlay(...);
//         }
//     };
//
// `ui::AnyModifier` holds any modifier, or a function, behind one type (for functions that
// return "a modifier").
#include "platform/views/core/Component.h"

#include <functional>
#include <memory>

namespace ui {

template <class Derived> class Modifier {
  public:
    friend bool operator==(const Modifier&, const Modifier&) { return true; }
};

namespace detail {

template <class M> class ModifiedContentNode final : public CompositeNodeBase {
  public:
    ModifiedContentNode(View content, M modifier)
        : content_(std::move(content)), modifier_(std::move(modifier)) {}
    std::type_index viewType() const override { return typeid(M); }
    const View* wrappedContent() const override { return &content_; }
    View evaluate(Context& cx) const override { return View(modifier_.body(cx, content_)); }
    bool sameInputs(const ViewNode& previous) const override {
        if (&previous == this)
            return true;
        if constexpr (DeclaresEquality<M>) {
            const auto* other = dynamic_cast<const ModifiedContentNode*>(&previous);
            return other && other->content_.nodeRef() == content_.nodeRef() && other->modifier_ == modifier_;
        }
        return false;
    }

  private:
    View content_;
    M modifier_;
};

} // namespace detail

/// A type-erased modifier.
class AnyModifier final : public Modifier<AnyModifier> {
  public:
    using Function = std::function<View(Context&, View)>;
    /// The modifier that returns its content unchanged.
    AnyModifier() : body_([](Context&, View content) { return content; }) {}
    explicit AnyModifier(Function body) : body_(std::move(body)) {}
    /// From a function of the content only.
    static AnyModifier from(std::function<View(View)> body) {
        return AnyModifier(
            [body = std::move(body)](Context&, View content) { return body(std::move(content)); });
    }
    template <class M>
    requires(!std::same_as<M, AnyModifier> && requires(const M& m, Context& cx, View v) { m.body(cx, v); })
        AnyModifier(M modifier)
        : body_([modifier = std::move(modifier)](Context& cx, View content) {
              return View(modifier.body(cx, std::move(content)));
          }) {}

    View body(Context& cx, View content) const { return body_(cx, std::move(content)); }
    /// This modifier applied after `inner` (inner wraps the content first).
    AnyModifier concat(AnyModifier outer) const {
        return AnyModifier([inner = *this, outer = std::move(outer)](Context&, View content) {
            return content.modifier(inner).modifier(outer);
        });
    }
    friend bool operator==(const AnyModifier&, const AnyModifier&) { return false; }

  private:
    Function body_;
};

template <class M> View ViewModifiers::modifier(const M& modifier) const {
    return View(std::make_shared<const detail::ModifiedContentNode<M>>(asView(), modifier));
}

} // namespace ui
