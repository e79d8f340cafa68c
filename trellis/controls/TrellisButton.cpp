/*
 * Implements `TrellisButton`'s factories and body. Each factory turns a localised key or a plain
 * string into a view builder with `keyText` or `verbatimText`. It then forwards everything to the
 * full constructor, which stores the label, content, role and action. `body` wraps the content,
 * role and action in a builder that makes the compact platform button. It hands that builder to a
 * `TrellisCompose` row together with the stored label builder.
 */
#include "trellis/controls/TrellisButton.h"

#include "platform/views/controls/Button.h"
#include "platform/views/drawing/Text.h"
#include "trellis/controls/TrellisCompactButtonStyle.h"
#include "trellis/controls/TrellisCompose.h"
#include "trellis/foundation/ViewExtensions.h"

#include <string>

namespace {

TrellisViewBuilder keyText(ui::LocalizedStringKey key) {
    // The key is moved into the closure, so the builder owns it and can be called any number of
    // times after the factory returns.
    return [key = std::move(key)] { return ui::View(localizedKeyText(key)); };
}

TrellisViewBuilder verbatimText(std::string_view text) {
    // The view is copied into a `std::string` because the builder runs later, when the body is
    // built, and must not depend on the caller's buffer.
    return [text = std::string(text)] { return ui::View(ui::Text::verbatim(text)); };
}

} // namespace

TrellisButton::TrellisButton(TrellisViewBuilder label, TrellisViewBuilder content,
                             std::optional<ui::ButtonRole> role, Action action)
    : role_(role), label_(std::move(label)), content_(std::move(content)), action_(std::move(action)) {}

TrellisButton TrellisButton::withTitleKeys(ui::LocalizedStringKey title, ui::LocalizedStringKey content,
                                           std::optional<ui::ButtonRole> role, Action action) {
    return {keyText(std::move(title)), keyText(std::move(content)), role, std::move(action)};
}

TrellisButton TrellisButton::withTitles(std::string_view title, std::string_view content,
                                        std::optional<ui::ButtonRole> role, Action action) {
    return {verbatimText(title), verbatimText(content), role, std::move(action)};
}

TrellisButton TrellisButton::withTitleKey(ui::LocalizedStringKey title, TrellisViewBuilder content,
                                          std::optional<ui::ButtonRole> role, Action action) {
    return {keyText(std::move(title)), std::move(content), role, std::move(action)};
}

TrellisButton TrellisButton::withTitle(std::string_view title, TrellisViewBuilder content,
                                       std::optional<ui::ButtonRole> role, Action action) {
    return {verbatimText(title), std::move(content), role, std::move(action)};
}

TrellisButton TrellisButton::withContentKey(TrellisViewBuilder label, ui::LocalizedStringKey content,
                                            std::optional<ui::ButtonRole> role, Action action) {
    return {std::move(label), keyText(std::move(content)), role, std::move(action)};
}

TrellisButton TrellisButton::withContentTitle(TrellisViewBuilder label, std::string_view content,
                                              std::optional<ui::ButtonRole> role, Action action) {
    return {std::move(label), verbatimText(content), role, std::move(action)};
}

ui::View TrellisButton::body(ui::Context&) const {
    // The members are copied into locals so the closure below captures values rather than `this`.
    const std::optional<ui::ButtonRole> role = role_;
    const TrellisViewBuilder content = content_;
    const Action action = action_;
    const TrellisViewBuilder button = [role, content, action] {
        return ui::View(ui::Button(role, callViewBuilderClosure(content),
                                   [action] {
                                       // An empty `std::function` would throw
                                       // `std::bad_function_call` when called, so a button made
                                       // with no action does nothing on click.
                                       if (action)
                                           action();
                                   }))
            .buttonStyle(TrellisCompactButtonStyle())
            .modifier(trellisComposeIgnoreSafeAreaEdges(ui::EdgeSet::trailing()));
    };
    // The button builder is passed before `label_`, and the inline compose style sets the row's
    // layout. The button's trailing-edge request works only through this compose row.
    return ui::View(TrellisCompose(ui::VerticalAlignment::center, std::nullopt, button, label_))
        .modifier(trellisComposeStyle(TrellisComposeStyle::inline_));
}
