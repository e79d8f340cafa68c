#pragma once
// The open panel: the settings of a file chooser and, after `runModal`, the chosen URLs. On
// Linux the choosing is done by a chooser function: tests install one that answers at once;
// by default a desktop file dialog (zenity) is run when it is installed, and the panel is
// cancelled when none is.
#include "platform/appkit/UTType.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appkit {

class OpenPanel {
  public:
    /// Answers a panel: the chosen files, or nothing when the user cancelled.
    using Chooser = std::function<std::optional<std::vector<foundation::URL>>(const OpenPanel&)>;

    static std::shared_ptr<OpenPanel> openPanel() { return std::make_shared<OpenPanel>(); }
    /// Replaces the process's chooser; an empty function restores the default.
    static void setChooser(Chooser chooser);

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

    /// Asks the chooser and waits for its answer: OK with the chosen URLs kept (those the
    /// settings allow, in the chooser's order; only the first without multiple selection),
    /// or cancel with none.
    ModalResponse runModal();
    const std::vector<foundation::URL>& urls() const { return urls_; }
    std::optional<foundation::URL> url() const;

    /// Whether the settings allow choosing `url` (by kind and content type).
    bool allows(const foundation::URL& url) const;

  private:
    std::vector<UTType> allowedContentTypes_;
    bool allowsMultipleSelection_ = false;
    bool canChooseFiles_ = true;
    bool canChooseDirectories_ = false;
    std::string message_, prompt_, title_;
    std::optional<foundation::URL> directoryURL_;
    std::vector<foundation::URL> urls_;
};

} // namespace appkit
