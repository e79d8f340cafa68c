#pragma once
// Short names for the kit's button styles, one per style, each returning a freshly made style:
//
//     ui::Button(ui::Text("Done"), done).buttonStyle(ButtonStyles::trellis())
//     ui::Button(ui::Text("Open"),
//     open).buttonStyle(ButtonStyles::trellisCosmetic(ui::Image::system("folder")))
//
// They live in a namespace of their own because the engine's `ui::ButtonStyle` cannot take new
// static members from outside the engine.
#include "platform/views/drawing/Image.h"
#include "trellis/controls/TrellisButtonStyle.h"
#include "trellis/controls/TrellisCompactButtonStyle.h"
#include "trellis/controls/TrellisCosmeticButtonStyle.h"
#include "trellis/controls/TrellisProminentButtonStyle.h"

namespace ButtonStyles {

TrellisButtonStyle trellis();
TrellisProminentButtonStyle trellisProminent();
TrellisCosmeticButtonStyle trellisCosmetic(ui::Image icon);
TrellisCompactButtonStyle trellisCompact();

} // namespace ButtonStyles
