/*
 * Backs `ui::Clipboard` with SDL's clipboard through a provider that copies SDL's text into a
 * string and writes strings back, installed once by `installSdlClipboard`.
 */
#include "platform/backend/sdl/SdlClipboard.h"

#include "platform/views/input/Clipboard.h"

#include "platform/backend/sdl/SdlLibrary.h"

namespace backend {
namespace {

class SdlClipboardProvider final : public ui::ClipboardProvider {
  public:
    std::string text() override {
        char* text = SDL_GetClipboardText(); // never null; "" when empty or on error
        // Copied before `SDL_free` releases the buffer SDL allocated.
        std::string result = text ? text : "";
        SDL_free(text);
        return result;
    }
    void setText(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
};

} // namespace

void installSdlClipboard() {
    ui::Clipboard::setProvider(std::make_shared<SdlClipboardProvider>());
}

} // namespace backend
