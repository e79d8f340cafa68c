/*
 * Builds the kit's settings row. The two factories turn a localised key or a plain string into the
 * label builder. `body` reads the row's environment and places the label group and the content
 * side by side in one HStack. It drops the horizontal padding on the edges a child publishes
 * through the ignore-safe-area preference; that preference is bound into the row's own state, so
 * the next `body` pass sees it.
 */
#include "trellis/controls/TrellisCompose.h"

#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/foundation/TrellisComposeIgnoreSafeAreaEdgesKey.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"

#include <limits>
#include <string>

TrellisCompose::TrellisCompose(ui::VerticalAlignment alignment, std::optional<ui::CGFloat> spacing,
                               TrellisViewBuilder content, TrellisViewBuilder label)
    : alignment_(alignment), spacing_(spacing), content_(std::move(content)), label_(std::move(label)) {}

TrellisCompose TrellisCompose::withTitleKey(ui::LocalizedStringKey title, TrellisViewBuilder content,
                                            ui::VerticalAlignment alignment,
                                            std::optional<ui::CGFloat> spacing) {
    return TrellisCompose(alignment, spacing, std::move(content),
                          [title = std::move(title)] { return ui::View(localizedKeyText(title)); });
}

TrellisCompose TrellisCompose::withTitle(std::string_view title, TrellisViewBuilder content,
                                         ui::VerticalAlignment alignment,
                                         std::optional<ui::CGFloat> spacing) {
    // The title is copied into an owned string because the builder runs later, after the caller's
    // buffer may be gone.
    return TrellisCompose(alignment, spacing, std::move(content),
                          [title = std::string(title)] { return ui::View(ui::Text::verbatim(title)); });
}

ui::View TrellisCompose::body(ui::Context& cx) const {
    const bool isEnabled = cx.environment(ui::env::isEnabled);
    const ui::CGFloat minHeight = cx.environment(Key_trellisMinHeight);
    const ui::CGFloat horizontalPadding = cx.environment(Key_trellisHorizontalPadding);
    const TrellisComposeControlSize controlSize = cx.environment(Key_trellisComposeControlSize);
    const auto ignoreSafeAreaEdgesKey =
        cx.state<std::optional<ui::EdgeSet>>("ignoreSafeAreaEdgesKey", std::nullopt);

    const ui::View label = callViewBuilderClosure(label_);
    const ui::HStackOptions stack{.alignment = alignment_, .spacing = spacing_};
    // An empty label leaves only the spacer, which pushes the content to the trailing edge;
    // otherwise layout priority 1 lets the label keep its width against the spacer.
    const ui::View labelGroup =
        ui::isEmptyView(label)
            ? ui::View(ui::Spacer())
            : ui::View(
                  ui::HStack(stack, {label.opacity(isEnabled ? 1.0 : 0.5).layoutPriority(1), ui::Spacer()}));
    const ui::View content = callViewBuilderClosure(content_).controlSize(
        platformControlSize(controlSize).value_or(ui::ControlSize::regular));

    const std::optional<ui::EdgeSet> ignored = ignoreSafeAreaEdgesKey.get();
    // Each side is checked on its own: publishing only trailing gives insets 0, horizontalPadding,
    // 0, 0, and with nothing published both sides keep the padding.
    const bool dropsLeading = ignored && ignored->contains(ui::EdgeSet::leading());
    const bool dropsTrailing = ignored && ignored->contains(ui::EdgeSet::trailing());
    return ui::HStack(stack, {labelGroup, content})
        .modifier(bindPreference(TrellisComposeIgnoreSafeAreaEdgesKey, ignoreSafeAreaEdgesKey.binding()))
        .frame({.maxWidth = std::numeric_limits<ui::CGFloat>::infinity(), .minHeight = minHeight})
        .padding(ui::EdgeInsets{0, dropsLeading ? 0 : horizontalPadding, 0,
                                dropsTrailing ? 0 : horizontalPadding});
}
