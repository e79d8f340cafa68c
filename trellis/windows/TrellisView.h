#pragma once
// The root view of a kit window: the caller's content, made not focusable, with the kit's tint
// carried over into the platform tint, so every control inside follows `trellisTintColor` (the
// value in force where this view stands: the default accent colour, or what an ancestor set),
// and with `TrellisButtonStyle` for every button inside that sets no style of its own.
//
//     TrellisView([] { return SettingsContent(); })
//
// The builder is stored and called each time the body is built.
#include "platform/views/core/Component.h"
#include "trellis/foundation/TrellisViewBuilder.h"

class TrellisView final : public ui::Component<TrellisView> {
  public:
    explicit TrellisView(TrellisViewBuilder content) : content_(std::move(content)) {}

    ui::View body(ui::Context& cx) const;

  private:
    TrellisViewBuilder content_;
};
