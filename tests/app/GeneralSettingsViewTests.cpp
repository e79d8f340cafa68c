#include "AppTestSupport.h"

#include "app/GeneralSettingsView.h"
#include "platform/views/controls/Toggle.h"
#include "platform/views/input/Gestures.h"

using namespace apptest;

namespace {

class GeneralScreenTest : public AppFixture {
  protected:
    // Each call builds a fresh page and flushes it, so it reads the fixture state set before the
    // call.
    std::unique_ptr<ui::TestHost> show() {
        auto t = std::make_unique<ui::TestHost>(app::GeneralSettingsView(), ui::Size{400, 900});
        t->flush();
        return t;
    }
};

TEST_F(GeneralScreenTest, thePermissionsSectionFollowsTheFullDiskAccessGrant) {
    struct Case {
        bool granted;
        const char* detail;
        const char* button;
        const char* symbol;
        ui::Color color;
        bool explains;
    };
    // A granted case and an ungranted one, with the probe file removed at the start of each pass
    // so the earlier pass's grant does not carry over.
    for (const Case& c :
         {Case{true, "Granted", "Settings", "checkmark.circle.fill", ui::Color::green(), false},
          Case{false, "Required for best experience", "Grant Access", "exclamationmark.triangle.fill",
               ui::Color::orange(), true}}) {
        std::filesystem::remove(temp / "TCC.db");
        if (c.granted)
            grantFullDiskAccess();
        auto t = show();
        EXPECT_TRUE(hasText(*t, "Full Disk Access")) << c.detail;
        EXPECT_TRUE(hasText(*t, c.detail));
        EXPECT_TRUE(hasText(*t, c.button));
        // A missing symbol gives nullopt and fails the comparison.
        EXPECT_EQ(symbolColor(*t, c.symbol), resolved(c.color)) << c.detail;
        EXPECT_EQ(hasText(*t,
                          "Full Disk Access is required so the app doesn't ask for permission every time it "
                          "needs to access a file or folder."),
                  c.explains);
        // Cleared so only this click's URL is compared; both buttons open the same settings pane.
        openedURLs.clear();
        t->click(t->findText(c.button));
        EXPECT_EQ(openedURLs,
                  std::vector<std::string>{
                      "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"})
            << c.button;
    }
}

TEST_F(GeneralScreenTest, theExtensionRowIsReadOnAppearAndAgainByTheRefreshButton) {
    auto t = show();
    EXPECT_TRUE(hasText(*t, "Extension not enabled"));
    EXPECT_EQ(symbolColor(*t, "xmark.circle.fill"), resolved(ui::Color::red()));
    extensionEnabled = true; // turned on in the system settings meanwhile
    t->flush();
    EXPECT_TRUE(hasText(*t, "Extension not enabled")); // no polling
    // Only the refresh button reads the probe again, and the flush after it shows the new row.
    t->click(t->findIdentifier("refresh-extension-status"));
    t->flush();
    EXPECT_TRUE(hasText(*t, "Extension enabled"));
    EXPECT_EQ(symbolColor(*t, "checkmark.circle.fill"), resolved(ui::Color::green()));
}

TEST_F(GeneralScreenTest, theLaunchSwitchRegistersTheLoginItemAndSnapsBackWhenThatFails) {
    auto t = show();
    // Under the temporary config home that AppFixture's XDG_CONFIG_HOME points at.
    const auto entries = temp.path() / "config/autostart";
    t->click(t->findIdentifier("launch-at-login"));
    t->flush();
    ASSERT_TRUE(std::filesystem::exists(entries));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(entries), {}), 1);
    EXPECT_TRUE(app::isLaunchAtLoginEnabled());

    t->click(t->findIdentifier("launch-at-login"));
    t->flush();
    EXPECT_FALSE(app::isLaunchAtLoginEnabled());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(entries), {}), 0);

    // A file where the autostart folder should be: registering fails, the switch goes back off.
    std::filesystem::remove_all(temp.path() / "config");
    // A file in place of the config folder, so the autostart folder cannot be created.
    testsupport::writeFile(temp.path() / "config", "not a folder");
    testsupport::OutputCapture out(STDOUT_FILENO);
    t->click(t->findIdentifier("launch-at-login"));
    t->flush();
    t->flush();
    const std::string printed = out.stop();
    EXPECT_EQ(printed.rfind("Error toggling launch at login: ", 0), 0u) << printed;
    // One line only, so the switch going back off does not try to unregister and print a second
    // error.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_FALSE(app::isLaunchAtLoginEnabled());
    // Clicking again tries to register again: the switch was really back off.
    testsupport::OutputCapture again(STDOUT_FILENO);
    t->click(t->findIdentifier("launch-at-login"));
    t->flush();
    EXPECT_NE(again.stop().find("Error toggling launch at login: "), std::string::npos);
}

TEST_F(GeneralScreenTest, anExistingLoginItemShowsTheSwitchOn) {
    // Registered before the page is built, so the switch can only be on through reading the
    // existing entry.
    ASSERT_TRUE(app::setLaunchAtLogin(true));
    auto t = show();
    // Turning it off from the screen removes the entry: the switch was on.
    t->click(t->findIdentifier("launch-at-login"));
    t->flush();
    EXPECT_FALSE(app::isLaunchAtLoginEnabled());
}

TEST_F(GeneralScreenTest, theEnableAndRestartButtonsCallTheirActionsAndOnlyRestartHasHelp) {
    // A missing program, so the restart fails and prints its error.
    app::systemStatusPaths().killall = foundation::URL::fileURLWithPath(temp / "missing-killall");
    auto t = show();
    t->click(t->findText("Open System Settings"));
    ASSERT_FALSE(openedURLs.empty());
    EXPECT_EQ(openedURLs.back(), "x-apple.systempreferences:com.apple.ExtensionsPreferences");

    testsupport::OutputCapture out(STDOUT_FILENO);
    t->click(t->findText("Restart Finder"));
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(out.stop().rfind("Error reiniciando Finder: ", 0), 0u);

    EXPECT_EQ(ui::helpText(*t->findText("Restart Finder")),
              std::optional<std::string>("Restart Finder to apply changes if the extension doesn't appear"));
    for (const char* other : {"Open System Settings", "Grant Access", "Launch at Login"})
        EXPECT_EQ(ui::helpText(*t->findText(other)), std::nullopt) << other;
}

TEST_F(GeneralScreenTest, showsTheInstructionsWithTheirExactWording) {
    auto t = show();
    // Exact matches through hasText; the arrows are written as escaped code points.
    for (const char* text :
         {"Permissions", "Startup", "Extension Status", "How to Enable", "How to Use",
          "To enable the extension, go to System Settings \u2192 Privacy & Security \u2192 "
          "Extensions \u2192 Finder and enable \"folder\".",
          "Right-click on any folder in Finder and select \"New folder with icon\" to create a "
          "folder with your chosen icon."})
        EXPECT_TRUE(hasText(*t, text)) << text;
}

} // namespace
