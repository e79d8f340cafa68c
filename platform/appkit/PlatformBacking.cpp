/*
 * Backs engine elements with platform views. A node that names a class such as NSTableView gets a
 * record, kept in the element's data, that holds a view made from the class table and feeds a
 * property link the engine reads through. collectHostedPlatformViews walks the element tree to
 * gather those views and the represented ones, keeping frames in step. attachPlatformBacking
 * forces a class on an element whatever its node names, which the list hook uses to put a table
 * view behind each list, and takePlatformBackingChanges reports whether any backing view's change
 * counter moved since the last poll.
 */
#include "platform/appkit/PlatformBacking.h"

#include "platform/appkit/Controls.h"
#include "platform/appkit/HostingView.h"
#include "platform/appkit/Object.h"
#include "platform/appkit/PlatformViewRepresentable.h"
#include "platform/appkit/ScrollView.h"
#include "platform/appkit/TableView.h"
#include "platform/foundation/Log.h"
#include "platform/views/controls/List.h"
#include "platform/views/core/PlatformBacking.h"

#include <map>
#include <set>

namespace appkit {

namespace {

// Only its address matters: it is the key that marks backing views, read back by
// isPlatformBackingView.
const char backingViewKey = 0;

// A class with only a factory; the property reader and change counter stay empty.
template <class T> PlatformBackingClass plain() {
    return {.make = [] { return std::make_shared<T>(); }};
}

PlatformBackingClass tableViewClass() {
    PlatformBackingClass type = plain<TableView>();
    // Answers by property name: enum values as their numbers, booleans as 1 or 0, and nothing for
    // any other name.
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
    // Lets takePlatformBackingChanges notice changes made to the table.
    type.changeCount = [](const PlatformView& view) {
        return static_cast<const TableView&>(view).changeCount();
    };
    return type;
}

PlatformBackingClass scrollViewClass() {
    PlatformBackingClass type = plain<ScrollView>();
    // A scroll view exposes only drawsBackground.
    type.property = [](const PlatformView& view, std::string_view name) -> std::optional<long long> {
        const auto& scroll = static_cast<const ScrollView&>(view);
        if (name == "drawsBackground")
            return scroll.drawsBackground() ? 1 : 0;
        return std::nullopt;
    };
    return type;
}

const std::map<std::string, PlatformBackingClass, std::less<>>& classes() {
    // std::less<> lets find take a string_view without building a string; the table is built once.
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
    // Each unknown name is logged only once per process.
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(std::string(name)).second)
        foundation::NSLog("No platform class \"" + std::string(name) + "\" to back a view with");
}

// Makes the record of a backed element, with its object and the link the engine reads it by.
std::shared_ptr<PlatformBackingRecord> makeRecord(ui::Element& element, std::string_view name) {
    auto record = std::make_shared<PlatformBackingRecord>();
    record->className = std::string(name);
    record->type = platformBackingClass(name);
    // An unknown class still yields a record with its name and no view, so backingRecord keeps it
    // and does not retry or log again each pass.
    if (!record->type) {
        reportUnknownClass(name);
        return record;
    }
    record->view = record->type->make();
    setAssociatedObject(*record->view, &backingViewKey, true);
    if (record->type->changeCount)
        record->seenChanges = record->type->changeCount(*record->view);
    // The reader does not keep the record alive; once the record is dropped every read answers
    // nothing.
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
    auto& slot = element.data<std::shared_ptr<PlatformBackingRecord>>();
    // An attached record is kept whatever the node now names; any other is kept while the name
    // matches.
    if (slot && (slot->attached || slot->className == name))
        return slot->view ? slot : nullptr;
    // The old view leaves its superview before its record is dropped.
    if (slot && slot->view)
        slot->view->removeFromSuperview();
    slot.reset();
    // Clears the reader so a stale one cannot answer for this element.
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

    // The table is held weakly, so this backing does not keep it alive; once it is gone updates do
    // nothing.
    void update(ui::Element&, const ui::ListBackingState& state) override {
        auto table = table_.lock();
        if (!table)
            return;
        table->setNumberOfRows(state.numberOfRows);
        table->setAllowsMultipleSelection(state.allowsMultipleSelection);
        // Only real changes: a change makes the hosting view update the list again.
        const TableViewStyle style = tableStyle(state.style);
        if (table->style() != style)
            table->setStyle(style);
    }
    bool drawsSelectionHighlight() const override {
        auto table = table_.lock();
        // True when the table is gone.
        return !table || table->selectionHighlightStyle() != TableViewSelectionHighlightStyle::none;
    }

  private:
    // automatic, and any value the switch does not list, map to the automatic table style.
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

// Depth first, parent before children; for each element a represented view comes before its
// backing view.
void collect(ui::Element& element, HostedPlatformViews& out) {
    if (auto represented = representedView(element))
        out.views.push_back(std::move(represented));
    if (auto record = backingRecord(element)) {
        // The engine's coordinates are the hosting view's own (flipped, origin at its top left).
        if (record->view->frame() != element.frame())
            record->view->setFrame(element.frame());
        out.views.push_back(record->view);
        // Kept for takePlatformBackingChanges to poll.
        out.backings.push_back(std::move(record));
    }
    for (const auto& child : element.children())
        collect(*child, out);
}

} // namespace

// Null for an unknown name; the pointer into the static table stays valid for the process.
const PlatformBackingClass* platformBackingClass(std::string_view name) {
    auto found = classes().find(name);
    return found == classes().end() ? nullptr : &found->second;
}

HostedPlatformViews collectHostedPlatformViews(ui::Element& root) {
    HostedPlatformViews out;
    collect(root, out);
    return out;
}

std::shared_ptr<PlatformView> attachPlatformBacking(ui::Element& element, std::string_view className) {
    auto& slot = element.data<std::shared_ptr<PlatformBackingRecord>>();
    // Reused only when already attached with the same class; otherwise the old view leaves its
    // superview and a new record replaces it.
    if (slot && slot->attached && slot->className == className)
        return slot->view;
    if (slot && slot->view)
        slot->view->removeFromSuperview();
    slot = makeRecord(element, className);
    // The flag makes backingRecord keep this record whatever class the node names. For an unknown
    // class the returned view is null.
    slot->attached = true;
    // The hosting view puts it in its tree when the update ends.
    if (HostingView* hosting = HostingView::forHost(element.host()))
        hosting->setNeedsLayout(true);
    return slot->view;
}

void installPlatformBackingHooks() {
    // Each list gets an attached NSTableView; an unknown class or failed cast gives no list
    // backing.
    ui::setListBackingMaker([](ui::Element& list) -> std::shared_ptr<ui::ListBacking> {
        auto table = std::dynamic_pointer_cast<TableView>(attachPlatformBacking(list, "NSTableView"));
        return table ? std::make_shared<TableViewListBacking>(std::move(table)) : nullptr;
    });
}

bool isPlatformBackingView(const PlatformView& view) {
    // False for views never marked, which have no associated value under the key.
    const bool* marked = associatedValue<bool>(view, &backingViewKey);
    return marked && *marked;
}

// Moves each record's seen count up to the current one, so a change is reported once: seen 3, now
// 5 gives true and seen 5; a second call at 5 gives false. Every record is checked even after a
// change is found.
bool takePlatformBackingChanges(const std::vector<std::shared_ptr<PlatformBackingRecord>>& backings) {
    bool changed = false;
    for (const auto& record : backings) {
        if (!record->view || !record->type->changeCount)
            continue;
        const unsigned now = record->type->changeCount(*record->view);
        if (now != record->seenChanges) {
            record->seenChanges = now;
            changed = true;
        }
    }
    return changed;
}

} // namespace appkit
