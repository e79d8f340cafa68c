#pragma once
// A view whose body is built from the children of a content: `makeBody` receives them as a
// `VariadicViewChildren` and what it returns is shown as one single view, whatever it holds;
// the parent sees one child. The children are re-read, and `makeBody` called again, each time
// the view is evaluated.
#include "childviews/VariadicViewChildren.h"
#include "platform/views/core/Component.h"

#include <concepts>
#include <functional>

class UnaryVariadicView final : public ui::Component<UnaryVariadicView> {
  public:
    using MakeBody = std::function<ui::View(const VariadicViewChildren&)>;

    template <class Content, class Make>
    requires std::convertible_to<Content, ui::View> &&
        std::invocable<const Make&, const VariadicViewChildren&>
        UnaryVariadicView(Content content, Make makeBody)
        : content_(ui::View(std::move(content))),
          makeBody_([makeBody = std::move(makeBody)](const VariadicViewChildren& children) {
              return ui::View(makeBody(children));
          }) {}

    ui::View body(ui::Context& cx) const;

  private:
    ui::View content_;
    MakeBody makeBody_;
};
