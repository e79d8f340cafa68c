#pragma once
// The general clipboard as text editing sees it: plain UTF-8 text. The window system's backend
// installs a provider that talks to the real clipboard; without one the text is kept in memory,
// so copy and paste still work inside the process (and in tests). Main thread only.
#include <memory>
#include <string>

namespace ui {

class ClipboardProvider {
  public:
    virtual ~ClipboardProvider() = default;
    virtual std::string text() = 0;
    virtual void setText(const std::string& text) = 0;
};

class Clipboard {
  public:
    /// The text on the clipboard; empty when it holds none.
    static std::string text();
    static void setText(const std::string& text);
    /// Installs the provider; null goes back to the in-process clipboard.
    static void setProvider(std::shared_ptr<ClipboardProvider> provider);
};

} // namespace ui
