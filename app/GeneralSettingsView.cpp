/*
 * Builds the General settings page as a column of five titled sections, each made by a helper that
 * takes only the state it needs. The body owns three named boolean state slots. Its onAppear fills
 * them from system queries, and the sections read them while they build. The launch-at-login
 * toggle writes its slot, and onChange then hands the new value to setLaunchAtLogin. The
 * permissions section gets a plain bool, so it changes only when the body is rebuilt. The other
 * two stateful sections get state handles that they read or set inside their own closures.
 */
#include "app/GeneralSettingsView.h"

#include "app/SystemStatus.h"
#include "platform/views/controls/Button.h"
#include "platform/views/controls/Toggle.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/Image.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/input/Gestures.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/containers/TrellisSection.h"

namespace app {

namespace {

// Every row badge shares this style, a tinted system symbol at title2 size, so the rows line up
// with icons of equal size.
ui::View statusSymbol(const char* name, const ui::Color& color) {
    return ui::Image::system(name).foregroundStyle(color).font(ui::Font::title2());
}

// Wrapped text reports the width of its longest line; rows of it start at the leading edge.
const ui::FrameOptions leadingRow{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()};

// Pads 8 above and below, so rows holding a toggle, a button or plain text keep the same height.
ui::View rowPadding(const ui::View& row) {
    return row.padding(ui::EdgeSet::vertical(), 8);
}

// The flag comes by value, so the section shows what the body read when it was built, not a live
// handle.
ui::View permissionsSection(bool granted) {
    return TrellisSection::withTitleKey("Permissions", [granted] {
        // The first row is always present. `granted` picks its symbol, caption, button label and
        // tint: a green check with a gray "Settings", or an orange warning with "Grant Access".
        // Both labels run the same action.
        ui::ViewList rows{rowPadding(ui::HStack({
            granted ? statusSymbol("checkmark.circle.fill", ui::Color::green())
                    : statusSymbol("exclamationmark.triangle.fill", ui::Color::orange()),
            ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2},
                       {
                           ui::Text("Full Disk Access").fontWeight(ui::FontWeight::medium),
                           ui::Text(granted ? "Granted" : "Required for best experience")
                               .font(ui::Font::caption())
                               .foregroundStyle(ui::AnyShapeStyle::secondary()),
                       }),
            ui::Spacer(),
            ui::Button(granted ? "Settings" : "Grant Access", [] { openFullDiskAccessSettings(); })
                .buttonStyle(ui::AnyButtonStyle::borderedProminent())
                .tint(granted ? ui::Color::gray() : ui::Color::orange()),
        }))};
        // Only while access is missing do a divider and an explanation follow, so a granted
        // section is a single row.
        if (!granted) {
            rows.push_back(ui::Divider().padding(ui::EdgeSet::vertical(), 4));
            rows.push_back(
                ui::Text("Full Disk Access is required so the app doesn't ask for permission every time "
                         "it needs to access a file or folder.")
                    .font(ui::Font::caption())
                    .foregroundStyle(ui::AnyShapeStyle::secondary())
                    .padding(ui::EdgeSet::bottom(), 8));
        }
        // Spacing is 0 because each part carries its own padding: 8 on the row, 4 around the
        // divider and 8 under the text.
        return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, rows);
    });
}

// The toggle binds straight to the page's flag; the system setting itself is changed by the body's
// onChange, not here.
ui::View startupSection(ui::State<bool> launchAtLogin) {
    return TrellisSection::withTitleKey("Startup", [launchAtLogin] {
        return rowPadding(ui::HStack({
            statusSymbol("power", ui::Color::green()),
            ui::Text("Launch at Login"),
            ui::Spacer(),
            ui::Toggle("Launch at Login", launchAtLogin.binding())
                .toggleStyle(ui::AnyToggleStyle::switchStyle())
                .labelsHidden()
                .accessibilityIdentifier("launch-at-login"),
        }));
    });
}

// The flag is read inside the closure when the section builds. Refresh asks the system again and
// stores the answer, so the status updates without the page reappearing.
ui::View extensionStatusSection(ui::State<bool> extensionEnabled) {
    return TrellisSection::withTitleKey("Extension Status", [extensionEnabled] {
        const bool enabled = extensionEnabled.get();
        return ui::VStack(
            {.alignment = ui::HorizontalAlignment::center, .spacing = 0},
            {rowPadding(ui::HStack({
                enabled ? statusSymbol("checkmark.circle.fill", ui::Color::green())
                        : statusSymbol("xmark.circle.fill", ui::Color::red()),
                ui::Text(enabled ? "Extension enabled" : "Extension not enabled"),
                ui::Spacer(),
                ui::Button(ui::Image::system("arrow.clockwise"),
                           [extensionEnabled] { extensionEnabled.set(isFinderExtensionEnabled()); })
                    .buttonStyle(ui::AnyButtonStyle::borderless())
                    .accessibilityIdentifier("refresh-extension-status"),
            }))});
    });
}

// Static guidance. leadingRow keeps the wrapped text and buttons at the leading edge across the
// full width.
ui::View howToEnableSection() {
    return TrellisSection::withTitleKey("How to Enable", [] {
        return ui::VStack(
                   {.alignment = ui::HorizontalAlignment::leading, .spacing = 12},
                   {
                       ui::Text(
                           "To enable the extension, go to System Settings \u2192 Privacy & Security \u2192 "
                           "Extensions \u2192 Finder and enable \"folder\".")
                           .font(ui::Font::subheadline())
                           .foregroundStyle(ui::AnyShapeStyle::secondary()),
                       ui::HStack({
                           ui::Button("Open System Settings", [] { openExtensionSettings(); })
                               .buttonStyle(ui::AnyButtonStyle::borderedProminent())
                               .tint(ui::Color::cyan()),
                           ui::Button("Restart Finder", "arrow.clockwise.circle", [] { restartFinder(); })
                               .buttonStyle(ui::AnyButtonStyle::bordered())
                               .help("Restart Finder to apply changes if the extension doesn't appear"),
                       }),
                   })
            .frame(leadingRow)
            .padding(ui::EdgeSet::vertical(), 8);
    });
}

// The top alignment keeps the symbol level with the first line when the text wraps.
ui::View howToUseSection() {
    return TrellisSection::withTitleKey("How to Use", [] {
        return ui::HStack(
                   {.alignment = ui::VerticalAlignment::top, .spacing = 12},
                   {
                       statusSymbol("cursorarrow.click.2", ui::Color::blue()),
                       ui::Text("Right-click on any folder in Finder and select \"New folder with icon\" to "
                                "create a folder with your chosen icon.")
                           .font(ui::Font::subheadline())
                           .foregroundStyle(ui::AnyShapeStyle::secondary()),
                   })
            .frame(leadingRow)
            .padding(ui::EdgeSet::vertical(), 8);
    });
}

} // namespace

ui::View GeneralSettingsView::body(ui::Context& cx) const {
    auto extensionEnabled = cx.state<bool>("extensionEnabled", false);
    auto launchAtLogin = cx.state<bool>("launchAtLogin", false);
    auto fullDiskAccess = cx.state<bool>("hasFullDiskAccess", false);

    // When the toggle changes the flag, setLaunchAtLogin receives the wanted value, and its return
    // value is stored back, so the switch ends on what that call reported.
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 16},
                      {
                          permissionsSection(fullDiskAccess.get()),
                          startupSection(launchAtLogin),
                          extensionStatusSection(extensionEnabled),
                          howToEnableSection(),
                          howToUseSection(),
                      })
        .onChange<bool>(
            launchAtLogin.get(),
            [launchAtLogin](const bool&, const bool& wanted) { launchAtLogin.set(setLaunchAtLogin(wanted)); })
        .onAppear([=] {
            // Each appearance queries all three again, so changes made elsewhere while the page
            // was hidden show up on return.
            extensionEnabled.set(isFinderExtensionEnabled());
            launchAtLogin.set(isLaunchAtLoginEnabled());
            fullDiskAccess.set(hasFullDiskAccess());
        });
}

} // namespace app
