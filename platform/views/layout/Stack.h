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

/// Where a container puts its children for one proposal: each child's proposal and frame,
/// relative to the container's top leading corner, and the container's size.
struct Arrangement {
    std::vector<ProposedSize> proposals;
    std::vector<Rect> frames;
    Size size;
};

/// The stack algorithm along one axis; across it the children line up their `alignment` guides.
class StackLayout final : public Layout {
  public:
    StackLayout(Axis axis, AlignmentGuide alignment, std::optional<CGFloat> spacing)
        : axis_(axis), alignment_(alignment), spacing_(spacing) {}
    Size sizeThatFits(ProposedSize proposal, LayoutSubviews& children) const override;
    void placeSubviews(Rect bounds, ProposedSize proposal, LayoutSubviews& children) const override;
    std::optional<CGFloat> explicitAlignment(AlignmentGuide guide, Size size, ProposedSize proposal,
                                             LayoutSubviews& children) const override;
    std::optional<Axis> stackAxis() const override { return axis_; }
    bool isEqual(const Layout& other) const override;
    std::string name() const override { return axis_ == Axis::horizontal ? "HStack" : "VStack"; }

    /// The proposal each child is offered along the axis (the sharing rule), with the size it takes.
    std::vector<std::pair<ProposedSize, Size>> childSizes(ProposedSize proposal,
                                                          LayoutSubviews& children) const;
    std::vector<CGFloat> spacings(LayoutSubviews& children) const;
    /// The children's frames for a proposal, the first starting at `start`.
    Arrangement arrange(ProposedSize proposal, LayoutSubviews& children, Point start = {}) const;

  private:
    Axis axis_;
    AlignmentGuide alignment_;
    std::optional<CGFloat> spacing_;
};

/// Children on top of one another, their `alignment` guides lined up on both axes.
class ZStackLayout final : public Layout {
  public:
    explicit ZStackLayout(Alignment alignment) : alignment_(alignment) {}
    Size sizeThatFits(ProposedSize proposal, LayoutSubviews& children) const override;
    void placeSubviews(Rect bounds, ProposedSize proposal, LayoutSubviews& children) const override;
    std::optional<CGFloat> explicitAlignment(AlignmentGuide guide, Size size, ProposedSize proposal,
                                             LayoutSubviews& children) const override;
    bool isEqual(const Layout& other) const override;
    std::string name() const override { return "ZStack"; }
    Arrangement arrange(ProposedSize proposal, LayoutSubviews& children, Point start = {}) const;

  private:
    Alignment alignment_;
};

/// The children's values of `guide` at their places in `arrangement`, for those that set one.
std::optional<CGFloat> explicitAlignmentOf(const Arrangement& arrangement, AlignmentGuide guide,
                                           LayoutSubviews& children);
/// Places children arranged from the corner of `bounds`; a box larger than the arrangement puts
/// it where `anchor` says (a container is usually placed at the size it answered).
void placeArranged(const Arrangement& arrangement, Rect bounds, UnitPoint anchor, LayoutSubviews& children);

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
