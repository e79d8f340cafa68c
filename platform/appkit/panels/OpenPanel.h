#pragma once
// The open panel: the settings of a file chooser and, once the user answered, the chosen URLs.
//
// On Linux the desktop's own file chooser does the choosing: the XDG desktop portal's when one
// runs on the session bus, else zenity. The chooser is modal to the panel's window: it is
// attached to it (where no window manager runs, also placed over it and given the keyboard, which
// comes back to the window when it closes), and while it is open the application refuses input
// instead of queueing it, yet the run loop goes on, so every window keeps drawing. The answer comes back on
// the main thread. When no chooser can run, an alert says what is missing and the panel is cancelled.
//
// Tests of the panel's callers may install a chooser function that answers at once instead.
#include "platform/appkit/application/UTType.h"
#include "platform/appkit/windows/Window.h"
#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {

class OpenPanel : public std::enable_shared_from_this<OpenPanel> {
  public:
    /// Answers a panel: the chosen files, or nothing when the user cancelled.
    using Chooser = std::function<std::optional<std::vector<foundation::URL>>(const OpenPanel&)>;
    using Completion = std::function<void(ModalResponse)>;

    static std::shared_ptr<OpenPanel> openPanel() { return std::make_shared<OpenPanel>(); }
    /// Replaces the process's chooser; an empty function restores the desktop's.
    static void setChooser(Chooser chooser);
    /// Whether a panel is open now (its chooser has not answered yet).
    static bool isAnyPanelOpen();

    const std::vector<UTType>& allowedContentTypes() const { return allowedContentTypes_; }
    void setAllowedContentTypes(std::vector<UTType> types) { allowedContentTypes_ = std::move(types); }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    bool canChooseFiles() const { return canChooseFiles_; }
    void setCanChooseFiles(bool can) { canChooseFiles_ = can; }
    bool canChooseDirectories() const { return canChooseDirectories_; }
    void setCanChooseDirectories(bool can) { canChooseDirectories_ = can; }
    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    const std::string& prompt() const { return prompt_; }
    void setPrompt(std::string prompt) { prompt_ = std::move(prompt); }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    std::optional<foundation::URL> directoryURL() const { return directoryURL_; }
    void setDirectoryURL(std::optional<foundation::URL> url) { directoryURL_ = std::move(url); }

    /// Opens the chooser over `window` and returns at once; `completion` runs on the main
    /// thread with OK (the chosen URLs kept: those the settings allow, in the chooser's order,
    /// only the first without multiple selection) or cancel (none). The panel keeps itself
    /// alive until then. A panel already open ignores the call.
    void beginSheetModal(Window* window, Completion completion);
    /// The same over the key window (else the main window), if any.
    void begin(Completion completion);

    const std::vector<foundation::URL>& urls() const { return urls_; }
    std::optional<foundation::URL> url() const;

    /// Whether the settings allow choosing `url` (by kind and content type).
    bool allows(const foundation::URL& url) const;

    /// The file-name patterns of the allowed content types, for choosers that filter by name:
    /// glob patterns that match the extension in any case ("*.[iI][cC][nN][sS]"), as the types
    /// themselves do.
    std::vector<std::string> fileNamePatterns() const;
    /// What a chooser calls that filter: the extensions as the types give them ("*.icns").
    std::string fileNameFilterName() const;
    /// The title a chooser window shows: the message, else the title.
    std::string windowTitle() const { return !message_.empty() ? message_ : title_; }
    /// The accept button's label: the prompt, else the platform's "Open".
    std::string acceptLabel() const { return !prompt_.empty() ? prompt_ : "Open"; }

    /// Called by a chooser with the user's answer (nothing for a cancel); ends the panel.
    void finish(std::optional<std::vector<foundation::URL>> chosen);

  private:
    std::vector<UTType> allowedContentTypes_;
    bool allowsMultipleSelection_ = false;
    bool canChooseFiles_ = true;
    bool canChooseDirectories_ = false;
    std::string message_, prompt_, title_;
    std::optional<foundation::URL> directoryURL_;
    std::vector<foundation::URL> urls_;

    Completion completion_;
    std::shared_ptr<OpenPanel> keepAlive_;
    std::shared_ptr<void> inputBlock_;
    std::weak_ptr<Window> modalWindow_; // the window that takes no input while the panel runs
    std::shared_ptr<void> running_;     // the chooser's own state while it is open
};

} // namespace appkit
