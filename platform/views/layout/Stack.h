#pragma once
// HStack, VStack and ZStack: the platform's stacks with alignment and spacing (the default
// spacing is 8 between views, none next to a spacer).
//
//     ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 10}, {a, b, ui::Spacer()})
#include "platform/views/layout/Layout.h"

namespace ui {

/// The platform's default spacing between neighbouring views.
inline constexpr CGFloat defaultSpacing = 8;

struct HStackOptions {
    VerticalAlignment alignment = VerticalAlignment::center;
    std::optional<CGFloat> spacing;
};
struct VStackOptions {
    HorizontalAlignment alignment = HorizontalAlignment::center;
    std::optional<CGFloat> spacing;
};
struct ZStackOptions {
    Alignment alignment = Alignment::center();
};

/// The stack algorithm along one axis.
class StackLayout final : public Layout {
  public:
    StackLayout(Axis axis, CGFloat alignmentFraction, std::optional<CGFloat> spacing)
        : axis_(axis), alignment_(alignmentFraction), spacing_(spacing) {}
    Size sizeThatFits(ProposedSize proposal, LayoutSubviews& children) const override;
    void placeSubviews(Rect bounds, ProposedSize proposal, LayoutSubviews& children) const override;
    std::optional<Axis> stackAxis() const override { return axis_; }
    bool isEqual(const Layout& other) const override;
    std::string name() const override { return axis_ == Axis::horizontal ? "HStack" : "VStack"; }

    /// The lengths each child takes along the axis for a proposal (the sharing rule).
    std::vector<Size> childSizes(ProposedSize proposal, LayoutSubviews& children) const;
    std::vector<CGFloat> spacings(LayoutSubviews& children) const;

  private:
    Axis axis_;
    CGFloat alignment_;
    std::optional<CGFloat> spacing_;
};

class ZStackLayout final : public Layout {
  public:
    explicit ZStackLayout(Alignment alignment) : alignment_(alignment) {}
    Size sizeThatFits(ProposedSize proposal, LayoutSubviews& children) const override;
    void placeSubviews(Rect bounds, ProposedSize proposal, LayoutSubviews& children) const override;
    bool isEqual(const Layout& other) const override;
    std::string name() const override { return "ZStack"; }

  private:
    Alignment alignment_;
};

View HStack(ViewList children);
View HStack(HStackOptions options, ViewList children);
View HStack(HStackOptions options, View content);
View VStack(ViewList children);
View VStack(VStackOptions options, ViewList children);
View VStack(VStackOptions options, View content);
View ZStack(ViewList children);
View ZStack(ZStackOptions options, ViewList children);
View ZStack(ZStackOptions options, View content);

} // namespace ui
