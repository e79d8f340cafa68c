#pragma once
// List: rows of a view list in a vertical scrolling table, with the platform's selection and
// reordering. Every child of the content (a ForEach gives one per element) is a row.
//
//     ui::List(selection,                                   // Binding<ui::HashSet<Fruit>>
//              ui::onMove(ui::ForEach(fruits, [](const Fruit& f) { return ui::Text::verbatim(f.name); }),
//                         [=](const ui::IndexSet& from, int to) { fruits.update([&](auto& v) {
//                             ui::moveElements(v, from, to); }); }))
//
// Selection. A row stands for the value of its `.tag(...)`, or else its ForEach element's id; the
// list compares those values with the bound selection (a set for multiple selection, an
// optional for single selection). A click selects the row alone; Command-click adds or removes
// it; Shift-click selects the rows from the last clicked one to it (multiple selection only). A
// click on an already selected row changes the selection when the button comes up, so that a
// drag can move all the selected rows. A click below the rows clears the selection. With the
// list focused (a click focuses it), the up and down arrows move the selection, Shift extends it.
// Rows marked `selectionDisabled` are never selected by the list (the caller may still put
// them into the selection). The list draws the platform's selection highlight behind selected
// rows while its backing table asks for one (see ListBacking).
//
// Moves. Rows of a ForEach given an `onMove` action can be dragged: once the pointer has moved
// a few points, the row (or, when it is selected, every selected row of that ForEach) is dragged
// and a line shows where it would drop. On release the action receives the offsets of the dragged
// rows within the ForEach and the destination offset, counted in the ForEach before the rows are
// removed, as the platform's `move(fromOffsets:toOffset:)` takes them (`moveElements`). A drop
// that leaves the order unchanged calls nothing.
//
// Layout. The list takes the size proposed to it; along an unspecified axis it is as large as its
// rows. Rows are as high as their content plus their insets, and as wide as the list. The plain
// style keeps 10 points on each side of every row for the table's cell spacing; row insets (the
// platform's default 4 by 8) are inside that. Rows are separated by a one-point separator unless
// a row hides its own. The rows scroll vertically unless `scrollDisabled` is set around the list.
#include "platform/views/core/Binding.h"
#include "platform/views/core/Element.h"
#include "platform/views/core/Group.h"
#include "platform/views/core/View.h"
#include "platform/views/layout/ScrollView.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

namespace ui {

/// Hashes any hashable value (std::hash, or a `hashValue()` member).
template <class T> struct ValueHasher {
    std::size_t operator()(const T& value) const {
        if constexpr (StdHashable<T>)
            return std::hash<T>{}(value);
        else
            return value.hashValue();
    }
};
/// A set of hashable values: what a list with multiple selection is bound to.
template <class T> using HashSet = std::unordered_set<T, ValueHasher<T>>;

/// Offsets of rows within a ForEach.
using IndexSet = std::set<int>;

/// Moves the elements at `fromOffsets` so that they stand, in their order, before the element
/// that was at `toOffset` (at the end when `toOffset` is the count). Offsets out of range are
/// left out and `toOffset` is clamped into [0, count], so bad input moves nothing wrongly.
template <class T> void moveElements(std::vector<T>& elements, const IndexSet& fromOffsets, int toOffset) {
    const int count = static_cast<int>(elements.size());
    toOffset = std::clamp(toOffset, 0, count);
    std::vector<T> moved, rest;
    int insertion = toOffset;
    for (int i = 0; i < count; ++i) {
        if (fromOffsets.contains(i)) {
            moved.push_back(std::move(elements[static_cast<std::size_t>(i)]));
            if (i < toOffset)
                --insertion;
        } else {
            rest.push_back(std::move(elements[static_cast<std::size_t>(i)]));
        }
    }
    rest.insert(rest.begin() + insertion, std::make_move_iterator(moved.begin()),
                std::make_move_iterator(moved.end()));
    elements = std::move(rest);
}

enum class ListStyle { automatic, plain, inset, sidebar, bordered };
enum class Visibility { automatic, visible, hidden };

namespace env {
inline const EnvironmentKey<ListStyle> listStyle{"listStyle", ListStyle::automatic};
/// Whether lists and scroll views draw their own background behind their content.
inline const EnvironmentKey<Visibility> scrollContentBackground{"scrollContentBackground",
                                                                Visibility::automatic};
} // namespace env

/// What a list reads and writes of its selection, without the value type.
struct ListSelection {
    bool allowsMultiple = true;
    std::function<std::vector<AnyHashable>()> get;
    std::function<void(const std::vector<AnyHashable>&)> set;
};

/// A list without selection.
View List(View content);
View List(ListSelection selection, View content);
/// A list with multiple selection bound to a set of row values.
template <class V> View List(Binding<HashSet<V>> selection, View content) {
    ListSelection s;
    s.allowsMultiple = true;
    s.get = [selection] {
        std::vector<AnyHashable> values;
        for (const V& v : selection.get())
            values.emplace_back(v);
        return values;
    };
    s.set = [selection](const std::vector<AnyHashable>& values) {
        HashSet<V> set;
        for (const AnyHashable& value : values)
            if (auto v = value.as<V>())
                set.insert(*v);
        selection.set(std::move(set));
    };
    return List(std::move(s), std::move(content));
}
/// A list with single selection bound to an optional row value.
template <class V> View List(Binding<std::optional<V>> selection, View content) {
    ListSelection s;
    s.allowsMultiple = false;
    s.get = [selection] {
        std::vector<AnyHashable> values;
        if (auto v = selection.get())
            values.emplace_back(*v);
        return values;
    };
    s.set = [selection](const std::vector<AnyHashable>& values) {
        std::optional<V> chosen;
        for (const AnyHashable& value : values)
            if (auto v = value.as<V>())
                chosen = *v;
        selection.set(chosen);
    };
    return List(std::move(s), std::move(content));
}

// ---- row settings (traits the list reads from each row) -------------------------------------

/// The row's insets inside its cell; none restores the list's default.
View listRowInsets(const View& row, std::optional<EdgeInsets> insets);
/// A view drawn behind the whole row.
View listRowBackground(const View& row, const View& background);
/// Hides (or shows) the separator on the given vertical edges of the row.
View listRowSeparator(const View& row, Visibility visibility, EdgeSet edges = EdgeSet::vertical());
/// Keeps the row out of the list's own selection.
View selectionDisabled(const View& row, bool disabled = true);
/// Lets the rows of `forEach` be dragged to new places; `action` gets the offsets of the dragged
/// rows and the destination offset.
View onMove(const View& forEach, std::function<void(const IndexSet& fromOffsets, int toOffset)> action);

// ---- list settings ---------------------------------------------------------------------------

View listStyle(const View& content, ListStyle style);
View scrollContentBackground(const View& content, Visibility visibility);

/// The default insets of a row inside its cell.
inline constexpr EdgeInsets defaultListRowInsets{4, 8, 4, 8};
/// The space the plain table keeps on each side of a row.
inline constexpr CGFloat listCellHorizontalSpacing = 10;

// ---- the platform object behind a list -------------------------------------------------------

/// What the backing object is told after each layout of its list.
struct ListBackingState {
    Rect frame;
    int numberOfRows = 0;
    bool allowsSelection = false;
    bool allowsMultipleSelection = false;
    ListStyle style = ListStyle::automatic;
};

/// The platform object behind one list (the window layer installs a maker; it is a table view
/// there). It lives as long as the list's identity.
class ListBacking {
  public:
    virtual ~ListBacking() = default;
    virtual void update(Element& list, const ListBackingState& state) = 0;
    /// Whether the list draws the platform's selection highlight behind selected rows.
    virtual bool drawsSelectionHighlight() const = 0;
};
using ListBackingMaker = std::function<std::shared_ptr<ListBacking>(Element& list)>;
/// Installs the maker of backing objects for lists built from now on (none: lists have none and
/// draw the highlight).
void setListBackingMaker(ListBackingMaker maker);
/// The backing object of a list element (null when it has none or is not a list).
ListBacking* listBackingOf(const Element& element);
/// Whether `element` is a list.
bool isListElement(const Element& element);

// ---- for tests --------------------------------------------------------------------------------

/// The row elements of a list element, top to bottom.
std::vector<Element*> listRows(const Element& list);
/// The value a row stands for in the selection.
AnyHashable listRowValue(const Element& row);
/// How far the list's rows are scrolled.
CGFloat listScrollOffset(Element& list);

} // namespace ui
