#pragma once
// A settings row with a title on the leading side and an on/off switch on the trailing side,
// bound to a Boolean owned elsewhere: a `TrellisCompose` row whose content is the platform toggle
// in the switch style, with no label of its own. The switch takes the control size that
// `trellisComposeControlSize` maps to, small for `automatic`. A disabled row fades its title;
// the switch shows the platform's disabled look.
//
//     TrellisToggle::withTitle("Launch at login", launchAtLogin.binding())
#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/LocalizedStringKey.h"
#include "trellis/foundation/TrellisViewBuilder.h"

#include <string_view>

class TrellisToggle final : public ui::Component<TrellisToggle> {
  public:
    /// The title is built by `label` when the body is built.
    TrellisToggle(ui::Binding<bool> value, TrellisViewBuilder label);
    /// The title is the text of a localised key.
    static TrellisToggle withTitleKey(ui::LocalizedStringKey title, ui::Binding<bool> value);
    /// The title is `title` as it is.
    static TrellisToggle withTitle(std::string_view title, ui::Binding<bool> value);

    ui::View body(ui::Context& cx) const;

  private:
    ui::Binding<bool> value_;
    TrellisViewBuilder label_;
};
