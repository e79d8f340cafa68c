#pragma once
// Spacer and Divider.
#include "platform/views/core/Primitive.h"

namespace ui {

/// Along its stack's axis anything from its minimum (the default spacing when absent) to
/// infinity; across it, nothing. Outside a stack it takes what it is offered on both axes.
class SpacerNode final : public Primitive {
  public:
    explicit SpacerNode(std::optional<CGFloat> minLength) : minLength_(minLength) {}
    Size sizeThatFits(ProposedSize proposal, const LeafContext& context) const override;
    bool hitTest(Point, Rect) const override { return false; }
    bool isSpacer() const override { return true; }
    bool isEquivalent(const ViewNode& previous) const override;
    std::string debugName() const override { return "Spacer"; }

  private:
    std::optional<CGFloat> minLength_;
};

/// A one-point line across its stack's axis (horizontal outside a stack), as long as proposed.
class DividerNode final : public Primitive {
  public:
    Size sizeThatFits(ProposedSize proposal, const LeafContext& context) const override;
    void draw(DrawContext& dc, Rect frame) const override;
    bool hitTest(Point, Rect) const override { return false; }
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const DividerNode*>(&previous);
    }
    std::string debugName() const override { return "Divider"; }
};

View Spacer(std::optional<CGFloat> minLength = std::nullopt);
View Divider();

/// The separator colour of dividers for a colour scheme.
RGBA separatorColor(ColorScheme scheme);

} // namespace ui
