#include "platform/appkit/PlatformBacking.h"

#include "platform/appkit/Controls.h"
#include "platform/appkit/Object.h"
#include "platform/appkit/PlatformViewRepresentable.h"
#include "platform/appkit/ScrollView.h"
#include "platform/appkit/TableView.h"
#include "platform/foundation/Log.h"
#include "platform/views/PlatformBacking.h"

#include <map>
#include <set>

namespace appkit {

namespace {

const char backingViewKey = 0;

template <class T> PlatformBackingClass plain() {
    return {.make = [] { return std::make_shared<T>(); }};
}

PlatformBackingClass tableViewClass() {
    PlatformBackingClass type = plain<TableView>();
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
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(std::string(name)).second)
        foundation::NSLog("No platform class \"" + std::string(name) + "\" to back a view with");
}

// The record of a backed element, made (or remade for another class) as needed; null when
// the element names no class, or one this file does not know.
std::shared_ptr<PlatformBackingRecord> backingRecord(ui::Element& element) {
    const std::string_view name = element.node().platformBackingClass();
    auto& slot = element.data<std::shared_ptr<PlatformBackingRecord>>();
    if (slot && slot->className == name)
        return slot->view ? slot : nullptr;
    if (slot && slot->view)
        slot->view->removeFromSuperview();
    slot.reset();
    element.data<ui::PlatformBackingLink>().property = nullptr;
    if (name.empty())
        return nullptr;
    slot = std::make_shared<PlatformBackingRecord>();
    slot->className = std::string(name);
    slot->type = platformBackingClass(name);
    if (!slot->type) {
        reportUnknownClass(name);
        return nullptr;
    }
    slot->view = slot->type->make();
    setAssociatedObject(*slot->view, &backingViewKey, true);
    if (slot->type->changeCount)
        slot->seenChanges = slot->type->changeCount(*slot->view);
    std::weak_ptr<PlatformBackingRecord> weak = slot;
    element.data<ui::PlatformBackingLink>().property =
        [weak](std::string_view property) -> std::optional<long long> {
        auto record = weak.lock();
        if (!record || !record->view || !record->type->property)
            return std::nullopt;
        return record->type->property(*record->view, property);
    };
    return slot;
}

void collect(ui::Element& element, HostedPlatformViews& out) {
    if (auto represented = representedView(element))
        out.views.push_back(std::move(represented));
    if (auto record = backingRecord(element)) {
        // The engine's coordinates are the hosting view's own (flipped, origin at its top left).
        if (record->view->frame() != element.frame())
            record->view->setFrame(element.frame());
        out.views.push_back(record->view);
        out.backings.push_back(std::move(record));
    }
    for (const auto& child : element.children())
        collect(*child, out);
}

} // namespace

const PlatformBackingClass* platformBackingClass(std::string_view name) {
    auto found = classes().find(name);
    return found == classes().end() ? nullptr : &found->second;
}

HostedPlatformViews collectHostedPlatformViews(ui::Element& root) {
    HostedPlatformViews out;
    collect(root, out);
    return out;
}

bool isPlatformBackingView(const PlatformView& view) {
    const bool* marked = associatedValue<bool>(view, &backingViewKey);
    return marked && *marked;
}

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
