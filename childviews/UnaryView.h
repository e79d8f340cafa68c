#pragma once
// Makes a content count as one view in its parent's list, however many views it holds.
#include "platform/views/core/Component.h"

#include <concepts>

class UnaryView final : public ui::Component<UnaryView> {
  public:
    template <class Content>
    requires std::convertible_to<Content, ui::View>
    explicit UnaryView(Content content) : content_(ui::View(std::move(content))) {}

    ui::View body(ui::Context& cx) const;

  private:
    ui::View content_;
};
