/*
 * Builds the More settings page: a Links section that opens the web page and a feedback mail, an
 * About section with the version, the maker and an update-check button, and a note of thanks. The
 * UpdaterController must be in the environment, or the process stops. Its unread check result
 * drives the "Software Update" alert through a binding. Closing the alert marks the result read,
 * which clears it.
 */
#include "app/MoreSettingsView.h"

#include "app/UpdaterController.h"
#include "platform/appkit/application/Workspace.h"
#include "platform/foundation/Bundle.h"
#include "platform/views/controls/Button.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/Image.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "platform/views/presentation/Alert.h"
#include "trellis/containers/TrellisSection.h"

#include <cstdio>
#include <cstdlib>

namespace app {

namespace {

// An address that does not parse to a URL is ignored without a message.
void openAddress(const char* address) {
    if (auto url = foundation::URL::fromString(address))
        appkit::Workspace::shared().open(*url);
}

void openWebsite() {
    openAddress(websiteAddress);
}

void sendFeedback() {
    openAddress(feedbackAddress);
}

// The rectangle content shape makes the whole row clickable, the spacer included. The arrow marks
// rows that leave the application.
ui::View rowButton(const char* symbol, const ui::Color& color, const char* title, bool showsArrow,
                   std::function<void()> action, std::string identifier) {
    ui::ViewList label{
        ui::Image::system(symbol).foregroundStyle(color).frame(20, std::nullopt),
        ui::Text(title),
        ui::Spacer(),
    };
    if (showsArrow)
        label.push_back(ui::Image::system("arrow.up.right")
                            .font(ui::Font::caption())
                            .foregroundStyle(ui::AnyShapeStyle::tertiary()));
    return ui::Button(ui::HStack(label).contentShape(ui::Rectangle()), std::move(action))
        .buttonStyle(ui::AnyButtonStyle::plain())
        .padding(ui::EdgeSet::vertical(), 8)
        .accessibilityIdentifier(std::move(identifier));
}

// The value is shown verbatim, so a version or a name is never looked up as a localization key.
ui::View infoRow(const char* title, std::string value) {
    return ui::HStack(
               {
                   ui::Text(title),
                   ui::Spacer(),
                   ui::Text::verbatim(std::move(value)).foregroundStyle(ui::AnyShapeStyle::secondary()),
               })
        .frame(ui::FrameOptions{.minHeight = 32});
}

} // namespace

// Fills a localized "%@ (%@)" with the bundle's short version and build, for example "2.1" and
// "45" give "2.1 (45)"; with neither present it gives "1.0 (1)".
std::string versionText() {
    const foundation::Bundle& bundle = foundation::Bundle::main();
    const std::string shortVersion = bundle.shortVersionString().value_or("1.0");
    const std::string build = bundle.bundleVersion().value_or("1");
    return ui::LocalizedStringKey("%@ (%@)", {shortVersion, build}).resolve();
}

ui::View MoreSettingsView::body(ui::Context& cx) const {
    // Without a controller the page cannot check for updates or show results, so it prints a line
    // and aborts.
    const std::shared_ptr<UpdaterController> updaterController = cx.environmentObject<UpdaterController>();
    if (!updaterController) {
        std::fprintf(stderr, "MoreSettingsView needs an UpdaterController in its environment\n");
        std::abort();
    }
    // Only the updater is captured by the button's action, not the controller.
    const std::shared_ptr<services::Updater> updater = updaterController->updater;
    auto requestUpdateCheck = [updater] { updater->checkForUpdates(); };
    // What the last check found, kept by the controller until the user has read it here.
    const std::optional<services::UpdateCheckResult>& unread = updaterController->unreadCheckResult();
    // True while a result is unread. The setter acts only on false: the alert closing marks the
    // result read, and a true is ignored.
    const ui::Binding<bool> showingUpdateResult(
        [updaterController] { return updaterController->unreadCheckResult().has_value(); },
        [updaterController](bool shown) {
            if (!shown)
                updaterController->markCheckResultRead();
        });

    ui::View screen = ui::VStack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 16},
        {
            TrellisSection::withTitleKey(
                "Links",
                [] {
                    // Both rows open outside the application, so both show the arrow.
                    return ui::VStack(
                        {.alignment = ui::HorizontalAlignment::center, .spacing = 0},
                        {
                            rowButton("globe", ui::Color::blue(), "Website", true, openWebsite, "website"),
                            ui::Divider(),
                            rowButton("envelope.fill", ui::Color::orange(), "Send Feedback", true,
                                      sendFeedback, "feedback"),
                        });
                }),
            TrellisSection::withTitleKey("About",
                                         [requestUpdateCheck] {
                                             return ui::VStack(
                                                 {.alignment = ui::HorizontalAlignment::center, .spacing = 0},
                                                 {
                                                     infoRow("Version", versionText()),
                                                     ui::Divider(),
                                                     infoRow("Developed by", developerName),
                                                     ui::Divider(),
                                                     rowButton("arrow.down.circle.fill", ui::Color::green(),
                                                               "Check for Updates", false, requestUpdateCheck,
                                                               "check-for-updates"),
                                                 });
                                         }),
            TrellisSection::withTitleKey(
                "Acknowledgments",
                [] {
                    return ui::Text("Thank you for using Tarnu. This app was created to "
                                    "simplify organizing your folders with custom icons.")
                        .font(ui::Font::subheadline())
                        .foregroundStyle(ui::AnyShapeStyle::secondary())
                        .frame(
                            ui::FrameOptions{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
                        .padding(ui::EdgeSet::vertical(), 8);
                }),
        });
    // The OK button has no action of its own; closing goes through the binding above. The message
    // is empty when nothing is unread.
    return ui::alert(screen, "Software Update", showingUpdateResult,
                     {ui::AlertButton{"OK", std::nullopt, {}}},
                     ui::Text::verbatim(unread ? unread->message : std::string()));
}

} // namespace app
