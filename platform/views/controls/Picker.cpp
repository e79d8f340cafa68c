/*
 * Builds a pop-up picker each evaluation: pickerItems turns the content into items, tags and the
 * selected index, and the body shows them as a Button holding the stacked labels and a chevron.
 * Clicking the button runs openMenu, which presents a menu through the host's presentation host,
 * anchored at the button's last frame; choosing an item writes its tag through the binding. A
 * PickerMenuBox kept in lazy state is shared by the click, frame-change, disappear and menu-close
 * closures, so the open menu and the anchor survive re-evaluation. Arrow keys go to stepSelection
 * instead, which changes the selection without a menu.
 */
#include "platform/views/controls/Picker.h"

#include "platform/views/controls/Button.h"
#include "platform/views/controls/Toggle.h"
#include "platform/views/core/ChildList.h"
#include "platform/views/core/ViewHost.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/Image.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/input/Input.h"
#include "platform/views/layout/Stack.h"
#include "platform/views/presentation/Sheet.h"

#include <cstdio>
#include <memory>

namespace ui {

namespace {

constexpr CGFloat chevronSpacing = 5;

/// What the picker keeps between evaluations without rebuilding when it changes: where its
/// button was last laid out, and the menu it has open.
struct PickerMenuBox {
    // Written by the button's onFrameChange and read when a menu opens, so a menu opened before
    // any layout is anchored at a default Rect.
    Rect anchor;
    // Set by openMenu, cleared by the menu's onClose, and taken and dismissed when the button
    // disappears.
    std::shared_ptr<PresentedMenu> shown;
};

/// The chevron of a pop-up button, a little smaller than the title.
View popUpChevron(ControlSize size) {
    // Mini gives 7 points, small gives 8, and every other size gives 9.
    const CGFloat pointSize = size == ControlSize::mini ? 7 : size == ControlSize::small ? 8 : 9;
    return Image::system("chevron.up.chevron.down").font(Font::system(pointSize, FontWeight::semibold));
}

/// Every item's label stacked in one place, only the selected one visible: the button is as
/// wide as the widest item and keeps its width when the selection changes.
View selectedTitle(const PickerItems& items) {
    ViewList labels;
    for (std::size_t i = 0; i < items.items.size(); ++i) {
        const View& label = items.items[i].label;
        // With no selectedIndex every label is hidden, so the button shows no title but keeps its
        // width.
        labels.push_back(items.selectedIndex == i ? label : label.hidden());
    }
    return ZStack({.alignment = Alignment::leading()}, std::move(labels));
}

void openMenu(ViewHost* host, const std::shared_ptr<PickerMenuBox>& box, const PickerItems& items,
              const Binding<AnyHashable>& selection, const EnvironmentValues& environment) {
    // A click while a menu is still open does nothing, so one picker never has two menus.
    if (box->shown && box->shown->isOpen())
        return;
    PresentationHost* presenter = host ? host->presentationHost() : nullptr;
    if (!presenter) {
        std::fprintf(stderr, "ui: a picker menu was asked for, but nothing presents this view's menus\n");
        return;
    }
    // Weak, so the close handler does not keep the box alive; if the box is gone by the time the
    // menu closes, closing does nothing.
    std::weak_ptr<PickerMenuBox> weakBox = box;
    // The tags are copied into onChoose, so choosing does not depend on this evaluation's items.
    const std::vector<std::optional<AnyHashable>> tags = items.tags;
    box->shown = presenter->presentMenu({
        .items = items.items,
        .checkedIndex = items.selectedIndex,
        .anchor = box->anchor,
        .environment = environment,
        .onChoose =
            [selection, tags](std::size_t index) {
                // An out-of-range index or an untagged item leaves the selection as it is.
                if (index < tags.size() && tags[index])
                    selection.set(*tags[index]);
            },
        .onClose =
            [weakBox] {
                if (auto owner = weakBox.lock())
                    owner->shown.reset();
            },
    });
}

/// The arrow keys on the focused pop-up button choose the item before or after the chosen one
/// (passing over untagged items) without opening the menu.
KeyPressResult stepSelection(const KeyPress& press, const PickerItems& items,
                             const Binding<AnyHashable>& selection) {
    int step = 0;
    if (press.keyCode == keycode::upArrow || press.keyCode == keycode::leftArrow)
        step = -1;
    else if (press.keyCode == keycode::downArrow || press.keyCode == keycode::rightArrow)
        step = 1;
    // Command-arrow and every other key are left for other handlers.
    if (step == 0 || press.modifiers.contains(ModifierFlags::command()))
        return KeyPressResult::ignored;
    const auto count = static_cast<long>(items.tags.size());
    // With nothing selected, down or right starts from before the first item and up or left from
    // after the last. For example, with tags [a, none, c] and a selected, down skips the untagged
    // item and sets c.
    long at = items.selectedIndex ? static_cast<long>(*items.selectedIndex) : (step > 0 ? -1 : count);
    for (at += step; at >= 0 && at < count; at += step)
        if (const auto& tag = items.tags[static_cast<std::size_t>(at)]) {
            selection.set(*tag);
            break;
        }
    // The key is reported handled even at either end, where no tagged item is found and nothing
    // changes.
    return KeyPressResult::handled;
}

} // namespace

Picker::Picker(const LocalizedStringKey& titleKey, Binding<AnyHashable> selection, View content)
    : selection_(std::move(selection)), content_(std::move(content)), label_(Text(titleKey)) {}

Picker::Picker(Binding<AnyHashable> selection, View content, View label)
    : selection_(std::move(selection)), content_(std::move(content)), label_(std::move(label)) {}

Picker Picker::verbatim(std::string title, Binding<AnyHashable> selection, View content) {
    return Picker(std::move(selection), std::move(content), Text::verbatim(std::move(title)));
}

PickerItems pickerItems(const View& content, const AnyHashable& selection) {
    PickerItems result;
    for (const FlatChild& child : flattenChildren(content)) {
        // A for-each element (or a view with an explicit id) without a tag is tagged by its id.
        std::optional<AnyHashable> tag = child.traits.tag();
        // An explicit tag wins over the id.
        if (!tag && child.key.explicitId.hasValue())
            tag = child.key.explicitId;
        // If several items share the selected tag, only the first is checked.
        if (tag && *tag == selection && !result.selectedIndex)
            result.selectedIndex = result.items.size();
        result.items.push_back({child.view, tag.has_value()});
        result.tags.push_back(tag);
    }
    return result;
}

View Picker::body(Context& cx) const {
    const PickerItems items = pickerItems(content_, selection_.get());
    const ControlSize controlSize = cx.environment(env::controlSize);
    const bool labelsHidden = cx.environment(env::labelsHidden);
    // Created once per picker and kept across evaluations, so every closure below shares the same
    // box.
    const auto box = cx.lazyState<std::shared_ptr<PickerMenuBox>>("menu", [] {
                           return std::make_shared<PickerMenuBox>();
                       }).get();

    ViewHost* host = cx.host();
    const EnvironmentValues environment = cx.environmentValues();
    const Binding<AnyHashable> selection = selection_;
    const View title = HStack({.alignment = VerticalAlignment::center, .spacing = chevronSpacing},
                              {selectedTitle(items), popUpChevron(controlSize)});
    const View control =
        View(Button(title, [host, box, items, selection,
                            environment] { openMenu(host, box, items, selection, environment); }))
            .onKeyPress(
                [items, selection](const KeyPress& press) { return stepSelection(press, items, selection); })
            .onFrameChange([box](Rect frame) { box->anchor = frame; })
            .onDisappear([box] {
                // Moving out empties box->shown before dismissing, so a later onClose reset finds
                // nothing to clear.
                if (auto shown = std::move(box->shown))
                    shown->dismiss();
            });
    if (labelsHidden)
        return control;
    return HStack({.alignment = VerticalAlignment::center}, {label_, control});
}

// Only sets the environment value.
View pickerStyle(const View& view, PickerStyle style) {
    return view.environment(env::pickerStyle, style);
}

} // namespace ui
