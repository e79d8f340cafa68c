/*
 * Shows the kit's single-line field in the plain style with the hover look, taking its placeholder
 * from the label's text and its prompt as given. While shown, it registers a key-down monitor
 * under its id with the shared EventMonitorManager. handleKeyDown sends key events straight to a
 * document-style key window and swallows Command-W. An InstalledMonitor held in lazy state records
 * the key used on appear, and disappear removes that entry and the system monitor behind it.
 */
#include "trellis/values/TrellisTextField.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/windows/Window.h"
#include "platform/views/controls/TextField.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "trellis/foundation/EventMonitorManager.h"
#include "trellis/foundation/TrellisHoverableModifier.h"

#include <memory>

namespace {

// The monitor key a shown field registered under. The field's value (and so its `id`) is made
// anew whenever the view around it is evaluated, so the field's element remembers the key it
// installed and takes exactly that one away when it disappears.
struct InstalledMonitor {
    std::optional<foundation::UUID> key;
};

} // namespace

TrellisTextField::LabelBuilder TrellisTextField::keyLabel(const ui::LocalizedStringKey& titleKey) {
    // The builder captures the key and makes a new Text each time it is called.
    return [titleKey] { return ui::View(ui::Text(titleKey)); };
}

TrellisTextField::LabelBuilder TrellisTextField::verbatimLabel(std::string title) {
    return [title = std::move(title)] { return ui::View(ui::Text::verbatim(title)); };
}

std::optional<appkit::Event> TrellisTextField::handleKeyDown(const appkit::Event& event) {
    // Without a key window, or with one whose animation behaviour is not documentWindow, the event
    // is returned untouched.
    appkit::Window* keyWindow = appkit::Application::shared().keyWindow();
    if (!keyWindow)
        return event;
    if (keyWindow->animationBehavior() != appkit::WindowAnimationBehavior::documentWindow)
        return event;
    const auto keep = keyWindow->sharedWindow();
    // The event goes to the window's keyDown directly. Command-W is then answered with no event;
    // every other key is returned as well.
    keyWindow->keyDown(event);
    if (event.keyCode() == appkit::KeyCode::w &&
        event.modifierFlags().contains(appkit::EventModifierFlags::command()))
        return std::nullopt;
    return event;
}

ui::View TrellisTextField::body(ui::Context& cx) const {
    // With no label builder the label is empty; its text, if any, becomes the placeholder,
    // otherwise an empty string.
    const ui::View label = label_ ? label_() : ui::View();
    const auto placeholderLabel = label.node().text();
    // The holder is created once and shared by the appear and disappear closures, so disappear
    // sees the key that appear stored, whatever id the field has by then.
    const auto installed = cx.lazyState<std::shared_ptr<InstalledMonitor>>(
        "installedMonitor", [] { return std::make_shared<InstalledMonitor>(); });
    const std::shared_ptr<InstalledMonitor> monitor = installed.get();
    const foundation::UUID id = id_;

    return ui::TextField(source_, ui::Text::verbatim(placeholderLabel.value_or("")), prompt_)
        .environment(ui::env::textFieldStyle, ui::TextFieldStyle::plain)
        .modifier(TrellisHoverableModifier(false, ui::AnyShapeStyle::quinary(),
                                           ui::AnyShapeStyle::quaternary(), ui::AnyShapeStyle::tertiary()))
        .onAppear([monitor, id] {
            EventMonitorManager::shared().addMonitor(ui::AnyHashable(id), appkit::EventTypeMask::keyDown(),
                                                     &TrellisTextField::handleKeyDown);
            monitor->key = id;
        })
        .onDisappear([monitor] {
            if (!monitor->key)
                return;
            auto& monitors = EventMonitorManager::shared().monitors;
            const auto entry = monitors.find(ui::AnyHashable(*monitor->key));
            // The key is cleared before the lookup result is checked, so a second disappear, or
            // one after the entry is already gone, does nothing more.
            monitor->key.reset();
            if (entry == monitors.end())
                return;
            // The token is copied out before the map entry is erased, and then the system monitor
            // itself is removed.
            const appkit::EventMonitor token = entry->second;
            monitors.erase(entry);
            appkit::EventMonitors::removeMonitor(token);
        });
}
