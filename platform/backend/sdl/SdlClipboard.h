#pragma once
// The system clipboard through SDL, for text editing (`ui::Clipboard`).
namespace backend {

/// Makes `ui::Clipboard` read and write the display's clipboard (once SDL's video runs).
void installSdlClipboard();

} // namespace backend
