#pragma once
// A settings row with a title on the leading side and a compact push button on the trailing side:
// a `TrellisCompose` row (inline style) whose content is a platform button drawn with
// `TrellisCompactButtonStyle`. The button asks the row to drop its trailing padding, so it reaches
// the row's trailing edge; the title keeps the leading padding. The role goes to the platform
// button only (the compact style does not colour by role).
//
//     TrellisButton::withTitles("Icon cache", "Clear", std::nullopt, [=] { clearCache(); })
//
// Each way of giving the title (a localised key, a string shown as it is, a label builder) pairs
// with each way of giving the button's content (the same three); builders are stored and called
// when the body is built.
#include "platform/views/controls/ButtonStyle.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/LocalizedStringKey.h"
#include "trellis/foundation/TrellisViewBuilder.h"

#include <functional>
#include <optional>
#include <string_view>

class TrellisButton final : public ui::Component<TrellisButton> {
  public:
    using Action = std::function<void()>;

    /// The full form: a label builder and a content builder.
    TrellisButton(TrellisViewBuilder label, TrellisViewBuilder content, std::optional<ui::ButtonRole> role,
                  Action action);
    static TrellisButton withTitleKeys(ui::LocalizedStringKey title, ui::LocalizedStringKey content,
                                       std::optional<ui::ButtonRole> role, Action action);
    static TrellisButton withTitles(std::string_view title, std::string_view content,
                                    std::optional<ui::ButtonRole> role, Action action);
    static TrellisButton withTitleKey(ui::LocalizedStringKey title, TrellisViewBuilder content,
                                      std::optional<ui::ButtonRole> role, Action action);
    static TrellisButton withTitle(std::string_view title, TrellisViewBuilder content,
                                   std::optional<ui::ButtonRole> role, Action action);
    static TrellisButton withContentKey(TrellisViewBuilder label, ui::LocalizedStringKey content,
                                        std::optional<ui::ButtonRole> role, Action action);
    static TrellisButton withContentTitle(TrellisViewBuilder label, std::string_view content,
                                          std::optional<ui::ButtonRole> role, Action action);

    ui::View body(ui::Context& cx) const;

  private:
    std::optional<ui::ButtonRole> role_;
    TrellisViewBuilder label_;
    TrellisViewBuilder content_;
    Action action_;
};
