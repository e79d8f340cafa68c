#pragma once
// As `UnaryVariadicView`, except that each view `makeBody` returns becomes a child of the
// parent's own list: a `MultiVariadicView` inside a stack adds as many children to the stack
// as its body holds.
#include "childviews/VariadicViewChildren.h"
#include "platform/views/core/View.h"

#include <concepts>
#include <functional>

class MultiVariadicView final : public ui::ViewModifiers {
  public:
    using MakeBody = std::function<ui::View(const VariadicViewChildren&)>;

    template <class Content, class Make>
    requires std::convertible_to<Content, ui::View> &&
        std::invocable<const Make&, const VariadicViewChildren&>
        MultiVariadicView(Content content, Make makeBody)
        : ViewModifiers(&make), content_(ui::View(std::move(content))),
          makeBody_([makeBody = std::move(makeBody)](const VariadicViewChildren& children) {
              return ui::View(makeBody(children));
          }) {}

  private:
    static ui::View make(const ui::ViewModifiers& self);
    ui::View content_;
    MakeBody makeBody_;
};
