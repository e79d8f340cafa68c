/*
 * Sends Clipboard's static calls to one process-wide provider, which is created on first use as an
 * in-memory store of the last text set.
 */
#include "platform/views/input/Clipboard.h"

namespace ui {
namespace {

class MemoryClipboard final : public ClipboardProvider {
  public:
    std::string text() override { return text_; }
    void setText(const std::string& text) override { text_ = text; }

  private:
    std::string text_;
};

std::shared_ptr<ClipboardProvider>& provider() {
    static std::shared_ptr<ClipboardProvider> current = std::make_shared<MemoryClipboard>();
    return current;
}

} // namespace

std::string Clipboard::text() {
    return provider()->text();
}

void Clipboard::setText(const std::string& text) {
    provider()->setText(text);
}

void Clipboard::setProvider(std::shared_ptr<ClipboardProvider> newProvider) {
    // Null installs a new, empty in-memory clipboard, so the text kept by any earlier one is lost.
    provider() = newProvider ? std::move(newProvider) : std::make_shared<MemoryClipboard>();
}

} // namespace ui
