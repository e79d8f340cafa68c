#include "platform/views/layout/Stack.h"

#include <algorithm>
#include <numeric>

namespace ui {

std::vector<CGFloat> StackLayout::spacings(LayoutSubviews& children) const {
    std::vector<CGFloat> result(children.size(), 0);
    for (std::size_t i = 1; i < children.size(); ++i) {
        if (spacing_)
            result[i] = *spacing_;
        else
            result[i] = (children[i - 1].isSpacer() || children[i].isSpacer()) ? 0 : defaultSpacing;
    }
    return result;
}

std::vector<Size> StackLayout::childSizes(ProposedSize proposal, LayoutSubviews& children) const {
    const std::size_t n = children.size();
    std::vector<Size> sizes(n);
    const auto across = proposal.across(axis_);
    const auto alongProposal = proposal.along(axis_);
    if (!alongProposal) {
        for (std::size_t i = 0; i < n; ++i)
            sizes[i] = children[i].sizeThatFits(ProposedSize::make(axis_, std::nullopt, across));
        return sizes;
    }
    const auto gaps = spacings(children);
    const CGFloat available = *alongProposal - std::accumulate(gaps.begin(), gaps.end(), CGFloat(0));

    // Children are sized in ranks: by layout priority, highest first, and spacers below every
    // other view. Each rank is first reserved the minimum lengths of the ranks after it, so a
    // spacer keeps its minimum while the views beside it are sized and takes only what is left.
    struct Entry {
        std::size_t index;
        bool spacer;
        CGFloat priority, minimum, flexibility;
        bool sameRank(const Entry& other) const {
            return spacer == other.spacer && priority == other.priority;
        }
        bool ranksBefore(const Entry& other) const {
            if (spacer != other.spacer)
                return other.spacer;
            return priority > other.priority;
        }
    };
    std::vector<Entry> entries;
    entries.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const CGFloat minimum =
            along(axis_, children[i].sizeThatFits(ProposedSize::make(axis_, 0.0, across)));
        const CGFloat maximum =
            along(axis_, children[i].sizeThatFits(ProposedSize::make(axis_, ui::infinity, across)));
        entries.push_back({i, children[i].isSpacer(), children[i].priority(), minimum, maximum - minimum});
    }
    // Within a rank the least flexible child is sized first.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (!a.sameRank(b))
            return a.ranksBefore(b);
        return a.flexibility < b.flexibility;
    });

    CGFloat remaining = available;
    for (std::size_t start = 0; start < entries.size();) {
        std::size_t end = start;
        while (end < entries.size() && entries[end].sameRank(entries[start]))
            ++end;
        CGFloat reserved = 0;
        for (std::size_t k = end; k < entries.size(); ++k)
            reserved += entries[k].minimum;
        CGFloat rankRemaining = remaining - reserved;
        for (std::size_t k = start; k < end; ++k) {
            const CGFloat offer = std::max<CGFloat>(0, rankRemaining / static_cast<CGFloat>(end - k));
            const Size size =
                children[entries[k].index].sizeThatFits(ProposedSize::make(axis_, offer, across));
            sizes[entries[k].index] = size;
            rankRemaining -= along(axis_, size);
            remaining -= along(axis_, size);
        }
        start = end;
    }
    return sizes;
}

Size StackLayout::sizeThatFits(ProposedSize proposal, LayoutSubviews& children) const {
    if (children.empty())
        return Size{0, 0};
    const auto sizes = childSizes(proposal, children);
    const auto gaps = spacings(children);
    CGFloat length = std::accumulate(gaps.begin(), gaps.end(), CGFloat(0));
    CGFloat thickness = 0;
    for (const Size& s : sizes) {
        length += along(axis_, s);
        thickness = std::max(thickness, across(axis_, s));
    }
    return makeSize(axis_, length, thickness);
}

void StackLayout::placeSubviews(Rect bounds, ProposedSize proposal, LayoutSubviews& children) const {
    if (children.empty())
        return;
    const auto sizes = childSizes(proposal, children);
    const auto gaps = spacings(children);
    const CGFloat thickness = across(axis_, bounds.size);
    CGFloat position = axis_ == Axis::horizontal ? bounds.minX() : bounds.minY();
    for (std::size_t i = 0; i < children.size(); ++i) {
        position += gaps[i];
        const CGFloat offset = (thickness - across(axis_, sizes[i])) * alignment_;
        const Rect frame = axis_ == Axis::horizontal
                               ? Rect{position, bounds.minY() + offset, sizes[i].width, sizes[i].height}
                               : Rect{bounds.minX() + offset, position, sizes[i].width, sizes[i].height};
        children[i].place(frame);
        position += along(axis_, sizes[i]);
    }
}

bool StackLayout::isEqual(const Layout& other) const {
    const auto* o = dynamic_cast<const StackLayout*>(&other);
    return o && o->axis_ == axis_ && o->alignment_ == alignment_ && o->spacing_ == spacing_;
}

Size ZStackLayout::sizeThatFits(ProposedSize proposal, LayoutSubviews& children) const {
    Size result{0, 0};
    for (auto& c : children) {
        const Size s = c.sizeThatFits(proposal);
        result.width = std::max(result.width, s.width);
        result.height = std::max(result.height, s.height);
    }
    return result;
}

void ZStackLayout::placeSubviews(Rect bounds, ProposedSize proposal, LayoutSubviews& children) const {
    const UnitPoint anchor{alignmentFraction(alignment_.horizontal), alignmentFraction(alignment_.vertical)};
    const Point position{bounds.minX() + bounds.width() * anchor.x,
                         bounds.minY() + bounds.height() * anchor.y};
    for (auto& c : children)
        c.place(position, anchor, proposal);
}

bool ZStackLayout::isEqual(const Layout& other) const {
    const auto* o = dynamic_cast<const ZStackLayout*>(&other);
    return o && o->alignment_ == alignment_;
}

View HStack(ViewList children) {
    return HStack(HStackOptions{}, std::move(children));
}
View HStack(HStackOptions options, ViewList children) {
    return makeLayoutView(std::make_shared<StackLayout>(
                              Axis::horizontal, alignmentFraction(options.alignment), options.spacing),
                          std::move(children));
}
View HStack(HStackOptions options, View content) {
    return HStack(options, ViewList{std::move(content)});
}

View VStack(ViewList children) {
    return VStack(VStackOptions{}, std::move(children));
}
View VStack(VStackOptions options, ViewList children) {
    return makeLayoutView(
        std::make_shared<StackLayout>(Axis::vertical, alignmentFraction(options.alignment), options.spacing),
        std::move(children));
}
View VStack(VStackOptions options, View content) {
    return VStack(options, ViewList{std::move(content)});
}

View ZStack(ViewList children) {
    return ZStack(ZStackOptions{}, std::move(children));
}
View ZStack(ZStackOptions options, ViewList children) {
    return makeLayoutView(std::make_shared<ZStackLayout>(options.alignment), std::move(children));
}
View ZStack(ZStackOptions options, View content) {
    return ZStack(options, ViewList{std::move(content)});
}

} // namespace ui
