/*
 * Lays out HStack and VStack along one axis and ZStack children over one another.
 * StackLayout::arrange sizes the children along the axis by rank, aligns them across it with
 * alignGuides, and returns each child's proposal and frame together with the total size.
 * sizeThatFits, placeSubviews and explicitAlignment all run arrange again, so the children are
 * measured again on every call. placeArranged then shifts the whole arrangement inside the bounds
 * by an anchor fraction.
 */
#include "platform/views/layout/Stack.h"

#include <algorithm>
#include <numeric>

namespace ui {

// Entry i is the gap before child i, so entry 0 is always 0. An explicit spacing applies
// everywhere, even next to spacers, while the default spacing is 0 beside a spacer. Example: Text,
// Spacer, Text gives [0, 0, 0], or [0, 8, 8] with spacing 8.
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

std::vector<std::pair<ProposedSize, Size>> StackLayout::childSizes(ProposedSize proposal,
                                                                   LayoutSubviews& children) const {
    const std::size_t n = children.size();
    std::vector<std::pair<ProposedSize, Size>> sizes(n);
    const auto across = proposal.across(axis_);
    const auto alongProposal = proposal.along(axis_);
    // Without a length along the axis, every child is offered nil there and measured once; there
    // is no ranking.
    if (!alongProposal) {
        const ProposedSize offer = ProposedSize::make(axis_, std::nullopt, across);
        for (std::size_t i = 0; i < n; ++i)
            sizes[i] = {offer, children[i].sizeThatFits(offer)};
        return sizes;
    }
    const auto gaps = spacings(children);
    // The gaps come off first; this can go negative, and the offers below are floored at 0.
    const CGFloat available = *alongProposal - std::accumulate(gaps.begin(), gaps.end(), CGFloat(0));

    // Children are sized in ranks: by layout priority, highest first, and spacers below every
    // other view. Each rank is first reserved the minimum lengths of the ranks after it, so a
    // spacer keeps its minimum while the views beside it are sized and takes only what is left.
    struct Entry {
        std::size_t index;
        bool spacer;
        // The minimum is the length a child takes when offered 0, and the flexibility is how much
        // more it takes when offered infinity.
        CGFloat priority, minimum, flexibility;
        bool sameRank(const Entry& other) const {
            return spacer == other.spacer && priority == other.priority;
        }
        // A non-spacer always ranks before a spacer; otherwise the higher priority comes first.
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
        // The later ranks' minimums are held back from this rank.
        for (std::size_t k = end; k < entries.size(); ++k)
            reserved += entries[k].minimum;
        CGFloat rankRemaining = remaining - reserved;
        for (std::size_t k = start; k < end; ++k) {
            // What is left in the rank is split evenly among the children not yet sized, so space
            // a child does not use passes to the ones after it. Example: 300 left for three
            // children offers the first 100; if it takes 40, the second is offered 130.
            const CGFloat offer = std::max<CGFloat>(0, rankRemaining / static_cast<CGFloat>(end - k));
            const ProposedSize childProposal = ProposedSize::make(axis_, offer, across);
            const Size size = children[entries[k].index].sizeThatFits(childProposal);
            sizes[entries[k].index] = {childProposal, size};
            rankRemaining -= along(axis_, size);
            // Reduced by what each child actually took, which may differ from its offer, so later
            // ranks see the real remainder.
            remaining -= along(axis_, size);
        }
        start = end;
    }
    return sizes;
}

// Along the axis each child's position adds its gap, then its length. Across the axis, positions
// come from alignGuides relative to the start; the total length is every gap plus every child's
// length.
Arrangement StackLayout::arrange(ProposedSize proposal, LayoutSubviews& children, Point start) const {
    Arrangement result;
    if (children.empty())
        return result;
    const auto sizes = childSizes(proposal, children);
    const auto gaps = spacings(children);
    std::vector<std::optional<CGFloat>> guides;
    std::vector<CGFloat> thicknesses;
    for (std::size_t i = 0; i < children.size(); ++i) {
        guides.push_back(children[i].explicitAlignment(sizes[i].first, alignment_));
        thicknesses.push_back(across(axis_, sizes[i].second));
    }
    const AlignedRun run = alignGuides(guides, thicknesses, alignment_.fraction());
    CGFloat length = std::accumulate(gaps.begin(), gaps.end(), CGFloat(0));
    CGFloat position = axis_ == Axis::horizontal ? start.x : start.y;
    const CGFloat acrossStart = axis_ == Axis::horizontal ? start.y : start.x;
    for (std::size_t i = 0; i < children.size(); ++i) {
        position += gaps[i];
        const Size size = sizes[i].second;
        const CGFloat offset = acrossStart + run.positions[i];
        result.proposals.push_back(sizes[i].first);
        result.frames.push_back(axis_ == Axis::horizontal ? Rect{position, offset, size.width, size.height}
                                                          : Rect{offset, position, size.width, size.height});
        position += along(axis_, size);
        length += along(axis_, size);
    }
    // The across length is the aligned run's extent, which can exceed the thickest child when
    // guides shift children apart.
    result.size = makeSize(axis_, length, run.length);
    return result;
}

Size StackLayout::sizeThatFits(ProposedSize proposal, LayoutSubviews& children) const {
    return arrange(proposal, children).size;
}

void StackLayout::placeSubviews(Rect bounds, ProposedSize proposal, LayoutSubviews& children) const {
    const CGFloat fraction = alignment_.fraction();
    // The anchor is 0 along the axis, so the children start at the origin and any unused length is
    // left at the end. Across the axis the block shifts by the alignment fraction. Example:
    // 100-high bounds, a 60-high arrangement and fraction 0.5 give dy = 20.
    placeArranged(arrange(proposal, children, bounds.origin), bounds,
                  axis_ == Axis::horizontal ? UnitPoint{0, fraction} : UnitPoint{fraction, 0}, children);
}

std::optional<CGFloat> StackLayout::explicitAlignment(AlignmentGuide guide, Size, ProposedSize proposal,
                                                      LayoutSubviews& children) const {
    return explicitAlignmentOf(arrange(proposal, children), guide, children);
}

bool StackLayout::isEqual(const Layout& other) const {
    const auto* o = dynamic_cast<const StackLayout*>(&other);
    return o && o->axis_ == axis_ && o->alignment_ == alignment_ && o->spacing_ == spacing_;
}

// Every child gets the whole proposal and is aligned on both axes independently. The size is the
// extent of the aligned columns and rows.
Arrangement ZStackLayout::arrange(ProposedSize proposal, LayoutSubviews& children, Point start) const {
    Arrangement result;
    const AlignmentGuide horizontal = AlignmentGuide::of(alignment_.horizontal);
    const AlignmentGuide vertical = AlignmentGuide::of(alignment_.vertical);
    std::vector<std::optional<CGFloat>> xGuides, yGuides;
    std::vector<CGFloat> widths, heights;
    for (auto& c : children) {
        const Size size = c.sizeThatFits(proposal);
        xGuides.push_back(c.explicitAlignment(proposal, horizontal));
        yGuides.push_back(c.explicitAlignment(proposal, vertical));
        widths.push_back(size.width);
        heights.push_back(size.height);
    }
    const AlignedRun columns = alignGuides(xGuides, widths, horizontal.fraction());
    const AlignedRun rows = alignGuides(yGuides, heights, vertical.fraction());
    for (std::size_t i = 0; i < children.size(); ++i) {
        result.proposals.push_back(proposal);
        result.frames.push_back(
            Rect{start.x + columns.positions[i], start.y + rows.positions[i], widths[i], heights[i]});
    }
    result.size = {columns.length, rows.length};
    return result;
}

Size ZStackLayout::sizeThatFits(ProposedSize proposal, LayoutSubviews& children) const {
    return arrange(proposal, children).size;
}

void ZStackLayout::placeSubviews(Rect bounds, ProposedSize proposal, LayoutSubviews& children) const {
    placeArranged(arrange(proposal, children, bounds.origin), bounds,
                  UnitPoint{alignmentFraction(alignment_.horizontal), alignmentFraction(alignment_.vertical)},
                  children);
}

std::optional<CGFloat> ZStackLayout::explicitAlignment(AlignmentGuide guide, Size, ProposedSize proposal,
                                                       LayoutSubviews& children) const {
    return explicitAlignmentOf(arrange(proposal, children), guide, children);
}

bool ZStackLayout::isEqual(const Layout& other) const {
    const auto* o = dynamic_cast<const ZStackLayout*>(&other);
    return o && o->alignment_ == alignment_;
}

// Each child's guide value is moved into the arrangement's coordinates by adding its frame's min
// edge on the guide's axis. Children without an explicit value pass nullopt, and the values are
// then combined.
std::optional<CGFloat> explicitAlignmentOf(const Arrangement& arrangement, AlignmentGuide guide,
                                           LayoutSubviews& children) {
    std::vector<std::optional<CGFloat>> values;
    values.reserve(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Rect& frame = arrangement.frames[i];
        const auto value = children[i].explicitAlignment(arrangement.proposals[i], guide);
        values.push_back(
            value ? std::optional(*value + (guide.axis == Axis::horizontal ? frame.minX() : frame.minY()))
                  : std::nullopt);
    }
    return combineExplicitAlignments(guide, values);
}

void placeArranged(const Arrangement& arrangement, Rect bounds, UnitPoint anchor, LayoutSubviews& children) {
    // The offset is the unused width and height times the anchor's fraction on each axis; a
    // negative value shifts the children the other way when the arrangement overflows the bounds.
    const CGFloat dx = (bounds.width() - arrangement.size.width) * anchor.x;
    const CGFloat dy = (bounds.height() - arrangement.size.height) * anchor.y;
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i].place(arrangement.frames[i].offsetBy(dx, dy));
}

View HStack(ViewList children) {
    // Default options: the default alignment and no spacing value, so the default spacing rules
    // apply.
    return HStack(HStackOptions{}, std::move(children));
}
View HStack(HStackOptions options, ViewList children) {
    return makeLayoutView(std::make_shared<StackLayout>(
                              Axis::horizontal, AlignmentGuide::of(options.alignment), options.spacing),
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
        std::make_shared<StackLayout>(Axis::vertical, AlignmentGuide::of(options.alignment), options.spacing),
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
