#include "platform/appkit/application/Workspace.h"

#include "platform/appkit/application/ServiceProcess.h"
#include "platform/appkit/panels/SystemAlert.h"

namespace appkit {

namespace {

// Addresses a web browser opens: xdg-open finds one on any desktop. Any other scheme needs an
// application registered for it, or xdg-open would hand it to a browser that cannot use it.
bool isWebAddress(const foundation::URL& url) {
    return url.scheme() == "http" || url.scheme() == "https" || url.isFileURL();
}

// Checks for a handler of the address's scheme and opens it, in one child, so that both steps
// happen beside the run loop. Exit status 3 (xdg-open's "no tool found") when nothing handles it.
// What the opened application prints is not kept: it may go on running long after.
constexpr const char* openScript =
    "if [ \"$1\" = needs-handler ]; then "
    "[ -n \"$(xdg-mime query default \"x-scheme-handler/$2\" 2>/dev/null)\" ] || exit 3; fi; "
    "exec \"$3\" \"$4\" >/dev/null";

void reportUnopened(const std::string& address, const std::string& why) {
    SystemAlert::show(Workspace::cannotOpenTitle(address), why);
}

bool openWithXdgOpen(const foundation::URL& url) {
    const std::string address = url.isFileURL() ? url.path() : url.absoluteString();
    const auto program = ServiceProcess::findOnPath("xdg-open");
    if (!program) {
        reportUnopened(address, "The program that opens addresses, xdg-open, is not installed (it comes with "
                                "the package xdg-utils).");
        return false;
    }
    const auto process = ServiceProcess::start(
        {"/bin/sh", "-c", openScript, "sh", isWebAddress(url) ? "any" : "needs-handler", url.scheme(),
         *program, address},
        [address](const ServiceProcess::Result& result) {
            if (result.exitStatus != 0)
                reportUnopened(address, "No application on this desktop opens this kind of address.");
        });
    if (!process) {
        reportUnopened(address, "xdg-open could not be started.");
        return false;
    }
    return true;
}

} // namespace

Workspace& Workspace::shared() {
    static Workspace workspace;
    return workspace;
}

std::string Workspace::cannotOpenTitle(const std::string& address) {
    return "There is no application set to open the URL \u201c" + address + "\u201d.";
}

bool Workspace::open(const foundation::URL& url) {
    return opener_ ? opener_(url) : openWithXdgOpen(url);
}

} // namespace appkit
