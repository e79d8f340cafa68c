#include "childviews/MultiVariadicView.h"

#include "platform/views/core/Group.h"

namespace {

/// A list node: its children are the views of the body built from the content's children.
class MultiVariadicNode final : public ui::ListNode {
  public:
    MultiVariadicNode(ui::View content, MultiVariadicView::MakeBody makeBody)
        : content_(std::move(content)), makeBody_(std::move(makeBody)) {}
    void flatten(const ui::ViewNodeRef&, ui::ChildListBuilder& out) const override {
        out.addNested(0, makeBody_(VariadicViewChildren(content_)));
    }
    std::string debugName() const override { return "MultiVariadicView"; }

  private:
    ui::View content_;
    MultiVariadicView::MakeBody makeBody_;
};

} // namespace

ui::View MultiVariadicView::make(const ui::ViewModifiers& self) {
    const auto& view = static_cast<const MultiVariadicView&>(self);
    return ui::View::make<MultiVariadicNode>(view.content_, view.makeBody_);
}
