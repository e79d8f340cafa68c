#include "platform/appkit/panels/OpenPanel.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/Backend.h"
#include "platform/appkit/application/ServiceProcess.h"
#include "platform/appkit/events/EventMonitors.h"
#include "platform/appkit/panels/PortalFileChooser.h"
#include "platform/appkit/panels/SystemAlert.h"
#include "platform/dispatch/DispatchQueue.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <utility>

namespace appkit {

namespace {

OpenPanel::Chooser& installedChooser() {
    static OpenPanel::Chooser chooser;
    return chooser;
}

int& openPanels() {
    static int count = 0;
    return count;
}

// A glob pattern that matches `text` in any case: each letter as a bracket of both its cases,
// and the pattern's own special characters bracketed so that they stand for themselves.
std::string anyCasePattern(const std::string& text) {
    std::string pattern;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalpha(byte))
            pattern += std::string("[") + static_cast<char>(std::tolower(byte)) +
                       static_cast<char>(std::toupper(byte)) + "]";
        else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\')
            pattern += std::string("[") + c + "]";
        else
            pattern += c;
    }
    return pattern;
}

std::string hexWindowID(std::uint64_t id) {
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(id));
    return text;
}

std::vector<foundation::URL> linesAsFiles(const std::string& output) {
    std::vector<foundation::URL> urls;
    std::stringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty())
            urls.push_back(foundation::URL::fileURLWithPath(line));
    return urls;
}

// zenity's file selection, attached to the parent window. It answers 0 with the chosen paths,
// one a line, 1 when the user cancelled, and something else when it could not show itself.
// (Its file selection refuses a label of our own for the accept button: only the portal's
// chooser shows the prompt there.)
std::shared_ptr<ServiceProcess> openZenity(OpenPanel& panel, const std::string& zenity,
                                           std::optional<std::uint64_t> parent) {
    std::vector<std::string> arguments{zenity, "--file-selection", "--separator=\n", "--modal"};
    if (parent)
        arguments.push_back("--attach=" + std::to_string(*parent));
    if (panel.allowsMultipleSelection())
        arguments.push_back("--multiple");
    if (panel.canChooseDirectories() && !panel.canChooseFiles())
        arguments.push_back("--directory");
    if (!panel.windowTitle().empty())
        arguments.push_back("--title=" + panel.windowTitle());
    std::string patterns;
    for (const auto& pattern : panel.fileNamePatterns())
        patterns += (patterns.empty() ? "" : " ") + pattern;
    if (!patterns.empty())
        arguments.push_back("--file-filter=" + panel.fileNameFilterName() + " | " + patterns);
    if (auto directory = panel.directoryURL())
        arguments.push_back("--filename=" + directory->path() + "/");
    std::weak_ptr<OpenPanel> weak = panel.weak_from_this();
    return ServiceProcess::start(arguments, [weak](const ServiceProcess::Result& result) {
        auto self = weak.lock();
        if (!self)
            return;
        if (result.exitStatus == 0) {
            self->finish(linesAsFiles(result.output));
            return;
        }
        if (result.exitStatus != 1)
            SystemAlert::show("The file chooser could not be shown.",
                              "zenity ended without showing a file chooser (exit status " +
                                  std::to_string(result.exitStatus) + ").");
        self->finish(std::nullopt);
    });
}

// The chooser's windows, looked after while it is open: zenity's file selection ignores the
// parent it is given, so its windows (those of process `pid`) are made the window's dialogs from
// here; and where no window manager runs, the chooser is placed over the window and given the
// keyboard, which comes back to the window when the chooser closes.
std::shared_ptr<void> lookAfterChooser(int pid, const std::weak_ptr<Window>& parent) {
    auto window = parent.lock();
    return window ? currentBackend().lookAfterHelperWindows(pid, *window) : nullptr;
}

void tellNoChooser() {
    SystemAlert::show("No file chooser is available.",
                      "Files cannot be chosen on this desktop: it runs no desktop portal with a file "
                      "chooser (xdg-desktop-portal), and zenity is not installed.");
}

// While a chooser is open, the application's windows take no input: presses, keys, scrolls and
// pointer movement are dropped rather than kept for later, as under the platform's modal panels.
std::shared_ptr<void> refuseInput() {
    const EventTypeMask input =
        EventTypeMask::leftMouseDown() | EventTypeMask::leftMouseUp() | EventTypeMask::rightMouseDown() |
        EventTypeMask::rightMouseUp() | EventTypeMask::otherMouseDown() | EventTypeMask::otherMouseUp() |
        EventTypeMask::leftMouseDragged() | EventTypeMask::rightMouseDragged() |
        EventTypeMask::otherMouseDragged() | EventTypeMask::keyDown() | EventTypeMask::keyUp() |
        EventTypeMask::scrollWheel() | EventTypeMask::magnify() | EventTypeMask::pressure() |
        EventTypeMask::mouseMoved() | EventTypeMask::mouseEntered() | EventTypeMask::mouseExited();
    EventMonitor monitor = EventMonitors::addLocalMonitorForEvents(
        input, [](const Event&) -> std::optional<Event> { return std::nullopt; });
    return std::shared_ptr<void>(nullptr, [monitor](void*) { EventMonitors::removeMonitor(monitor); });
}

} // namespace

void OpenPanel::setChooser(Chooser chooser) {
    installedChooser() = std::move(chooser);
}

bool OpenPanel::isAnyPanelOpen() {
    return openPanels() > 0;
}

bool OpenPanel::allows(const foundation::URL& url) const {
    std::error_code error;
    const bool isDirectory = url.isFileURL() && std::filesystem::is_directory(url.path(), error);
    if (isDirectory)
        return canChooseDirectories_;
    if (!canChooseFiles_)
        return false;
    if (allowedContentTypes_.empty())
        return true;
    const std::string name = url.lastPathComponent();
    for (const UTType& type : allowedContentTypes_)
        if (type.matchesFileName(name))
            return true;
    return false;
}

std::vector<std::string> OpenPanel::fileNamePatterns() const {
    std::vector<std::string> patterns;
    for (const UTType& type : allowedContentTypes_)
        if (!type.preferredFilenameExtension.empty())
            patterns.push_back("*." + anyCasePattern(type.preferredFilenameExtension));
    return patterns;
}

std::string OpenPanel::fileNameFilterName() const {
    std::string name;
    for (const UTType& type : allowedContentTypes_)
        if (!type.preferredFilenameExtension.empty())
            name += (name.empty() ? "*." : " *.") + type.preferredFilenameExtension;
    return name;
}

void OpenPanel::begin(Completion completion) {
    Application& application = Application::shared();
    beginSheetModal(application.keyWindow() ? application.keyWindow() : application.mainWindow(),
                    std::move(completion));
}

void OpenPanel::beginSheetModal(Window* window, Completion completion) {
    if (keepAlive_)
        return;
    urls_.clear();
    completion_ = std::move(completion);
    keepAlive_ = shared_from_this();
    ++openPanels();
    if (const Chooser& chooser = installedChooser()) {
        std::weak_ptr<OpenPanel> weak = weak_from_this();
        auto chosen = chooser(*this);
        dispatch::DispatchQueue::main().async([weak, chosen] {
            if (auto self = weak.lock())
                self->finish(chosen);
        });
        return;
    }
    inputBlock_ = refuseInput();
    modalWindow_ = window ? window->sharedWindow() : nullptr;
    std::optional<std::uint64_t> parent;
    if (window)
        parent = currentBackend().nativeWindowIdentifier(*window);
    std::weak_ptr<OpenPanel> weak = weak_from_this();
    std::weak_ptr<Window> parentWindow;
    if (window)
        parentWindow = window->sharedWindow();
    auto useZenity = [weak, parent, parentWindow] {
        auto self = weak.lock();
        if (!self)
            return;
        const auto zenity = ServiceProcess::findOnPath("zenity");
        if (auto process = zenity ? openZenity(*self, *zenity, parent) : nullptr) {
            auto windows = lookAfterChooser(process->processIdentifier(), parentWindow);
            self->running_ =
                std::make_shared<std::pair<std::shared_ptr<ServiceProcess>, std::shared_ptr<void>>>(
                    std::move(process), std::move(windows));
        }
        if (!self->running_) {
            tellNoChooser();
            self->finish(std::nullopt);
        }
    };
    if (PortalFileChooser::isAvailable()) {
        auto request = PortalFileChooser::open(*this, parent ? "x11:" + hexWindowID(*parent) : std::string(),
                                               {[weak](PortalFileChooser::Answer answer) {
                                                    if (auto self = weak.lock())
                                                        self->finish(std::move(answer));
                                                },
                                                [weak, useZenity] {
                                                    // The portal runs but has no chooser to show: try the
                                                    // next one.
                                                    dispatch::DispatchQueue::main().async([weak, useZenity] {
                                                        if (auto self = weak.lock()) {
                                                            self->running_.reset();
                                                            useZenity();
                                                        }
                                                    });
                                                }});
        if (request) {
            // The portal's chooser is its own process's, transient for the window.
            running_ = std::make_shared<std::pair<std::shared_ptr<void>, std::shared_ptr<void>>>(
                std::move(request), lookAfterChooser(0, parentWindow));
            return;
        }
    }
    useZenity();
}

void OpenPanel::finish(std::optional<std::vector<foundation::URL>> chosen) {
    if (!keepAlive_)
        return;
    auto keep = std::move(keepAlive_);
    --openPanels();
    inputBlock_.reset();
    // The pointer may have come back over other views while the window took no input.
    if (auto window = std::exchange(modalWindow_, {}).lock())
        window->updateHoverAtPointer();
    dispatch::DispatchQueue::main().async(
        [running = std::move(running_)] {}); // not from inside its own callback
    urls_.clear();
    if (chosen) {
        for (auto& url : *chosen) {
            if (!allows(url))
                continue;
            urls_.push_back(std::move(url));
            if (!allowsMultipleSelection_)
                break;
        }
    }
    if (auto completion = std::move(completion_))
        completion(chosen ? ModalResponse::OK() : ModalResponse::cancel());
}

std::optional<foundation::URL> OpenPanel::url() const {
    if (urls_.empty())
        return std::nullopt;
    return urls_.front();
}

} // namespace appkit
