#pragma once
// Alerts: a titled question with a message and a row of buttons, shown as a sheet over the
// presenting view's window while a Boolean binding is true. Every button closes the alert
// (writes false into the binding) after running its action; the cancel button answers Escape
// and the last other button Return.
//
//     ui::alert(screen, "Delete Icon", showing.binding(),
//               {ui::AlertButton::cancel("Cancel"),
//                ui::AlertButton::destructive("Delete", [=] { remove(); })},
//               ui::Text("Are you sure?"))
#include "platform/views/controls/ButtonStyle.h"
#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/LocalizedStringKey.h"

#include <functional>
#include <optional>
#include <vector>

namespace ui {

struct AlertButton {
    LocalizedStringKey title;
    std::optional<ButtonRole> role;
    std::function<void()> action;

    static AlertButton cancel(LocalizedStringKey title, std::function<void()> action = {}) {
        return {std::move(title), ButtonRole::cancel, std::move(action)};
    }
    static AlertButton destructive(LocalizedStringKey title, std::function<void()> action) {
        return {std::move(title), ButtonRole::destructive, std::move(action)};
    }
};

/// The alert's own content, as the sheet shows it.
class AlertView final : public Component<AlertView> {
  public:
    AlertView(LocalizedStringKey title, Binding<bool> isPresented, std::vector<AlertButton> actions,
              View message)
        : title_(std::move(title)), isPresented_(std::move(isPresented)), actions_(std::move(actions)),
          message_(std::move(message)) {}
    View body(Context& cx) const;

    /// The alert's width in points.
    static constexpr CGFloat width = 260;

  private:
    LocalizedStringKey title_;
    Binding<bool> isPresented_;
    std::vector<AlertButton> actions_;
    View message_;
};

/// Presents an alert over `view`'s window while `isPresented` is true.
View alert(const View& view, LocalizedStringKey title, Binding<bool> isPresented,
           std::vector<AlertButton> actions, View message);

} // namespace ui
