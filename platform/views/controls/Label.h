#pragma once
// A label: a title beside an icon, as buttons and menus show them ("Restart Finder" with the
// symbol "arrow.clockwise.circle"). The icon comes first; `labelStyle` picks title, icon or both.
#include "platform/views/core/Component.h"
#include "platform/views/core/LocalizedStringKey.h"

#include <string>

namespace ui {

enum class LabelStyle { titleAndIcon, titleOnly, iconOnly };

namespace env {
inline const EnvironmentKey<LabelStyle> labelStyle{"labelStyle", LabelStyle::titleAndIcon};
} // namespace env

class Label final : public Component<Label> {
  public:
    /// A localised title and a platform symbol.
    Label(const LocalizedStringKey& title, std::string systemImage);
    /// Any title and icon views.
    Label(View title, View icon) : title_(std::move(title)), icon_(std::move(icon)) {}
    static Label verbatim(std::string title, std::string systemImage);

    View body(Context& cx) const;

  private:
    View title_;
    View icon_;
};

/// The spacing between a label's icon and its title.
inline constexpr CGFloat labelSpacing = 5;

} // namespace ui
