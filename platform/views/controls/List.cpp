/*
 * Builds a List. makeList flattens the content into rows, wraps each row in a RowNode, stacks them
 * in a vertical ScrollView and puts a TableNode around the scroller. The TableNode's element owns
 * a ListController in a ControllerSlot; each build refreshes it with the selection and row infos,
 * and rows reach it through the environment. Row handlers turn presses, drags and releases into
 * controller calls, and the list handler takes clicks outside the rows and key presses. The
 * controller reads and writes the selection only through the ListSelection callbacks, and it calls
 * a ForEach's move action on drop, while the nodes draw highlight, separators, background and drop
 * line from its state.
 */
#include "platform/views/controls/List.h"

#include "platform/views/core/ViewHost.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/input/EditableText.h"
#include "platform/views/layout/Stack.h"

#include <cmath>
#include <utility>

namespace ui {

namespace {

using MoveAction = std::function<void(const IndexSet&, int)>;

/// Where a row sits among the rows of a ForEach with a move action.
struct MoveTarget {
    // Shared, so every row of one ForEach carries the same action; released calls it through this
    // pointer.
    std::shared_ptr<const MoveAction> action;
    /// The ForEach's place in the content, which stays the same when the content is made anew
    /// (the action is a new closure each time).
    std::uint64_t group = 0;
    // The row's position within its ForEach, counted from 0; this is what the move action
    // receives.
    int offset = 0;
};

// The per-edge separator choice set by listRowSeparator. Only hidden suppresses a separator, so
// automatic and visible both draw it.
struct SeparatorVisibility {
    Visibility top = Visibility::automatic;
    Visibility bottom = Visibility::automatic;
};

// Traits that the row modifiers set and that makeList reads back from each flattened child. Their
// defaults apply to rows that set nothing.
const ViewTraitKey<std::optional<EdgeInsets>> rowInsetsTrait{"listRowInsets", std::nullopt};
const ViewTraitKey<std::optional<View>> rowBackgroundTrait{"listRowBackground", std::nullopt};
const ViewTraitKey<SeparatorVisibility> rowSeparatorTrait{"listRowSeparator", SeparatorVisibility{}};
const ViewTraitKey<bool> selectionDisabledTrait{"selectionDisabled", false};
// MoveNode sets this on each child of a movable ForEach. Rows outside any onMove keep nullopt and
// cannot be dragged.
const ViewTraitKey<std::optional<MoveTarget>> moveTrait{"onMove", std::nullopt};

/// Pointer travel before a press on a movable row becomes a drag.
constexpr CGFloat dragThreshold = 4;

// One maker for the whole process. It stays empty until setListBackingMaker installs one, and
// TableNode::build checks it before calling it.
ListBackingMaker& backingMaker() {
    static ListBackingMaker maker;
    return maker;
}

/// The identity of a row among the list's rows: its place in the content and its own id, so
/// the rows of two ForEach with equal ids stay apart, and a ForEach row keeps its identity
/// (and state) when it moves.
struct RowIdentity {
    std::uint64_t structural = 0;
    AnyHashable id;
    // Multiplies the id's hash by a fixed constant before XOR-ing it with the structural key.
    // Equality compares both fields, so equal hashes alone never merge two rows.
    std::size_t hashValue() const { return structural ^ (id.hash() * 0x9E3779B97F4A7C15ULL); }
    friend bool operator==(const RowIdentity&, const RowIdentity&) = default;
};

/// What the list knows of one row from its content.
struct RowInfo {
    // The row's tag, or its explicit id when it has no tag; empty when it has neither.
    AnyHashable value;
    // False for rows marked selectionDisabled and for rows whose value is empty.
    bool selectable = true;
    std::optional<MoveTarget> move;
};

bool contains(const std::vector<AnyHashable>& values, const AnyHashable& value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

/// The state one list keeps across updates: its rows, its selection and the press or drag in
/// progress. Rows reach it through the environment.
class ListController {
  public:
    // nullopt means the list was built without a selection: allowsSelection is false and the
    // selection methods return early.
    std::optional<ListSelection> selection;
    std::vector<RowInfo> rows;
    // Indexed by row. RowNode::build fills each slot, and the weak pointers let rowElement return
    // null for rows that are gone.
    std::vector<std::weak_ptr<Element>> rowElements;
    std::weak_ptr<Element> listElement;
    // Made at most once per controller by TableNode::build, and dropped on unmount.
    std::shared_ptr<ListBacking> backing;

    bool allowsSelection() const { return selection.has_value(); }
    // Read from the binding on every call, so the controller keeps no copy of the selection. Empty
    // when there is no selection or no getter.
    std::vector<AnyHashable> selectedValues() const {
        return selection && selection->get ? selection->get() : std::vector<AnyHashable>{};
    }
    // False for indices out of range. The check compares values, so rows sharing one value are
    // selected together.
    bool isSelected(int row) const {
        return validRow(row) && contains(selectedValues(), rows[index(row)].value);
    }
    bool validRow(int row) const { return row >= 0 && row < static_cast<int>(rows.size()); }
    static std::size_t index(int row) { return static_cast<std::size_t>(row); }

    // Null for rows out of range, rows not yet built and rows whose element has been released.
    Element* rowElement(int row) const {
        if (!validRow(row) || index(row) >= rowElements.size())
            return nullptr;
        return rowElements[index(row)].lock().get();
    }

    // Every selection change from the controller passes through here. With single selection only
    // the last value survives: {a, b} is written as {b}.
    void write(std::vector<AnyHashable> values) {
        if (!selection || !selection->set)
            return;
        if (!selection->allowsMultiple && values.size() > 1)
            values.erase(values.begin(), values.end() - 1);
        selection->set(values);
    }

    // ---- clicks -----------------------------------------------------------------------------
    void click(int row, ModifierFlags modifiers) {
        // Clicks on disabled rows are ignored entirely, leaving selection, anchor and cursor as
        // they were.
        if (!allowsSelection() || !validRow(row) || !rows[index(row)].selectable)
            return;
        const AnyHashable& value = rows[index(row)].value;
        std::vector<AnyHashable> current = selectedValues();
        // Shift-click with a known anchor selects the anchor's base plus every selectable row from
        // the anchor to this row, inclusive. Example: anchor at row 2, click on row 5, base {x}
        // selects x and rows 2 to 5. The anchor stays where it is, so a later Shift-click replaces
        // this range rather than adding to it.
        if (modifiers.contains(ModifierFlags::shift()) && selection->allowsMultiple && validRow(anchor_)) {
            std::vector<AnyHashable> values = anchorBase_;
            for (int r = std::min(anchor_, row); r <= std::max(anchor_, row); ++r)
                if (rows[index(r)].selectable && !contains(values, rows[index(r)].value))
                    values.push_back(rows[index(r)].value);
            // Only the cursor moves, so the arrow keys continue from the row shift-clicked last.
            cursor_ = row;
            write(std::move(values));
            return;
        }
        // Command-click toggles the row. In single selection it either removes the row or makes it
        // the only selected one.
        if (modifiers.contains(ModifierFlags::command())) {
            auto found = std::find(current.begin(), current.end(), value);
            if (found != current.end())
                current.erase(found);
            else if (selection->allowsMultiple)
                current.push_back(value);
            else
                current = {value};
            // The toggled set, minus this row, becomes the base that later Shift-click ranges are
            // added to.
            setAnchor(row, current);
            write(std::move(current));
            return;
        }
        // A plain click selects the row alone and starts a fresh range with an empty base.
        setAnchor(row, {});
        write({value});
    }

    /// A click on the list outside every row.
    void clickOutsideRows() {
        if (!allowsSelection())
            return;
        // Forgets anchor and cursor, so a following Shift-click or arrow key has no row to start
        // from.
        anchor_ = cursor_ = -1;
        write({});
    }

    // Command-A: the value of every selectable row, once each, in row order. Lists with single
    // selection are left alone.
    void selectAll() {
        if (!allowsSelection() || !selection->allowsMultiple)
            return;
        std::vector<AnyHashable> values;
        for (const RowInfo& r : rows)
            if (r.selectable && !contains(values, r.value))
                values.push_back(r.value);
        write(std::move(values));
    }

    /// The arrow keys: the next selectable row above or below becomes the selection, or is
    /// added to it with `extend`.
    bool step(int direction, bool extend) {
        if (!allowsSelection() || rows.empty())
            return false;
        // Starts from the cursor while that row is still selected. Otherwise it starts from the
        // topmost selected row when going up, or the bottommost when going down, because the loop
        // breaks early only for up.
        int from = validRow(cursor_) && isSelected(cursor_) ? cursor_ : -1;
        if (from < 0) {
            for (int r = 0; r < static_cast<int>(rows.size()); ++r)
                if (isSelected(r)) {
                    from = r;
                    if (direction < 0)
                        break;
                }
        }
        // With nothing selected the walk starts just outside the rows, so down lands on the first
        // selectable row and up on the last.
        int next = from < 0 ? (direction > 0 ? -1 : static_cast<int>(rows.size())) : from;
        do
            next += direction;
        while (validRow(next) && !rows[index(next)].selectable);
        // At either end the key still counts as handled, and the selection stays as it is.
        if (!validRow(next))
            return true;
        // Shift extends only in multiple selection and only from an existing selection. Otherwise
        // the next row is selected alone and becomes the new anchor.
        if (extend && selection->allowsMultiple && from >= 0) {
            std::vector<AnyHashable> values = selectedValues();
            if (!contains(values, rows[index(next)].value))
                values.push_back(rows[index(next)].value);
            cursor_ = next;
            write(std::move(values));
        } else {
            setAnchor(next, {});
            write({rows[index(next)].value});
        }
        return true;
    }

    // ---- press, drag and drop -----------------------------------------------------------------
    bool press(int row, const PointerEvent& event) {
        if (!validRow(row))
            return false;
        // A list without selection still takes presses on movable rows, so those rows can be
        // dragged.
        if (!allowsSelection() && !rows[index(row)].move)
            return false;
        press_ = Press{row, event.location, event.modifiers};
        // A plain press on a selected row may start dragging the whole selection: the click
        // is applied when the button comes up without a drag.
        press_->deferred = isSelected(row) && !event.modifiers.contains(ModifierFlags::command()) &&
                           !event.modifiers.contains(ModifierFlags::shift());
        // Without deferral the click takes effect at once, before any drag can start.
        if (!press_->deferred)
            click(row, event.modifiers);
        return true;
    }

    void dragged(Point location) {
        if (!press_)
            return;
        // The drag starts only once. The pressed row must be movable, and the pointer must be at
        // least dragThreshold (4) points in a straight line from where it was pressed: a move of
        // (3, 3), about 4.2, starts it, while (2, 2) does not.
        if (!drag_) {
            const auto& move = rows[index(press_->row)].move;
            if (!move)
                return;
            if (std::hypot(location.x - press_->start.x, location.y - press_->start.y) < dragThreshold)
                return;
            drag_ = Drag{move->group, draggedOffsets(press_->row), -1};
            // Starting a drag cancels the deferred click, so releasing after dragging a selected
            // row does not shrink the selection to that row.
            press_->deferred = false;
        }
        // Recomputed on every movement, and redraw lets the list paint the drop line at the new
        // place.
        drag_->destination = destinationAt(location.y);
        redraw();
    }

    void released() {
        if (drag_) {
            // The drag state is cleared and the drop line removed before the action runs.
            const Drag drag = *drag_;
            drag_.reset();
            press_.reset();
            redraw();
            // Example: sources {2, 3} with destination 2, 3 or 4 leave the order as it is, so
            // nothing is called; destination 0 moves them to the front.
            if (drag.destination < 0 || leavesOrderUnchanged(drag.sources, drag.destination))
                return;
            // The action of the content as it is now, not as it was when the drag began.
            for (const RowInfo& r : rows)
                if (r.move && r.move->group == drag.group) {
                    (*r.move->action)(drag.sources, drag.destination);
                    break;
                }
            return;
        }
        // For a press without a drag, the click deferred in press is applied now.
        if (press_ && press_->deferred)
            click(press_->row, press_->modifiers);
        press_.reset();
    }

    void cancelled() {
        // Only a drag draws anything (the drop line), so only then is a redraw needed.
        const bool wasDragging = drag_.has_value();
        drag_.reset();
        press_.reset();
        if (wasDragging)
            redraw();
    }

    /// Where the drop line goes (window coordinates), while a drag is over a place.
    std::optional<std::pair<CGFloat, std::pair<CGFloat, CGFloat>>> dropLine() const {
        if (!drag_ || drag_->destination < 0)
            return std::nullopt;
        // The destination is an offset within the group, so it indexes the group's rows. Past the
        // last row the line goes at that row's bottom; otherwise it goes at the top of the row the
        // dragged rows would go before.
        const auto group = groupRows(drag_->group);
        if (group.empty())
            return std::nullopt;
        const bool atEnd = drag_->destination >= static_cast<int>(group.size());
        Element* row = rowElement(group[atEnd ? group.size() - 1 : index(drag_->destination)]);
        if (!row)
            return std::nullopt;
        const Rect f = row->frame();
        // The y of the line and the row's horizontal extent, which drawDropLine narrows by the
        // cell spacing.
        return std::pair{atEnd ? f.maxY() : f.minY(), std::pair{f.minX(), f.maxX()}};
    }

  private:
    // A left press on a row, held until release or cancel; deferred marks a click held back for a
    // possible drag.
    struct Press {
        int row = -1;
        Point start;
        ModifierFlags modifiers;
        bool deferred = false;
    };
    // group picks the ForEach, sources are offsets within it, and destination stays -1 until the
    // pointer has been placed.
    struct Drag {
        std::uint64_t group = 0;
        IndexSet sources;
        int destination = -1;
    };

    // Anchor and cursor both move to the row. The row's own value is removed from the base, so a
    // later range adds it back exactly once.
    void setAnchor(int row, std::vector<AnyHashable> base) {
        anchor_ = cursor_ = row;
        const AnyHashable& value = rows[index(row)].value;
        base.erase(std::remove(base.begin(), base.end(), value), base.end());
        anchorBase_ = std::move(base);
    }

    /// The rows of one ForEach with a move action, in order.
    std::vector<int> groupRows(std::uint64_t group) const {
        std::vector<int> result;
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            if (rows[index(r)].move && rows[index(r)].move->group == group)
                result.push_back(r);
        return result;
    }

    /// The pressed row, or every selected row of its ForEach when it is selected.
    IndexSet draggedOffsets(int pressed) const {
        // Callers reach this only after checking that the pressed row has a move target. An
        // unselected row drags alone even when other rows are selected; a selected row brings
        // every selected row of its own ForEach, never those of other groups.
        const MoveTarget& target = *rows[index(pressed)].move;
        if (!isSelected(pressed))
            return {target.offset};
        IndexSet offsets;
        for (int r : groupRows(target.group))
            if (isSelected(r))
                offsets.insert(rows[index(r)].move->offset);
        return offsets;
    }

    /// The offset in the ForEach before which the dragged rows would go: the number of its rows
    /// whose middle is above the pointer.
    int destinationAt(CGFloat y) const {
        // Rows without a live element are not counted. Example: three rows with middles at 10, 30
        // and 50 and the pointer at 35 give 2, so the rows would go before the third row.
        int destination = 0;
        for (int r : groupRows(drag_->group))
            if (Element* e = rowElement(r); e && e->frame().midY() < y)
                ++destination;
        return destination;
    }

    // True when the sources form one contiguous block and the destination lies inside it or just
    // after it, where removing and reinserting puts them back in place. An empty set has nothing
    // to move.
    static bool leavesOrderUnchanged(const IndexSet& sources, int destination) {
        if (sources.empty())
            return true;
        const int first = *sources.begin(), last = *sources.rbegin();
        const bool contiguous = last - first + 1 == static_cast<int>(sources.size());
        return contiguous && destination >= first && destination <= last + 1;
    }

    // Asks the host of the list's element to update again, if both still exist.
    void redraw() {
        if (auto list = listElement.lock(); list && list->host())
            list->host()->setNeedsUpdate();
    }

    // anchor_ is where Shift-click ranges start and cursor_ is where the arrow keys continue from;
    // -1 means none.
    int anchor_ = -1, cursor_ = -1;
    // The values selected before the current range, kept so that each Shift-click rebuilds base
    // plus range instead of growing the previous range.
    std::vector<AnyHashable> anchorBase_;
    std::optional<Press> press_;
    std::optional<Drag> drag_;
};

// Kept as element data on the list element, so the controller lives as long as the element across
// rebuilds. input and output cache the child environment: output is rebuilt only when the incoming
// environment differs, and valid is false until the first time.
struct ControllerSlot {
    std::shared_ptr<ListController> controller = std::make_shared<ListController>();
    EnvironmentValues input, output;
    bool valid = false;
};

// The default is a null pointer, so elements outside any list find no controller.
const EnvironmentKey<std::shared_ptr<ListController>> listControllerKey{"listController",
                                                                        std::shared_ptr<ListController>()};

/// The controller of the list that `element` is (or is inside of).
ListController* controllerOf(const Element& element) {
    // The list element itself holds the slot; anything inside it reaches the same controller
    // through the environment.
    if (const auto* slot = element.findData<ControllerSlot>())
        return slot->controller.get();
    return element.environment()[listControllerKey].get();
}

// ---- rows ---------------------------------------------------------------------------------------

class RowHandler final : public InputHandler {
  public:
    int row = 0;
    bool pointerDown(const PointerEvent& event, Element& element) override {
        // Captured at the press and held until release or cancel, so the rest of the gesture goes
        // to the same controller.
        controller_ = element.environment()[listControllerKey];
        // Returns false for buttons other than the left one and outside a list.
        if (!controller_ || event.button != PointerButton::left)
            return false;
        return controller_->press(row, event);
    }
    void pointerDragged(const PointerEvent& event, Element&) override {
        if (controller_)
            controller_->dragged(event.location);
    }
    void pointerUp(const PointerEvent&, Element&) override {
        // exchange clears the held controller, so a second release, or a cancel after a release,
        // does nothing.
        if (auto c = std::exchange(controller_, nullptr))
            c->released();
    }
    void pointerCancelled() override {
        if (auto c = std::exchange(controller_, nullptr))
            c->cancelled();
    }

  private:
    std::shared_ptr<ListController> controller_;
};

/// One row: its cell (content, insets, background), the selection highlight behind it and the
/// separator below it.
class RowNode final : public ModifierNode {
  public:
    RowNode(View cell, int row, bool separatorBelow, AnyHashable value)
        : ModifierNode(std::move(cell)), row_(row), separatorBelow_(separatorBelow),
          value_(std::move(value)) {}

    bool isLayoutTransparent() const override { return false; }
    std::string debugName() const override { return "ListRow"; }
    const AnyHashable& value() const { return value_; }

    void build(Element& element) const override {
        if (ListController* c = controllerOf(element)) {
            // Grows the vector when it is shorter than this row's index requires, before storing
            // the element.
            if (c->rowElements.size() <= static_cast<std::size_t>(row_))
                c->rowElements.resize(static_cast<std::size_t>(row_) + 1);
            c->rowElements[static_cast<std::size_t>(row_)] = element.weak_from_this();
        }
        ModifierNode::build(element);
    }
    // The whole frame takes hits, insets included, so a press anywhere in the row reaches
    // RowHandler.
    bool hitTestSelf(const Element& element, Point p) const override { return element.frame().contains(p); }
    std::shared_ptr<InputHandler> makeHandler() const override { return std::make_shared<RowHandler>(); }
    // The row index is pushed into the handler on each update, so a row that has moved reports its
    // new index.
    void updateHandler(InputHandler& handler) const override { static_cast<RowHandler&>(handler).row = row_; }

    void draw(const Element& element, DrawContext& dc) const override {
        const Rect frame = element.presentedFrame();
        const ListController* c = controllerOf(element);
        // Drawn when there is no backing, or when the backing asks for it. The highlight is the
        // row frame narrowed by 5 points on each side (half the cell spacing), rounded with radius
        // 5, filled in the tint colour, and drawn under the row's content.
        if (c && c->isSelected(row_) && (!c->backing || c->backing->drawsSelectionHighlight())) {
            const Rect highlight = frame.insetBy(listCellHorizontalSpacing / 2, 0);
            dc.add(dl::FillPath{Path::roundedRect(highlight, 5), tintColor(element.environment())});
        }
        element.drawChildren(dc);
        if (separatorBelow_) {
            const RGBA color = element.environment()[env::colorScheme] == ColorScheme::dark
                                   ? RGBA{1, 1, 1, 0.1}
                                   : RGBA{0, 0, 0, 0.1};
            // One point tall, centred on the row's bottom edge and inset by the cell spacing on
            // both sides. A frame narrower than 20 points gives width 0 rather than a negative
            // width.
            const Rect line{frame.minX() + listCellHorizontalSpacing, frame.maxY() - 0.5,
                            std::max<CGFloat>(0, frame.width() - 2 * listCellHorizontalSpacing), 1};
            dc.add(dl::FillPath{Path::rect(line), color});
        }
    }

  private:
    int row_;
    bool separatorBelow_;
    AnyHashable value_;
};

// ---- the list -------------------------------------------------------------------------------

class ListHandler final : public InputHandler {
  public:
    // Accepting focus lets the list receive the arrow keys and Command-A handled below.
    bool acceptsFocus() const override { return true; }
    bool pointerDown(const PointerEvent& event, Element& element) override {
        ListController* c = controllerOf(element);
        if (!c || event.button != PointerButton::left || !c->allowsSelection())
            return false;
        // A left press in the list's own handler clears the selection.
        c->clickOutsideRows();
        return true;
    }
    bool keyEvent(const KeyEvent& event, Element& element) override {
        ListController* c = controllerOf(element);
        if (!c || event.kind != KeyEvent::Kind::down || !c->allowsSelection())
            return false;
        const bool shift = event.modifiers.contains(ModifierFlags::shift());
        // Command-A is checked before the arrow keys; Shift with an arrow key extends the
        // selection.
        if (event.modifiers.contains(ModifierFlags::command()) && commandLetter(event) == 'a') {
            c->selectAll();
            return true;
        }
        switch (event.keyCode) {
        case keycode::upArrow:
            return c->step(-1, shift);
        case keycode::downArrow:
            return c->step(1, shift);
        default:
            return false;
        }
    }
};

class TableNode final : public ModifierNode {
  public:
    TableNode(View rows, std::optional<ListSelection> selection, std::vector<RowInfo> infos)
        : ModifierNode(std::move(rows)), selection_(std::move(selection)), rows_(std::move(infos)) {}

    bool isLayoutTransparent() const override { return false; }
    std::string debugName() const override { return "List"; }

    // Each build replaces selection and row infos with those of the latest content, and resizes
    // rowElements to the row count, dropping entries past the end.
    void build(Element& element) const override {
        auto& slot = element.data<ControllerSlot>();
        ListController& c = *slot.controller;
        c.selection = selection_;
        c.rows = rows_;
        c.rowElements.resize(rows_.size());
        c.listElement = element.weak_from_this();
        // The backing is made once and then reused. With no maker installed the list has none and
        // draws its own highlight.
        if (!c.backing && backingMaker())
            c.backing = backingMaker()(element);
        ModifierNode::build(element);
    }
    EnvironmentValues childEnvironment(Element& element,
                                       const EnvironmentValues& environment) const override {
        auto& slot = element.data<ControllerSlot>();
        // Returning the same cached output while the input is unchanged keeps the children's
        // environment the same across updates.
        if (!slot.valid || !slot.input.isIdentical(environment)) {
            slot.input = environment;
            slot.output = environment.with(listControllerKey, slot.controller);
            slot.valid = true;
        }
        return slot.output;
    }
    void unmount(Element& element) const override {
        if (auto* slot = element.findData<ControllerSlot>()) {
            // The backing is released with the element, and any press or drag in progress is
            // dropped.
            slot->controller->backing.reset();
            slot->controller->cancelled();
        }
    }

    void place(Element& element, Rect bounds) const override {
        // Lays out the rows first, then reports the new frame and settings to the backing, if
        // there is one.
        ModifierNode::place(element, bounds);
        auto* slot = element.findData<ControllerSlot>();
        if (!slot || !slot->controller->backing)
            return;
        ListBackingState state;
        state.frame = bounds;
        state.numberOfRows = static_cast<int>(rows_.size());
        state.allowsSelection = selection_.has_value();
        state.allowsMultipleSelection = selection_ && selection_->allowsMultiple;
        state.style = element.environment()[env::listStyle];
        slot->controller->backing->update(element, state);
    }

    bool hitTestSelf(const Element& element, Point p) const override { return element.frame().contains(p); }
    std::shared_ptr<InputHandler> makeHandler() const override { return std::make_shared<ListHandler>(); }

    void draw(const Element& element, DrawContext& dc) const override {
        const Rect frame = element.presentedFrame();
        const EnvironmentValues& env = element.environment();
        // Only hidden turns the background off; automatic and visible both fill the frame, dark
        // grey in dark mode and white otherwise.
        if (env[env::scrollContentBackground] != Visibility::hidden) {
            const RGBA background =
                env[env::colorScheme] == ColorScheme::dark ? RGBA{0.12, 0.12, 0.12, 1} : RGBA{1, 1, 1, 1};
            dc.add(dl::FillPath{Path::rect(frame), background});
        }
        element.drawChildren(dc);
        const auto* slot = element.findData<ControllerSlot>();
        if (!slot)
            return;
        // Drawn after the rows, so the drop line lies on top of them.
        if (auto line = slot->controller->dropLine())
            drawDropLine(*line, frame, tintColor(env), dc);
    }

  private:
    static void drawDropLine(const std::pair<CGFloat, std::pair<CGFloat, CGFloat>>& line, Rect frame,
                             RGBA color, DrawContext& dc) {
        const CGFloat y = line.first;
        // Both ends move in by the cell spacing. Example: for a row spanning x 0 to 300, a 6-point
        // circle spans 10 to 16, then a 2-point bar runs from 16 to 290, centred on y. The clip
        // keeps both inside the list's frame.
        const CGFloat x0 = line.second.first + listCellHorizontalSpacing;
        const CGFloat x1 = line.second.second - listCellHorizontalSpacing;
        dc.add(dl::PushClip{Path::rect(frame)});
        dc.add(dl::FillPath{Path::rect(Rect{x0 + 6, y - 1, std::max<CGFloat>(0, x1 - x0 - 6), 2}), color});
        dc.add(dl::StrokePath{Path::ellipse(Rect{x0, y - 3, 6, 6}), color, StrokeStyle{.lineWidth = 2}});
        dc.add(dl::Pop{});
    }

    std::optional<ListSelection> selection_;
    std::vector<RowInfo> rows_;
};

/// A list node that marks the children of its content as rows of one movable ForEach.
class MoveNode final : public ListNode {
  public:
    MoveNode(View content, std::shared_ptr<const MoveAction> action)
        : content_(std::move(content)), action_(std::move(action)) {}
    void flatten(const ViewNodeRef&, ChildListBuilder& out) const override {
        // Only the children added by this content get the trait, even if the builder already holds
        // others.
        const std::size_t first = out.size();
        out.addView(content_);
        if (out.size() == first)
            return;
        // The first child's structural key names the group for every row of this ForEach, so
        // released can match rows of the current content against a drag begun earlier.
        const std::uint64_t group = out.childAt(first).key.structural;
        for (std::size_t i = first; i < out.size(); ++i)
            out.childAt(i).traits.set(moveTrait, std::optional<MoveTarget>(MoveTarget{
                                                     action_, group, static_cast<int>(i - first)}));
    }
    std::string debugName() const override { return "onMove"; }

  private:
    View content_;
    std::shared_ptr<const MoveAction> action_;
};

bool hidesSeparator(Visibility v) {
    return v == Visibility::hidden;
}

// Each flattened child yields a RowInfo for the controller and a RowNode cell, and both use the
// same index i as the row number.
View makeList(std::optional<ListSelection> selection, const View& content) {
    std::vector<FlatChild> children = flattenChildren(content);
    std::vector<RowInfo> infos;
    struct Row {
        AnyHashable id;
        View view;
    };
    std::vector<Row> rows;
    infos.reserve(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        FlatChild& child = children[i];
        child.resolve();
        const TraitValues& traits = child.traits;
        RowInfo info;
        // A tag wins over the ForEach id; a child with neither has an empty value and is not
        // selectable.
        info.value = traits.tag() ? *traits.tag() : child.key.explicitId;
        info.selectable = !traits[selectionDisabledTrait] && info.value.hasValue();
        info.move = traits[moveTrait];
        infos.push_back(info);

        const bool isLast = i + 1 == children.size();
        // A separator goes below a row unless it is the last row, this row hides its bottom
        // separator, or the next row hides its top one.
        const bool separatorBelow = !isLast && !hidesSeparator(traits[rowSeparatorTrait].bottom) &&
                                    !hidesSeparator(children[i + 1].traits[rowSeparatorTrait].top);
        const EdgeInsets insets = traits[rowInsetsTrait].value_or(defaultListRowInsets);
        // The row's insets sit inside the 10-point cell spacing. The frame stretches the cell to
        // the list's width with the content at its leading edge, so the background spans the full
        // row.
        View cell = child.view.padding(insets)
                        .padding(EdgeSet::horizontal(), listCellHorizontalSpacing)
                        .frame(FrameOptions{.maxWidth = infinity, .alignment = Alignment::leading()});
        if (auto background = traits[rowBackgroundTrait])
            cell = cell.background(*background);
        // Keyed by structural key and explicit id, so a row keeps its identity when its index
        // changes.
        rows.push_back({RowIdentity{child.key.structural, child.key.explicitId},
                        View::make<RowNode>(cell, static_cast<int>(i), separatorBelow, info.value)});
    }
    View stack = VStack(
        {.alignment = HorizontalAlignment::leading, .spacing = 0},
        ForEach(
            std::move(rows), [](const Row& row) { return row.id; }, [](const Row& row) { return row.view; }));
    View scroller = ScrollView({.axes = ScrollAxes::verticalOnly()}, stack);
    // The TableNode wraps the scroller and receives the infos in the same order as the rows.
    return View::make<TableNode>(std::move(scroller), std::move(selection), std::move(infos));
}

} // namespace

View List(View content) {
    return makeList(std::nullopt, content);
}
View List(ListSelection selection, View content) {
    return makeList(std::move(selection), content);
}

View listRowInsets(const View& row, std::optional<EdgeInsets> insets) {
    return row.trait(rowInsetsTrait, insets);
}
View listRowBackground(const View& row, const View& background) {
    return row.trait(rowBackgroundTrait, std::optional<View>(background));
}
View listRowSeparator(const View& row, Visibility visibility, EdgeSet edges) {
    SeparatorVisibility v;
    // Edges that are not named keep automatic, so hiding only the top leaves the bottom separator
    // at its default.
    if (edges.contains(Edge::top))
        v.top = visibility;
    if (edges.contains(Edge::bottom))
        v.bottom = visibility;
    return row.trait(rowSeparatorTrait, v);
}
View selectionDisabled(const View& row, bool disabled) {
    return row.trait(selectionDisabledTrait, disabled);
}
View onMove(const View& forEach, std::function<void(const IndexSet& fromOffsets, int toOffset)> action) {
    return View::make<MoveNode>(forEach, std::make_shared<const MoveAction>(std::move(action)));
}

View listStyle(const View& content, ListStyle style) {
    return content.environment(env::listStyle, style);
}
View scrollContentBackground(const View& content, Visibility visibility) {
    return content.environment(env::scrollContentBackground, visibility);
}

void setListBackingMaker(ListBackingMaker maker) {
    // Only backings made after this call use the new maker; a list that already has a backing
    // keeps it.
    backingMaker() = std::move(maker);
}

ListBacking* listBackingOf(const Element& element) {
    if (!isListElement(element))
        return nullptr;
    const auto* slot = element.findData<ControllerSlot>();
    // Null when the list has no backing, as when no maker was installed at its build.
    return slot ? slot->controller->backing.get() : nullptr;
}

bool isListElement(const Element& element) {
    return dynamic_cast<const TableNode*>(&element.node()) != nullptr;
}

std::vector<Element*> listRows(const Element& list) {
    std::vector<Element*> rows;
    const auto* slot = isListElement(list) ? list.findData<ControllerSlot>() : nullptr;
    if (!slot)
        return rows;
    // Rows whose elements are gone or not yet built are skipped, so the result can be shorter than
    // the row count.
    for (std::size_t i = 0; i < slot->controller->rows.size(); ++i)
        if (Element* e = slot->controller->rowElement(static_cast<int>(i)))
            rows.push_back(e);
    return rows;
}

AnyHashable listRowValue(const Element& row) {
    const auto* node = dynamic_cast<const RowNode*>(&row.node());
    // An empty value for elements that are not rows.
    return node ? node->value() : AnyHashable();
}

CGFloat listScrollOffset(Element& list) {
    if (!isListElement(list) || !list.child())
        return 0;
    // The vertical offset from the scroll state of the list's child, or 0 when that child has no
    // scroll state.
    const ScrollState* state = scrollStateOf(*list.child());
    return state ? state->offset.y : 0;
}

} // namespace ui
