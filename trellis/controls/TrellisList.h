#pragma once
// The kit's selectable list: the elements of a caller-owned array as rows of a platform list
// with multiple selection, each row a `TrellisListItem` with the kit's own highlight. From
// macOS 13 on, the list reaches the table view behind it through introspection and switches
// the table's own selection highlight off; on older systems the table's highlight stays. The
// caller owns the array and the selection through bindings. Rows can be dragged to new places;
// an empty array shows the caller's empty view.
//
//     TrellisList<Fruit, std::string>(fruits, selection, [](const Fruit& f) { return f.name; },
//                                     [](ui::Binding<Fruit> fruit) { return FruitRow(fruit); },
//                                     [] { return ui::Text("No fruit"); })
//
// Height. The rows' nominal height is `trellisListItemHeight`; with the content margins the
// list's content is `top + bottom + itemHeight * max(count, 1)` high. With
// `trellisListFixedHeightUntil` set and the content no higher than it, the list is framed to
// exactly that height and does not scroll ("fixed-height mode"); otherwise it is at most the
// limit high and scrolls. The top and bottom rows round their outer corners as
// `trellisListRoundedTopCornerBehavior` and `...BottomCornerBehavior` say, where `fixedHeight`
// and `variableHeight` follow that mode.
//
// Selection. Elements that leave the array leave the selection; Escape clears it while it is not
// empty (a key-down monitor in `EventMonitorManager`, under the list's own identifier, installed
// only while there is a selection and removed when the list goes away); so does every change of
// `trellisClickedOutside`. Elements that are `TrellisSelectionData` and not selectable are shown
// disabled; from macOS 14 on the list never selects them either (the caller still may). While
// the window does not appear active the tint is the disabled-control colour.
#include "platform/foundation/ProcessInfo.h"
#include "platform/foundation/UUID.h"
#include "platform/views/animation/Animation.h"
#include "platform/views/controls/List.h"
#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/Group.h"
#include "trellis/controls/TrellisListItem.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/TrellisListRoundedCornerBehavior.h"
#include "trellis/foundation/TrellisSelectionData.h"

#include <functional>
#include <optional>
#include <vector>

/// The parts of the list that do not depend on the element type.
struct TrellisListParts {
    /// The environment the list reads.
    struct Settings {
        bool appearsActive = true;
        bool clickedOutside = false;
        ui::Color tintColor;
        ui::Animation animation = ui::Animation::defaultAnimation();
        ui::EdgeInsets contentMargins;
        ui::CGFloat itemHeight = 50;
        std::optional<ui::CGFloat> fixedHeight;
        TrellisListRoundedCornerBehavior topCorner = TrellisListRoundedCornerBehavior::never;
        TrellisListRoundedCornerBehavior bottomCorner = TrellisListRoundedCornerBehavior::never;

        /// The content's height: the margins plus one item height per element (at least one).
        ui::CGFloat contentHeight(std::size_t count) const;
        /// Whether the list is framed to its content and does not scroll.
        bool hasFixedHeight(std::size_t count) const;
        static Settings read(ui::Context& cx);
    };

    /// Whether an edge's outer corners are rounded under `behavior`.
    static bool rounds(TrellisListRoundedCornerBehavior behavior, bool hasFixedHeight);

    /// A spacer row of the given height, with nothing of the table around it.
    static ui::View marginRow(ui::CGFloat height);
    /// The table's row settings for one element row: no background, separators or insets, the
    /// table's cell spacing taken back, the content margins at the sides.
    static ui::View elementRow(ui::View row, const Settings& settings);
    /// The list's own modifiers: plain style, no background, scrolling off in fixed-height mode,
    /// the table's highlight off (macOS 13 and later), and the divided-stack preference.
    static ui::View decorateList(ui::View list, bool hasFixedHeight);
    /// The frames around the list or the empty view.
    static ui::View frame(ui::View content, const Settings& settings, std::size_t count);
    /// The tint the rows draw the selection with.
    static ui::View tinted(ui::View content, const Settings& settings);

    static void installEscapeMonitor(const foundation::UUID& id, std::function<void()> clearSelection);
    static void removeEscapeMonitor(const foundation::UUID& id);
};

template <class V, class ID = V> class TrellisList final : public ui::Component<TrellisList<V, ID>> {
  public:
    using KeyPath = std::function<ID(const V&)>;
    using ContentBuilder = std::function<ui::View(ui::Binding<V>)>;
    using EmptyBuilder = std::function<ui::View()>;

    TrellisList(ui::Binding<std::vector<V>> items, ui::Binding<ui::HashSet<V>> selection, KeyPath keyPath,
                ContentBuilder content, EmptyBuilder emptyView)
        : items_(std::move(items)), selection_(std::move(selection)), keyPath_(std::move(keyPath)),
          content_(std::move(content)), emptyView_(std::move(emptyView)) {}
    /// With the platform's empty view for an empty array.
    TrellisList(ui::Binding<std::vector<V>> items, ui::Binding<ui::HashSet<V>> selection, KeyPath keyPath,
                ContentBuilder content)
        : TrellisList(std::move(items), std::move(selection), std::move(keyPath), std::move(content),
                      [] { return ui::EmptyView(); }) {}

    ui::View body(ui::Context& cx) const {
        const TrellisListParts::Settings settings = TrellisListParts::Settings::read(cx);
        auto firstItem = cx.state<std::optional<V>>("firstItem", std::nullopt);
        auto lastItem = cx.state<std::optional<V>>("lastItem", std::nullopt);
        // The monitor's key is kept with the list's identity, so the monitor that a list
        // installed is the one it removes, however often its value is made anew.
        const foundation::UUID id =
            cx.lazyState<foundation::UUID>("id", [] { return foundation::UUID(); }).get();

        const std::vector<V> items = items_.get();
        const ui::HashSet<V> selection = selection_.get();
        const ui::View content = items.empty() ? emptyView_() : list(items, settings, firstItem, lastItem);

        auto itemsBinding = items_;
        auto selectionBinding = selection_;
        const ui::Animation animation = settings.animation;
        auto clearSelection = [selectionBinding, animation] {
            ui::withAnimation(animation, [&] { selectionBinding.set({}); });
        };
        auto updateFirstAndLast = [itemsBinding, selectionBinding, firstItem, lastItem] {
            const auto [first, last] = firstAndLast(itemsBinding.get(), selectionBinding.get());
            firstItem.set(first);
            lastItem.set(last);
        };
        auto installMonitor = [id, clearSelection] {
            TrellisListParts::installEscapeMonitor(id, clearSelection);
        };

        const ui::View framed = TrellisListParts::frame(content, settings, items.size());
        return TrellisListParts::tinted(
            framed.animation(animation, contentHash(items))
                .animation(animation, selectionHash(selection))
                .template onChange<bool>(settings.clickedOutside, clearSelection)
                .template onChange<std::vector<V>>(items,
                                                   [itemsBinding, selectionBinding, updateFirstAndLast] {
                                                       pruneSelection(itemsBinding, selectionBinding);
                                                       if (!itemsBinding.get().empty())
                                                           updateFirstAndLast();
                                                   })
                .template onChange<ui::HashSet<V>>(
                    selection,
                    [selectionBinding, updateFirstAndLast, installMonitor, id] {
                        updateFirstAndLast();
                        if (selectionBinding.get().empty())
                            TrellisListParts::removeEscapeMonitor(id);
                        else
                            installMonitor();
                    })
                .onAppear([selectionBinding, installMonitor] {
                    if (!selectionBinding.get().empty())
                        installMonitor();
                })
                .onDisappear([id] { TrellisListParts::removeEscapeMonitor(id); }),
            settings);
    }

    /// The first and the last element of `items` that `selection` holds (none when either is
    /// empty or they share nothing).
    static std::pair<std::optional<V>, std::optional<V>> firstAndLast(const std::vector<V>& items,
                                                                      const ui::HashSet<V>& selection) {
        std::optional<V> first, last;
        if (items.empty() || selection.empty())
            return {first, last};
        for (const V& e : items)
            if (selection.contains(e)) {
                if (!first)
                    first = e;
                last = e;
            }
        return {first, last};
    }

  private:
    ui::View list(const std::vector<V>& items, const TrellisListParts::Settings& settings,
                  const ui::State<std::optional<V>>& firstItem,
                  const ui::State<std::optional<V>>& lastItem) const {
        const bool hasFixedHeight = settings.hasFixedHeight(items.size());
        const bool roundedTop = TrellisListParts::rounds(settings.topCorner, hasFixedHeight);
        const bool roundedBottom = TrellisListParts::rounds(settings.bottomCorner, hasFixedHeight);

        std::vector<std::size_t> indices(items.size());
        for (std::size_t i = 0; i < indices.size(); ++i)
            indices[i] = i;
        // The rows are made after this returns: the closures own what they use.
        const auto shown = std::make_shared<const std::vector<V>>(items);
        const ui::View elementRows = ui::ForEach(
            indices, [keyPath = keyPath_, shown](std::size_t i) { return ui::AnyHashable(keyPath((*shown)[i])); },
            [self = *this, shown, settings, firstItem, lastItem, roundedTop, roundedBottom](std::size_t i) {
                const V& e = (*shown)[i];
                const bool disabled = !trellisIsSelectable(e);
                ui::View row = TrellisListItem<V>(self.items_, self.selection_, self.elementBinding(i, e),
                                                  firstItem.binding(), lastItem.binding(), roundedTop,
                                                  roundedBottom, self.content_);
                if (foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(14))
                    row = ui::selectionDisabled(row, disabled);
                row = row.disabled(disabled).animation(settings.animation, disabled).tag(e);
                return TrellisListParts::elementRow(row, settings);
            });
        auto itemsBinding = items_;
        const ui::Animation animation = settings.animation;
        const ui::View movable =
            ui::onMove(elementRows, [itemsBinding, animation](const ui::IndexSet& from, int to) {
                ui::withAnimation(animation, [&] {
                    std::vector<V> moved = itemsBinding.get();
                    ui::moveElements(moved, from, to);
                    itemsBinding.set(std::move(moved));
                });
            });
        ui::ViewList rows;
        if (settings.contentMargins.top > 0)
            rows.push_back(TrellisListParts::marginRow(settings.contentMargins.top));
        rows.push_back(movable);
        if (settings.contentMargins.bottom > 0)
            rows.push_back(TrellisListParts::marginRow(settings.contentMargins.bottom));
        return TrellisListParts::decorateList(ui::List(selection_, ui::Group(std::move(rows))),
                                              hasFixedHeight);
    }

    /// Element `i` of the items, read and written through the items binding. An index the array
    /// no longer has reads as the element the row was made for and writes nothing.
    ui::Binding<V> elementBinding(std::size_t i, const V& made) const {
        auto items = items_;
        return ui::Binding<V>(
            [items, i, made] {
                const std::vector<V> current = items.get();
                return i < current.size() ? current[i] : made;
            },
            [items, i](V value) {
                items.update([&](std::vector<V>& current) {
                    if (i < current.size())
                        current[i] = std::move(value);
                });
            });
    }

    static void pruneSelection(const ui::Binding<std::vector<V>>& items,
                               const ui::Binding<ui::HashSet<V>>& selection) {
        const std::vector<V> current = items.get();
        if (current.empty()) {
            selection.set({});
            return;
        }
        ui::HashSet<V> kept;
        for (const V& e : selection.get())
            if (std::find(current.begin(), current.end(), e) != current.end())
                kept.insert(e);
        selection.set(std::move(kept));
    }

    static std::size_t contentHash(const std::vector<V>& items) {
        std::size_t h = items.size();
        for (const V& e : items)
            h = h * 1099511628211ULL ^ ui::ValueHasher<V>{}(e);
        return h;
    }
    static std::size_t selectionHash(const ui::HashSet<V>& selection) {
        std::size_t h = selection.size();
        for (const V& e : selection)
            h += ui::ValueHasher<V>{}(e)*0x9E3779B97F4A7C15ULL; // order-free
        return h;
    }

    ui::Binding<std::vector<V>> items_;
    ui::Binding<ui::HashSet<V>> selection_;
    KeyPath keyPath_;
    ContentBuilder content_;
    EmptyBuilder emptyView_;
};
