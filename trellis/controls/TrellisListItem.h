#pragma once
// One row of a kit list (`TrellisList` makes them; nothing else does). The caller's content sits
// over a clear area at least `trellisListItemHeight` tall; behind it go a divider along the
// bottom (not under the last row, nor with `trellisHasDividers` off) and the kit's highlight: a
// tint fill (15 %) and a 1.5-point tint outline for a selected row, a faint quaternary fill for
// the hovered one. Adjacent selected rows share one outline: the first of a run is open at the
// bottom, the last at the top, those in between keep only their side edges, and the fills'
// corners between them are square, so that the run reads as one rounded block. The first and
// last rows take the container's outer radii (`trellisCornerRadii`, the outline one point less)
// when the list says so; every other corner takes `trellisListItemCornerRadii`.
//
// The outline's width and the fill's strength are the row's own animated state: they grow from
// zero when the row turns selected (after every change of the selection, while the row is
// enabled, and one main-queue turn after it appears). A disabled row draws no highlight and shows
// its content in the secondary style. The content sees `trellisItemBeingHovered`.
#include "platform/dispatch/DispatchQueue.h"
#include "platform/views/animation/Animation.h"
#include "platform/views/controls/List.h"
#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"
#include "platform/views/drawing/Path.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

/// The parts of a list row that do not depend on the element type.
struct TrellisListItemLook {
    /// Where a row stands in its list and its selection.
    struct Position {
        bool isFirst = false;
        bool isLast = false;
        bool isSelected = false;
        bool startsSelectionRun = false;
        bool endsSelectionRun = false;
    };
    /// How much of the outline a row draws.
    enum class OutlineForm { full, runTop, runBottom, sideRails, none };

    static constexpr ui::CGFloat maxLineWidth = 1.5;
    static constexpr ui::CGFloat maxTintOpacity = 0.15;

    static ui::RectangleCornerRadii fillRadii(const Position& position, bool roundedTop, bool roundedBottom,
                                              const ui::RectangleCornerRadii& cornerRadii,
                                              const ui::RectangleCornerRadii& itemCornerRadii);
    static ui::RectangleCornerRadii outlineRadii(const Position& position, bool roundedTop,
                                                 bool roundedBottom,
                                                 const ui::RectangleCornerRadii& cornerRadii,
                                                 const ui::RectangleCornerRadii& itemCornerRadii);
    static OutlineForm outlineForm(const Position& position);

    /// Everything the row's background is drawn from.
    struct Background {
        Position position;
        bool roundedTop = false, roundedBottom = false;
        bool isEnabled = true;
        bool hasDividers = true;
        bool highlightOnHover = true;
        bool isHovering = false;
        ui::CGFloat lineWidth = 0, tintOpacity = 0;
        ui::RectangleCornerRadii cornerRadii, itemCornerRadii;
    };
    static ui::View background(const Background& look);
    /// The whole row around `content`, with the row's hover handler and background.
    static ui::View row(ui::View content, ui::CGFloat itemHeight, bool isEnabled, bool isHovering,
                        std::function<void(bool)> onHover, const Background& look);
};

template <class V> class TrellisListItem final : public ui::Component<TrellisListItem<V>> {
  public:
    using ContentBuilder = std::function<ui::View(ui::Binding<V>)>;

    TrellisListItem(ui::Binding<std::vector<V>> items, ui::Binding<ui::HashSet<V>> selection,
                    ui::Binding<V> item, ui::Binding<std::optional<V>> firstItem,
                    ui::Binding<std::optional<V>> lastItem, bool roundedTop, bool roundedBottom,
                    ContentBuilder content)
        : items_(std::move(items)), selection_(std::move(selection)), item_(std::move(item)),
          firstItem_(std::move(firstItem)), lastItem_(std::move(lastItem)), roundedTop_(roundedTop),
          roundedBottom_(roundedBottom), content_(std::move(content)) {}

    /// The row's place among `items` and in `selection` (all false when `items` is empty).
    static TrellisListItemLook::Position position(const std::vector<V>& items,
                                                  const ui::HashSet<V>& selection, const V& e,
                                                  const std::optional<V>& firstItem,
                                                  const std::optional<V>& lastItem) {
        TrellisListItemLook::Position p;
        if (items.empty())
            return p;
        p.isFirst = e == items.front();
        p.isLast = e == items.back();
        p.isSelected = selection.contains(e);
        const auto found = std::find(items.begin(), items.end(), e);
        const bool exists = found != items.end();
        const std::size_t i = static_cast<std::size_t>(found - items.begin());
        p.startsSelectionRun =
            exists && i >= 1 ? !selection.contains(items[i - 1]) : (firstItem && *firstItem == e);
        p.endsSelectionRun =
            exists && i + 1 < items.size() ? !selection.contains(items[i + 1]) : (lastItem && *lastItem == e);
        return p;
    }

    ui::View body(ui::Context& cx) const {
        const bool isEnabled = cx.environment(ui::env::isEnabled);
        const ui::Animation animation = cx.environment(Key_trellisAnimation);
        const ui::Animation animationFast = cx.environment(Key_trellisAnimationFast);
        auto isHovering = cx.state<bool>("isHovering", false);
        auto lineWidth = cx.state<ui::CGFloat>("lineWidth", 0);
        auto tintOpacity = cx.state<ui::CGFloat>("tintOpacity", 0);

        const V e = item_.get();
        const ui::HashSet<V> selection = selection_.get();
        TrellisListItemLook::Background look;
        look.position = position(items_.get(), selection, e, firstItem_.get(), lastItem_.get());
        look.roundedTop = roundedTop_;
        look.roundedBottom = roundedBottom_;
        look.isEnabled = isEnabled;
        look.hasDividers = cx.environment(Key_trellisHasDividers);
        look.highlightOnHover = cx.environment(Key_trellisListItemHighlightOnHover);
        look.isHovering = isHovering.get();
        look.lineWidth = lineWidth.get();
        look.tintOpacity = tintOpacity.get();
        look.cornerRadii = cx.environment(Key_trellisCornerRadii);
        look.itemCornerRadii = cx.environment(Key_trellisListItemCornerRadii);

        // Reads the bindings when it runs, not when the body was built.
        auto updateHighlight = [selectionBinding = selection_, item = item_, lineWidth, tintOpacity] {
            const ui::HashSet<V> current = selectionBinding.get();
            const bool selected = !current.empty() && current.contains(item.get());
            tintOpacity.set(selected ? TrellisListItemLook::maxTintOpacity : 0);
            lineWidth.set(selected ? TrellisListItemLook::maxLineWidth : 0);
        };
        auto onHover = [isHovering, animationFast](bool hovering) {
            ui::withAnimation(animationFast, [&] { isHovering.set(hovering); });
        };
        const ui::View row =
            TrellisListItemLook::row(content_(item_), cx.environment(Key_trellisListItemHeight), isEnabled,
                                     isHovering.get(), onHover, look);
        const ui::View tagged = row.tag(e);
        return tagged
            .template onChange<ui::HashSet<V>>(selection,
                                               [isEnabled, animation, updateHighlight] {
                                                   if (isEnabled)
                                                       ui::withAnimation(animation, updateHighlight);
                                               })
            .onAppear([animation, updateHighlight, isHovering] {
                dispatch::DispatchQueue::main().async([animation, updateHighlight, isHovering] {
                    ui::withAnimation(animation, [&] {
                        updateHighlight();
                        isHovering.set(false);
                    });
                });
            });
    }

  private:
    ui::Binding<std::vector<V>> items_;
    ui::Binding<ui::HashSet<V>> selection_;
    ui::Binding<V> item_;
    ui::Binding<std::optional<V>> firstItem_;
    ui::Binding<std::optional<V>> lastItem_;
    bool roundedTop_;
    bool roundedBottom_;
    ContentBuilder content_;
};
