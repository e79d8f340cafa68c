#include "platform/views/layout/LazyStack.h"

#include "platform/views/core/Context.h"
#include "platform/views/core/PlatformBacking.h"
#include "platform/views/core/ViewHost.h"
#include "platform/views/layout/Layout.h"
#include "platform/views/layout/ScrollView.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace ui {

namespace {

/// The widths of one grid item's columns when it is offered `offer`: one column for a fixed or
/// flexible item, clamped to its bounds; for an adaptive item as many columns of its minimum as
/// fit (at least one), widened equally up to its maximum but never raised to its minimum.
std::vector<CGFloat> itemColumnWidths(const GridItem& item, CGFloat offer, CGFloat spacing) {
    const CGFloat maximum = std::max(item.minimum, item.maximum);
    if (item.kind != GridItem::Kind::adaptive)
        return {std::clamp(offer, item.minimum, maximum)};
    const CGFloat room = std::max<CGFloat>(0, offer);
    const auto count = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::floor((room + spacing) / (item.minimum + spacing))));
    const CGFloat each = (room - spacing * static_cast<CGFloat>(count - 1)) / static_cast<CGFloat>(count);
    return std::vector<CGFloat>(count, std::clamp<CGFloat>(each, 0, maximum));
}

CGFloat widthTaken(const std::vector<CGFloat>& widths, CGFloat spacing) {
    CGFloat total = spacing * static_cast<CGFloat>(widths.size() - 1);
    for (CGFloat w : widths)
        total += w;
    return total;
}

} // namespace

std::vector<GridColumn> resolveGridColumns(const std::vector<GridItem>& items, CGFloat width) {
    std::vector<GridColumn> columns;
    if (items.empty())
        return columns;
    auto spacingAfter = [&](std::size_t i) { return items[i].spacing.value_or(defaultSpacing); };
    // The spacing between items and the fixed items come off first. The others are resolved in
    // order: each is offered what is left divided by the items left, and what it takes is
    // subtracted before the next, so a column clamped to its minimum narrows the ones after it.
    CGFloat remaining = width;
    std::size_t left = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == GridItem::Kind::fixed)
            remaining -= items[i].minimum;
        else
            ++left;
        if (i + 1 < items.size())
            remaining -= spacingAfter(i);
    }
    std::vector<std::vector<CGFloat>> widths(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const GridItem& item = items[i];
        if (item.kind == GridItem::Kind::fixed) {
            widths[i] = {item.minimum};
            continue;
        }
        const CGFloat offer = std::max<CGFloat>(0, remaining) / static_cast<CGFloat>(left--);
        widths[i] = itemColumnWidths(item, offer, spacingAfter(i));
        remaining -= widthTaken(widths[i], spacingAfter(i));
    }
    CGFloat x = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t k = 0; k < widths[i].size(); ++k) {
            columns.push_back({x, widths[i][k], items[i].alignment.value_or(Alignment::center())});
            x += widths[i][k];
            if (k + 1 < widths[i].size() || i + 1 < items.size())
                x += spacingAfter(i);
        }
    return columns;
}

namespace {

/// What a lazy container keeps: its (unmade) items, the elements built so far by item index,
/// and the row heights measured at the current width. An element whose item has a newer view
/// than the one it shows (the container was rebuilt while it did not show) is updated when it
/// shows again.
struct LazyState {
    struct Built {
        ElementRef element;
        std::uint64_t generation = 0; // of the items it was last updated with
    };
    LazyChildList items;
    std::uint64_t generation = 0;
    std::unordered_map<std::size_t, Built> built; // by item index
    std::vector<std::size_t> showing;             // the indices of the children that show
    std::vector<ElementRef> all;                  // every built child
    std::vector<CGFloat> rowHeights;              // NaN: not measured
    CGFloat measuredSum = 0;                      // of the measured row heights
    std::size_t measuredCount = 0;                // rows measured
    CGFloat measuredWidth = -1;
    unsigned measurementGeneration = 0; // of the texts the rows were measured with
    EnvironmentValues childEnvironment;
};

/// How far beyond what shows built children are kept at least (points; a screen's height when
/// that is more), so that scrolling back a little finds them built.
constexpr CGFloat farDistance = 400;

/// Whether letting `element` go would lose something: the state of a composite, a scroll
/// position, a platform object (such as a text field being edited), or children kept aside by a
/// lazy container that hold one of these.
bool holdsState(const Element& element) {
    if (const auto* composite = element.findData<detail::CompositeState>();
        composite && !composite->slots.empty())
        return true;
    if (element.findData<ScrollState>())
        return true;
    if (const auto* link = element.findData<PlatformBackingLink>(); link && link->property)
        return true;
    if (const auto* lazy = element.findData<LazyState>())
        return std::any_of(lazy->all.begin(), lazy->all.end(),
                           [](const ElementRef& e) { return holdsState(*e); });
    return std::any_of(element.children().begin(), element.children().end(),
                       [](const ElementRef& e) { return holdsState(*e); });
}

std::size_t identityHash(const ChildKey& key) {
    return key.structural ^ (key.explicitId.hash() * 31);
}
bool sameIdentity(const ChildKey& a, const ChildKey& b) {
    return a.structural == b.structural && a.explicitId == b.explicitId;
}

/// Shared by LazyVStack (one item a row, one column as wide as the stack) and LazyVGrid.
class LazyNode : public ViewNode {
  public:
    LazyNode(View content, std::optional<CGFloat> rowSpacing)
        : content_(std::move(content)), rowSpacing_(rowSpacing) {}

    void build(Element& element) const override {
        auto& state = element.data<LazyState>();
        state.childEnvironment = childEnvironmentWithAxis(element, Axis::vertical);
        LazyChildList previous = std::exchange(state.items, LazyChildList(content_));
        ++state.generation;
        if (!state.items.hasSameIdentities(previous))
            followIdentities(element, state, previous);
        // The children that show take their new views now; the others when they show again.
        for (std::size_t index : state.showing)
            update(element, state, index, state.built[index]);
        element.invalidateLayout();
    }

    Size sizeThatFits(Element& element, ProposedSize p) const override {
        auto& state = element.data<LazyState>();
        const CGFloat width = columnsWidthFor(element, p);
        prepareWidth(state, width);
        const auto columns = columnsFor(width);
        const std::size_t rows = rowCount(state.items.size(), columns.size());
        if (rows > 0 && state.measuredCount == 0)
            measureRow(element, state, 0, columns);
        return {extentOf(columns), totalHeight(state, rows)};
    }

    // Rows are built as they show; their guides are not looked for.
    std::optional<CGFloat> explicitAlignment(Element&, ProposedSize, AlignmentGuide) const override {
        return std::nullopt;
    }
    void place(Element& element, Rect bounds) const override {
        auto& state = element.data<LazyState>();
        // The columns of the proposal that gave these bounds, not columns recomputed for the
        // bounds (a grid wider than its proposal would lay its columns out again, off centre).
        const CGFloat width = columnsWidthFor(element, proposalForPlacement(element, bounds.size));
        prepareWidth(state, width);
        auto columns = columnsFor(width);
        alignColumns(columns, bounds.width());
        const std::size_t rows = rowCount(state.items.size(), columns.size());
        const Rect visible = element.visibleRect();
        const std::size_t builtBefore = state.all.size();
        const CGFloat estimate = estimatedRowHeight(state);
        // Built rows within this reach of what shows are kept; those beyond it may be let go.
        const CGFloat reach = std::max(farDistance, visible.height());
        const CGFloat keptTop = visible.minY() - reach, keptBottom = visible.maxY() + reach;
        std::size_t firstKept = rows, endKept = 0;
        std::vector<ElementRef> showing;
        state.showing.clear();
        CGFloat y = bounds.minY();
        for (std::size_t r = 0; r < rows; ++r) {
            CGFloat height = std::isnan(state.rowHeights[r]) ? estimate : state.rowHeights[r];
            const bool shows = y <= visible.maxY() && y + height >= visible.minY() && visible.width() > 0;
            if (shows) {
                height = measureRow(element, state, r, columns);
                placeRow(element, state, r, columns, bounds.minX(), y, height, showing);
            }
            if (y + height >= keptTop) {
                firstKept = std::min(firstKept, r);
                endKept = r + 1;
            }
            y += height + (r + 1 < rows ? spacing() : 0);
            if (y > keptBottom)
                break; // the rows below neither show nor are kept, and the total height is kept apart
        }
        // Only the rows that show are children (drawn, hit-tested); the others stay built, unless
        // they lie far away and hold nothing their user made.
        releaseFarChildren(state, columns.size(), {firstKept, std::max(firstKept, endKept)});
        element.setChildren(std::move(showing), state.all);
        const CGFloat total = totalHeight(state, rows);
        if (state.all.size() != builtBefore || std::abs(total - bounds.height()) > 0.5)
            if (ViewHost* host = element.host())
                host->invalidateAfterLayout(element);
    }

    void draw(const Element& element, DrawContext& dc) const override {
        for (const auto& c : element.children())
            if (c->frame().intersection(dc.visibleRect) || c->frame().size == Size{})
                c->draw(dc);
    }

  protected:
    /// Column x offsets (relative to the container) and widths for a width.
    virtual std::vector<GridColumn> columnsFor(CGFloat width) const = 0;
    virtual CGFloat idealWidth(Element& element) const = 0;
    /// Where a set of columns narrower than the container sits in it (0 leading, 1 trailing).
    virtual CGFloat columnsAlignment() const { return 0; }
    CGFloat spacing() const { return rowSpacing_.value_or(defaultSpacing); }

    View content_;
    std::optional<CGFloat> rowSpacing_;

  private:
    CGFloat columnsWidthFor(Element& element, ProposedSize p) const {
        return p.width && std::isfinite(*p.width) ? *p.width : idealWidth(element);
    }
    /// The container is as wide as its columns and the spacing between them.
    static CGFloat extentOf(const std::vector<GridColumn>& columns) {
        return columns.empty() ? 0 : columns.back().x + columns.back().width;
    }
    void alignColumns(std::vector<GridColumn>& columns, CGFloat width) const {
        const CGFloat shift = std::max<CGFloat>(0, (width - extentOf(columns)) * columnsAlignment());
        for (auto& c : columns)
            c.x += shift;
    }
    static std::size_t rowCount(std::size_t items, std::size_t columns) {
        return columns == 0 ? 0 : (items + columns - 1) / columns;
    }
    /// Moves the built elements to the indices their identities have in the new items, and drops
    /// those whose identity went away (data that changed: the only time every id is asked for).
    static void followIdentities(Element& element, LazyState& state, const LazyChildList& previous) {
        std::unordered_map<std::size_t, std::vector<LazyState::Built>> byIdentity;
        for (auto& [index, built] : state.built)
            byIdentity[identityHash(previous.key(index))].push_back(std::move(built));
        state.built.clear();
        state.all.clear();
        if (!byIdentity.empty())
            for (std::size_t i = 0; i < state.items.size(); ++i) {
                const ChildKey key = state.items.key(i);
                auto it = byIdentity.find(identityHash(key));
                if (it == byIdentity.end())
                    continue;
                for (auto& candidate : it->second)
                    if (candidate.element && sameIdentity(candidate.element->key(), key)) {
                        state.all.push_back(candidate.element);
                        state.built[i] = std::exchange(candidate, {});
                        break;
                    }
            }
        const std::unordered_set<const Element*> wasShowing = [&] {
            std::unordered_set<const Element*> set;
            for (const auto& c : element.children())
                set.insert(c.get());
            return set;
        }();
        std::vector<std::pair<std::size_t, ElementRef>> showing;
        for (const auto& [index, built] : state.built)
            if (wasShowing.contains(built.element.get()))
                showing.emplace_back(index, built.element);
        std::sort(showing.begin(), showing.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        state.showing.clear();
        std::vector<ElementRef> children;
        for (auto& [index, child] : showing) {
            state.showing.push_back(index);
            children.push_back(std::move(child));
        }
        for (auto& [hash, list] : byIdentity)
            for (auto& gone : list)
                if (gone.element && !wasShowing.contains(gone.element.get()))
                    element.discardChild(gone.element); // its identity went away
        element.setChildren(std::move(children), state.all);
    }
    /// Lets go of built children outside the kept rows ([first, end)) that hold no state, so a
    /// long scroll does not keep every cell it passed; they are built again when they come back.
    static void releaseFarChildren(LazyState& state, std::size_t columns,
                                   std::pair<std::size_t, std::size_t> kept) {
        if (columns == 0 || state.built.size() <= (kept.second - kept.first) * columns)
            return;
        std::vector<ElementRef> released;
        for (auto it = state.built.begin(); it != state.built.end();) {
            const std::size_t row = it->first / columns;
            if ((row < kept.first || row >= kept.second) && !holdsState(*it->second.element)) {
                released.push_back(std::move(it->second.element));
                it = state.built.erase(it);
            } else {
                ++it;
            }
        }
        if (released.empty())
            return;
        state.all.clear(); // every built child is in `built`, in any order
        for (const auto& [index, built] : state.built)
            state.all.push_back(built.element);
        for (const auto& e : released)
            if (Element* parent = e->parent())
                parent->releaseParkedChild(e);
    }
    /// Gives a built element the view its item has now, unless it already has it.
    void update(Element& element, LazyState& state, std::size_t index, LazyState::Built& built) const {
        if (built.generation == state.generation)
            return;
        ElementRef updated =
            element.makeOrUpdateChild(built.element, state.items.child(index), state.childEnvironment);
        if (updated != built.element)
            std::replace(state.all.begin(), state.all.end(), built.element, updated);
        built = {updated, state.generation};
    }
    void prepareWidth(LazyState& state, CGFloat width) const {
        const std::size_t rows = rowCount(state.items.size(), columnsFor(width).size());
        if (width != state.measuredWidth || state.rowHeights.size() != rows ||
            state.measurementGeneration != textMeasurementGeneration()) {
            state.measuredWidth = width;
            state.measurementGeneration = textMeasurementGeneration();
            state.rowHeights.assign(rows, std::numeric_limits<CGFloat>::quiet_NaN());
            state.measuredSum = 0;
            state.measuredCount = 0;
        }
    }
    // The measured rows are summed as they are measured, so the estimate and the total height
    // cost the same for ten rows as for thousands.
    static void setRowHeight(LazyState& state, std::size_t row, CGFloat height) {
        CGFloat& slot = state.rowHeights[row];
        if (std::isnan(slot))
            ++state.measuredCount;
        else
            state.measuredSum -= slot;
        slot = height;
        state.measuredSum += height;
    }
    static CGFloat estimatedRowHeight(const LazyState& state) {
        return state.measuredCount ? state.measuredSum / static_cast<CGFloat>(state.measuredCount) : 0;
    }
    CGFloat totalHeight(const LazyState& state, std::size_t rows) const {
        const CGFloat unmeasured =
            static_cast<CGFloat>(rows - state.measuredCount) * estimatedRowHeight(state);
        return state.measuredSum + unmeasured + (rows > 1 ? spacing() * static_cast<CGFloat>(rows - 1) : 0);
    }
    Element* itemElement(Element& element, LazyState& state, std::size_t index) const {
        if (auto it = state.built.find(index); it != state.built.end()) {
            update(element, state, index, it->second);
            return it->second.element.get();
        }
        ElementRef created =
            element.makeOrUpdateChild(nullptr, state.items.child(index), state.childEnvironment);
        state.built[index] = {created, state.generation};
        state.all.push_back(created);
        return created.get();
    }
    CGFloat measureRow(Element& element, LazyState& state, std::size_t row,
                       const std::vector<GridColumn>& columns) const {
        CGFloat height = 0;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::size_t index = row * columns.size() + c;
            if (index >= state.items.size())
                break;
            Element* item = itemElement(element, state, index);
            height = std::max(height, item->sizeThatFits({columns[c].width, std::nullopt}).height);
        }
        setRowHeight(state, row, height);
        return height;
    }
    void placeRow(Element& element, LazyState& state, std::size_t row, const std::vector<GridColumn>& columns,
                  CGFloat x0, CGFloat y, CGFloat height, std::vector<ElementRef>& showing) const {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::size_t index = row * columns.size() + c;
            if (index >= state.items.size())
                break;
            Element* item = itemElement(element, state, index);
            showing.push_back(state.built[index].element);
            state.showing.push_back(index);
            const Size size = item->sizeThatFits({columns[c].width, std::nullopt});
            const Alignment a = columns[c].alignment;
            item->place(
                Rect{x0 + columns[c].x + (columns[c].width - size.width) * alignmentFraction(a.horizontal),
                     y + (height - size.height) * alignmentFraction(a.vertical), size.width, size.height});
        }
    }
};

class LazyVStackNode final : public LazyNode {
  public:
    LazyVStackNode(View content, LazyVStackOptions options)
        : LazyNode(std::move(content), options.spacing), options_(options) {}
    std::string debugName() const override { return "LazyVStack"; }

  protected:
    std::vector<GridColumn> columnsFor(CGFloat width) const override {
        return {{0, width, Alignment{options_.alignment, VerticalAlignment::top}}};
    }
    CGFloat idealWidth(Element& element) const override {
        CGFloat width = 0;
        for (const auto& c : element.children())
            width = std::max(width, c->sizeThatFits(ProposedSize::unspecified()).width);
        return width;
    }

  private:
    LazyVStackOptions options_;
};

class LazyVGridNode final : public LazyNode {
  public:
    LazyVGridNode(View content, LazyVGridOptions options)
        : LazyNode(std::move(content), options.spacing), options_(std::move(options)) {}
    std::string debugName() const override { return "LazyVGrid"; }

  protected:
    std::vector<GridColumn> columnsFor(CGFloat width) const override {
        return resolveGridColumns(options_.columns, std::max<CGFloat>(0, width));
    }
    CGFloat columnsAlignment() const override { return alignmentFraction(options_.alignment); }
    CGFloat idealWidth(Element&) const override {
        CGFloat width = 0;
        for (std::size_t i = 0; i < options_.columns.size(); ++i) {
            width += options_.columns[i].minimum;
            if (i + 1 < options_.columns.size())
                width += options_.columns[i].spacing.value_or(defaultSpacing);
        }
        return width;
    }

  private:
    LazyVGridOptions options_;
};

} // namespace

View LazyVStack(View content) {
    return LazyVStack(LazyVStackOptions{}, std::move(content));
}
View LazyVStack(LazyVStackOptions options, View content) {
    return View::make<LazyVStackNode>(std::move(content), options);
}
View LazyVGrid(LazyVGridOptions options, View content) {
    return View::make<LazyVGridNode>(std::move(content), std::move(options));
}

} // namespace ui
