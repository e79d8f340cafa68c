/*
 * Makes, keeps and places the platform views behind backed declarative elements. A table maps
 * class names to a factory and optional property and change-count readers; `backingRecord` keeps
 * one record per element in its element data and remakes it only when the named class changes,
 * while `makeRecord` links the engine's `PlatformBackingLink` to the record's object.
 * `collectHostedPlatformViews` walks the element tree into a nested `HostedPlatformView` tree,
 * with special shapes for scroll views, lists and list rows. `placeHostedPlatformViews` then
 * installs that tree below the hosting view, keeping subviews added by hand behind it, and
 * `takePlatformBackingChanges` compares change counts with the last ones seen.
 */
#include "platform/appkit/views/PlatformBacking.h"

#include "platform/appkit/application/Object.h"
#include "platform/appkit/views/Controls.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/views/PlatformViewRepresentable.h"
#include "platform/appkit/views/ScrollView.h"
#include "platform/appkit/views/TableView.h"
#include "platform/foundation/Log.h"
#include "platform/views/controls/List.h"
#include "platform/views/core/PlatformBacking.h"

#include <algorithm>
#include <map>
#include <set>

namespace appkit {

namespace {

// Only the address of this variable is used, as the key of the mark on backing views; its value is
// never read.
const char backingViewKey = 0;

// The mark lets `placeChildren` tell views made for elements from subviews added by hand;
// `isPlatformBackingView` reads it.
void markAsBacking(PlatformView& view) {
    setAssociatedObject(view, &backingViewKey, true);
}

// A class with a factory only: with `property` and `changeCount` empty, the engine's link reads
// nothing and `takePlatformBackingChanges` skips its records.
template <class T> PlatformBackingClass plain() {
    return {.make = [] { return std::make_shared<T>(); }};
}

PlatformBackingClass tableViewClass() {
    PlatformBackingClass type = plain<TableView>();
    // Enum values come back as their integer values and booleans as 1 or 0; any other name gives
    // nullopt.
    type.property = [](const PlatformView& view, std::string_view name) -> std::optional<long long> {
        const auto& table = static_cast<const TableView&>(view);
        if (name == "selectionHighlightStyle")
            return static_cast<long long>(table.selectionHighlightStyle());
        if (name == "style")
            return static_cast<long long>(table.style());
        if (name == "usesAlternatingRowBackgroundColors")
            return table.usesAlternatingRowBackgroundColors() ? 1 : 0;
        return std::nullopt;
    };
    // Lets the hosting view notice that the table was changed from outside.
    type.changeCount = [](const PlatformView& view) {
        return static_cast<const TableView&>(view).changeCount();
    };
    return type;
}

PlatformBackingClass scrollViewClass() {
    PlatformBackingClass type = plain<ScrollView>();
    type.property = [](const PlatformView& view, std::string_view name) -> std::optional<long long> {
        const auto& scroll = static_cast<const ScrollView&>(view);
        if (name == "drawsBackground")
            return scroll.drawsBackground() ? 1 : 0;
        return std::nullopt;
    };
    return type;
}

// Built once, on the first call; `std::less<>` lets `platformBackingClass` look up a string_view
// without making a string.
const std::map<std::string, PlatformBackingClass, std::less<>>& classes() {
    static const std::map<std::string, PlatformBackingClass, std::less<>> table{
        {"NSView", plain<PlatformView>()},
        {"NSScrollView", scrollViewClass()},
        {"NSTableView", tableViewClass()},
        {"NSTableCellView", plain<TableCellView>()},
        {"NSButton", plain<Button>()},
        {"NSSwitch", plain<Switch>()},
        {"NSProgressIndicator", plain<ProgressIndicator>()},
        {"NSSlider", plain<Slider>()},
        {"NSStepper", plain<Stepper>()},
        {"NSTextField", plain<TextField>()},
        {"NSTextView", plain<TextView>()},
        {"NSColorWell", plain<ColorWell>()},
        {"NSDatePicker", plain<DatePicker>()},
        {"NSPopUpButton", plain<PopUpButton>()},
        {"NSSegmentedControl", plain<SegmentedControl>()},
        {"NSSplitView", plain<SplitView>()},
        {"NSTabView", plain<TabView>()},
    };
    return table;
}

void reportUnknownClass(std::string_view name) {
    // `insert(...).second` is true only the first time a name is seen, so each unknown name is
    // logged once per process.
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(std::string(name)).second)
        foundation::NSLog("No platform class \"" + std::string(name) + "\" to back a view with");
}

// Makes the record of a backed element, with its object and the link the engine reads it by.
std::shared_ptr<PlatformBackingRecord> makeRecord(ui::Element& element, std::string_view name) {
    auto record = std::make_shared<PlatformBackingRecord>();
    record->className = std::string(name);
    record->type = platformBackingClass(name);
    // An unknown class still gets a record with its name but no view; `backingRecord` then returns
    // null for it on every update without making or logging anything again, as long as the name
    // stays the same.
    if (!record->type) {
        reportUnknownClass(name);
        return record;
    }
    record->view = record->type->make();
    markAsBacking(*record->view);
    // Starting from the object's current count means its first `takePlatformBackingChanges`
    // reports no change.
    if (record->type->changeCount)
        record->seenChanges = record->type->changeCount(*record->view);
    // The link holds the record weakly: once the record is dropped, reading a property gives
    // nullopt rather than keeping the old object alive.
    std::weak_ptr<PlatformBackingRecord> weak = record;
    element.data<ui::PlatformBackingLink>().property =
        [weak](std::string_view property) -> std::optional<long long> {
        auto alive = weak.lock();
        if (!alive || !alive->view || !alive->type->property)
            return std::nullopt;
        return alive->type->property(*alive->view, property);
    };
    return record;
}

// The record of a backed element, made (or remade for another class) as needed; null when
// the element names no class, or one this file does not know.
std::shared_ptr<PlatformBackingRecord> backingRecord(ui::Element& element) {
    const std::string_view name = element.node().platformBackingClass();
    // `findData` does not make a slot. An element that once named a class but names none now still
    // has one, so it goes on below and drops the old object.
    if (name.empty() && !element.findData<std::shared_ptr<PlatformBackingRecord>>())
        return nullptr; // never backed: most elements, which get no slot for it
    auto& slot = element.data<std::shared_ptr<PlatformBackingRecord>>();
    // An attached record is kept whatever the node names, and a record of the same class is
    // reused; either way null comes back when that record has no view.
    if (slot && (slot->attached || slot->className == name))
        return slot->view ? slot : nullptr;
    // The class changed: the old object leaves the tree, and the link is cleared so the engine no
    // longer reads it.
    if (slot && slot->view)
        slot->view->removeFromSuperview();
    slot.reset();
    element.data<ui::PlatformBackingLink>().property = nullptr;
    if (name.empty())
        return nullptr;
    slot = makeRecord(element, name);
    return slot->view ? slot : nullptr;
}

// The table view behind a list: the list tells it its rows and style, and asks it whether to
// draw the selection highlight.
class TableViewListBacking final : public ui::ListBacking {
  public:
    explicit TableViewListBacking(std::shared_ptr<TableView> table) : table_(std::move(table)) {}

    void update(ui::Element&, const ui::ListBackingState& state) override {
        // The table is owned by the list element's record; once it is gone, updates do nothing.
        auto table = table_.lock();
        if (!table)
            return;
        table->setNumberOfRows(state.numberOfRows);
        table->setAllowsMultipleSelection(state.allowsMultipleSelection);
        // Only real changes: a change makes the hosting view update the list again.
        const TableViewStyle style = tableStyle(state.style);
        // For example, a list that stays `sidebar` maps to `sourceList` every time, and no
        // `setStyle` call is made after the first.
        if (table->style() != style)
            table->setStyle(style);
    }
    bool drawsSelectionHighlight() const override {
        // With no table left, the list is told to draw the highlight; otherwise it draws it only
        // when the table's highlight style is not none.
        auto table = table_.lock();
        return !table || table->selectionHighlightStyle() != TableViewSelectionHighlightStyle::none;
    }

  private:
    // `automatic`, and any value not listed, map to the table's automatic style.
    static TableViewStyle tableStyle(ui::ListStyle style) {
        switch (style) {
        case ui::ListStyle::plain:
            return TableViewStyle::plain;
        case ui::ListStyle::inset:
            return TableViewStyle::inset;
        case ui::ListStyle::sidebar:
            return TableViewStyle::sourceList;
        case ui::ListStyle::bordered:
            return TableViewStyle::fullWidth;
        case ui::ListStyle::automatic:
            break;
        }
        return TableViewStyle::automatic;
    }

    std::weak_ptr<TableView> table_;
};

// The view a scroll view shows its content in: flipped like the engine's coordinates, so that
// the content's top stays at the top.
class DocumentView final : public PlatformView {
  public:
    bool isFlipped() const override { return true; }
};

// The table cell view around one row of a list, kept with the row's element.
struct TableCellSlot {
    std::shared_ptr<TableCellView> cell;
};

std::shared_ptr<TableCellView> tableCellFor(ui::Element& row) {
    // The cell is made the first time a row is collected and kept in the row's element data, so
    // each row element keeps the same cell across updates; the mark lets placement remove it when
    // the row goes.
    auto& slot = row.data<TableCellSlot>();
    if (!slot.cell) {
        slot.cell = std::make_shared<TableCellView>();
        markAsBacking(*slot.cell);
    }
    return slot.cell;
}

// A plain document view for a scroll view that has none of the kind wanted.
std::shared_ptr<PlatformView> plainDocument(ScrollView& scroll) {
    // An existing document view is reused only if it is one made here; otherwise a new one is
    // returned and `placeNode` installs it as the document view.
    auto document = scroll.documentView();
    if (document && dynamic_cast<DocumentView*>(document.get()))
        return document;
    auto made = std::make_shared<DocumentView>();
    markAsBacking(*made);
    return made;
}

// `all` gathers the backings and structure views of the whole walk, while the nested views are
// built through the `out` vectors passed down.
struct Collector {
    HostedPlatformViews& all;

    // The views of `element`'s subtree go into `out`; `rows` are the rows of the list whose
    // table holds `out`, if any.
    void collect(ui::Element& element, std::vector<HostedPlatformView>& out,
                 const std::vector<ui::Element*>& rows) {
        // A hosted representable goes in with no container, so placement leaves its own subviews
        // alone; the element is then still checked as a row and for a backing.
        if (auto represented = representedView(element))
            out.push_back({.view = std::move(represented), .frame = element.frame()});
        // A row of the list being collected is wrapped in its table cell, and its content is
        // collected with no rows, so elements inside a row are never taken for rows; the row
        // itself is not checked for a backing.
        if (std::find(rows.begin(), rows.end(), &element) != rows.end()) {
            auto cell = tableCellFor(element);
            all.structure.push_back(cell);
            HostedPlatformView node{.view = cell, .frame = element.frame(), .container = cell};
            collectChildren(element, node.children, {});
            out.push_back(std::move(node));
            return;
        }
        auto record = backingRecord(element);
        // An unbacked element adds no view: its children join the same `out`, nesting in the
        // nearest backed ancestor, and `rows` passes through so rows below wrappers are still
        // found.
        if (!record) {
            collectChildren(element, out, rows);
            return;
        }
        all.backings.push_back(record);
        all.structure.push_back(record->view);
        // When the list has no backed scroll view of its own, its table falls through and is
        // placed like any other backed view.
        if (ui::isListElement(element))
            if (collectList(element, record->view, out))
                return;
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(record->view)) {
            collectScroll(element, *scroll, plainDocument(*scroll), out, {});
            return;
        }
        HostedPlatformView node{.view = record->view, .frame = element.frame(), .container = record->view};
        collectChildren(element, node.children, {});
        out.push_back(std::move(node));
    }

    void collectChildren(ui::Element& element, std::vector<HostedPlatformView>& out,
                         const std::vector<ui::Element*>& rows) {
        for (const auto& child : element.children())
            collect(*child, out, rows);
    }

    // A scroll view holding the views of its content in `document`.
    void collectScroll(ui::Element& element, ScrollView& scroll, std::shared_ptr<PlatformView> document,
                       std::vector<HostedPlatformView>& out, const std::vector<ui::Element*>& rows) {
        HostedPlatformView node{.view = scroll.sharedView(), .frame = element.frame(), .container = document};
        // The first child's frame is the content's. With no children the element's own frame is
        // used, which places the clip at offset zero.
        node.documentFrame =
            element.children().empty() ? element.frame() : element.children().front()->frame();
        // The document and clip views are the engine's to draw, so they join `structure` and their
        // display marks get cleared.
        all.structure.push_back(document);
        all.structure.push_back(scroll.contentView());
        collectChildren(element, node.children, rows);
        out.push_back(std::move(node));
    }

    // A list: its scroll view, with the table as its document view and the rows in cells in
    // the table. False when the list has no backed scroll view of its own to hold the table.
    bool collectList(ui::Element& list, const std::shared_ptr<PlatformView>& table,
                     std::vector<HostedPlatformView>& out) {
        // The scroll view has to be the list's first child and backed by a `ScrollView`; otherwise
        // the caller places the table itself.
        if (list.children().empty())
            return false;
        ui::Element& scroller = *list.children().front();
        auto record = backingRecord(scroller);
        auto scroll = record ? std::dynamic_pointer_cast<ScrollView>(record->view) : nullptr;
        if (!scroll)
            return false;
        all.backings.push_back(record);
        all.structure.push_back(scroll);
        // Passing the list's rows lets the row elements below the scroller get their cells inside
        // the table.
        collectScroll(scroller, *scroll, table, out, ui::listRows(list));
        return true;
    }
};

// Whether the subviews of `container` changed.
bool placeChildren(PlatformView& hosting, PlatformView& container,
                   const std::vector<HostedPlatformView>& nodes, const std::set<const PlatformView*>& inTree);

bool placeNode(PlatformView& hosting, PlatformView& superview, const HostedPlatformView& node,
               const std::set<const PlatformView*>& inTree) {
    // Frames arrive in the hosting view's coordinates and are converted into the superview's;
    // `setFrame` runs only on a real change.
    const Rect frame = superview.convertRectFromView(node.frame, &hosting);
    if (node.view->frame() != frame)
        node.view->setFrame(frame);
    // A representable has no container: its subviews are its own and are not touched.
    if (!node.container)
        return false;
    bool changed = false;
    if (node.documentFrame) {
        auto& scroll = static_cast<ScrollView&>(*node.view);
        if (scroll.documentView() != node.container) {
            scroll.setDocumentView(node.container);
            changed = true;
        }
        // The engine scrolls the content: the clip view shows the same part of the document.
        auto clip = scroll.contentView();
        // The offset is how far the scroll view's top-left lies past the content's, never below
        // zero. For example, a frame with minY 100 over content with minY 40 scrolls the clip to y
        // 60; content starting below the frame gives 0.
        const Point offset{std::max<CGFloat>(0, node.frame.minX() - node.documentFrame->minX()),
                           std::max<CGFloat>(0, node.frame.minY() - node.documentFrame->minY())};
        if (clip->bounds().origin != offset)
            clip->scrollToPoint(offset);
        // Converted after the scroll above, because the conversion goes through the clip's bounds
        // origin.
        const Rect documentFrame = clip->convertRectFromView(*node.documentFrame, &hosting);
        if (node.container->frame() != documentFrame)
            node.container->setFrame(documentFrame);
    }
    // `placeChildren` comes first in the `||`, so children are placed even when the document view
    // already changed.
    return placeChildren(hosting, *node.container, node.children, inTree) || changed;
}

bool placeChildren(PlatformView& hosting, PlatformView& container,
                   const std::vector<HostedPlatformView>& nodes,
                   const std::set<const PlatformView*>& inTree) {
    // Subviews added by hand stay behind the tree's own; views made for elements that went
    // away go with them.
    std::vector<std::shared_ptr<PlatformView>> wanted;
    // Current subviews that are neither in the tree nor marked as backing are the ones added by
    // hand; they go first, behind the tree's views. Marked views not in the tree are left out,
    // which removes them.
    for (const auto& child : container.subviews())
        if (!inTree.contains(child.get()) && !isPlatformBackingView(*child))
            wanted.push_back(child);
    for (const auto& node : nodes)
        wanted.push_back(node.view);
    bool changed = false;
    // The subview list is replaced only when it differs, so an unchanged tree moves nothing.
    if (wanted != container.subviews()) {
        container.setSubviews(wanted);
        changed = true;
    }
    for (const auto& node : nodes)
        changed = placeNode(hosting, container, node, inTree) || changed;
    return changed;
}

// Takes in views at every depth, so a view that moved from one container to another is not kept in
// the old container as if it had been added by hand.
void gather(const std::vector<HostedPlatformView>& nodes, std::set<const PlatformView*>& out) {
    for (const auto& node : nodes) {
        out.insert(node.view.get());
        gather(node.children, out);
    }
}

} // namespace

const PlatformBackingClass* platformBackingClass(std::string_view name) {
    auto found = classes().find(name);
    return found == classes().end() ? nullptr : &found->second;
}

HostedPlatformViews collectHostedPlatformViews(ui::Element& root) {
    HostedPlatformViews out;
    Collector{out}.collect(root, out.views, {});
    return out;
}

bool placeHostedPlatformViews(PlatformView& hosting, const HostedPlatformViews& hosted) {
    std::set<const PlatformView*> inTree;
    gather(hosted.views, inTree);
    const bool changed = placeChildren(hosting, hosting, hosted.views, inTree);
    // Placement marks these views for display through `setFrame` and `setSubviews`; since the
    // engine draws them, the marks are cleared afterwards.
    for (const auto& view : hosted.structure)
        view->setNeedsDisplay(false);
    return changed;
}

std::shared_ptr<PlatformView> attachPlatformBacking(ui::Element& element, std::string_view className) {
    auto& slot = element.data<std::shared_ptr<PlatformBackingRecord>>();
    // Only an attached record of the same class is reused; anything else, including a record the
    // node named, is replaced.
    if (slot && slot->attached && slot->className == className)
        return slot->view;
    if (slot && slot->view)
        slot->view->removeFromSuperview();
    // For an unknown class the record has no view, so null is returned while the slot still holds
    // the attached record.
    slot = makeRecord(element, className);
    slot->attached = true;
    // The hosting view puts it in its tree when the update ends.
    if (HostingView* hosting = HostingView::forHost(element.host()))
        hosting->setNeedsLayout(true);
    return slot->view;
}

void installPlatformBackingHooks() {
    ui::setListBackingMaker([](ui::Element& list) -> std::shared_ptr<ui::ListBacking> {
        // The list gets no backing when the attached object is not a `TableView`.
        auto table = std::dynamic_pointer_cast<TableView>(attachPlatformBacking(list, "NSTableView"));
        return table ? std::make_shared<TableViewListBacking>(std::move(table)) : nullptr;
    });
}

bool isPlatformBackingView(const PlatformView& view) {
    const bool* marked = associatedValue<bool>(view, &backingViewKey);
    // Views that have no mark, such as ones added by hand or representables, give false.
    return marked && *marked;
}

bool takePlatformBackingChanges(const std::vector<std::shared_ptr<PlatformBackingRecord>>& backings) {
    bool changed = false;
    for (const auto& record : backings) {
        // Records without a view, or whose class counts no changes, are skipped.
        if (!record->view || !record->type->changeCount)
            continue;
        const unsigned now = record->type->changeCount(*record->view);
        // Any difference counts, not only growth. Each changed record's count is stored without
        // stopping early, so the same change is never reported twice.
        if (now != record->seenChanges) {
            record->seenChanges = now;
            changed = true;
        }
    }
    return changed;
}

} // namespace appkit
