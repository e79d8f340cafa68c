/*
 * Tests AppService and FinderSyncController. AppService registers the application to start at
 * login by writing a desktop entry into an autostart folder under $XDG_CONFIG_HOME.
 * FinderSyncController reads an extension's enabled mark from a plugin tool's listing. Each
 * login-item test gets a fresh temporary folder as its config home, so it never touches the real
 * one. The controller tests point the tool path at a shell script in a temporary folder and then
 * set it to /usr/bin/pluginkit.
 */
#include "platform/services/AppService.h"
#include "platform/services/FinderSyncController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Error.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using services::AppService;
using services::FinderSyncController;
namespace fs = std::filesystem;

namespace {

class LoginItemTest : public testing::Test {
  protected:
    testsupport::TemporaryFolder temp;
    // Members are initialised in declaration order, so temp exists before its path is used here,
    // and XDG_CONFIG_HOME is set before service is built.
    testsupport::ScopedEnvironment config{"XDG_CONFIG_HOME", temp / "config"};
    // The executable path holds a space and a dollar sign, which the Exec line has to quote and
    // escape.
    AppService service{"tarnu", "/opt/My $App/tarnu"};
};

// Registering and unregistering must each be repeatable: a second registration leaves one entry,
// and removing an absent entry does not throw.
TEST_F(LoginItemTest, registeringWritesAnAutostartEntryAndUnregisteringRemovesIt) {
    EXPECT_EQ(service.status(), AppService::Status::notRegistered);
    service.registerService();
    EXPECT_EQ(service.status(), AppService::Status::enabled);
    EXPECT_EQ(service.entryPath(), temp / "config/autostart/tarnu.desktop");
    const std::string entry = testsupport::readFile(service.entryPath());
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos);
    service.registerService(); // again: still one entry
    // Counting the directory's entries shows that the second registration replaced the file rather
    // than adding another.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp / "config/autostart"), {}), 1);
    service.unregisterService();
    EXPECT_EQ(service.status(), AppService::Status::notRegistered);
    EXPECT_NO_THROW(service.unregisterService()); // already gone
}

// The desktop lists the entry under the application's name from its bundle, while the file is
// named after the executable.
TEST_F(LoginItemTest, theEntryShowsTheApplicationsNameNotItsExecutablesFileName) {
    // An Info.plist whose CFBundleName is the display name the entry should carry.
    testsupport::writeFile(temp / "Resources/Info.plist",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                           "<key>CFBundleName</key><string>Tarnu</string></dict></plist>");
    // The main bundle's resource URL is swapped only while mainApp is built and is put back before
    // the checks. The entry's name must therefore already be fixed in running, and later tests see
    // the original bundle.
    const auto kept = foundation::Bundle::main().resourceURL();
    foundation::Bundle::setMainResourceURL(foundation::URL::fileURLWithPath(temp / "Resources"));
    const AppService running = AppService::mainApp();
    foundation::Bundle::setMainResourceURL(kept);
    // The file name comes from the running executable, which here is the test binary.
    EXPECT_EQ(fs::path(running.entryPath()).filename(), "services_tests.desktop");
    EXPECT_NE(running.entryContents().find("\nName=Tarnu\n"), std::string::npos) << running.entryContents();
    // Without a name of its own, the entry's name shows; a name on two lines stays on one.
    EXPECT_NE(service.entryContents().find("\nName=tarnu\n"), std::string::npos);
    // The newline inside the name is written as a backslash and an n, so the Name line stays a
    // single line.
    EXPECT_NE(AppService("tarnu", "/bin/tarnu", "Two\nLines").entryContents().find("\nName=Two\\nLines\n"),
              std::string::npos);
}

// The Exec line is read first as a string value (\\ is one backslash, \n a newline), then as a
// command line (a backslash inside quotes escapes " ` $ \, and %% is one percent sign).
TEST_F(LoginItemTest, theExecLineNamesTheExecutableUnambiguouslyWhateverItsPath) {
    const struct {
        const char* path;
        const char* execLine;
    } cases[] = {
        {"/opt/tarnu/tarnu", R"(Exec="/opt/tarnu/tarnu")"},
        {"/opt/My $App/tarnu", R"(Exec="/opt/My \\$App/tarnu")"},
        {"/opt/odd dir%1/tarnu", R"(Exec="/opt/odd dir%%1/tarnu")"},
        {"/opt/a\"b`c\\d/tarnu", R"(Exec="/opt/a\\"b\\`c\\\\d/tarnu")"},
        {"/opt/two\nlines\tand tab/tarnu", R"(Exec="/opt/two\nlines\tand tab/tarnu")"},
    };
    for (const auto& c : cases) {
        AppService odd("tarnu", c.path);
        odd.registerService();
        const std::string entry = testsupport::readFile(odd.entryPath());
        // The newlines around the expected line make this a whole-line match.
        EXPECT_NE(entry.find("\n" + std::string(c.execLine) + "\n"), std::string::npos) << c.path << "\n"
                                                                                        << entry;
    }
}

TEST_F(LoginItemTest, anEntrySwitchedOffInTheDesktopSettingsIsNotEnabled) {
    // Either line marks the entry as switched off, so status reports notRegistered even though the
    // file is present.
    for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        testsupport::writeFile(service.entryPath(),
                               "[Desktop Entry]\nExec=tarnu\n" + std::string(line) + "\n");
        EXPECT_EQ(service.status(), AppService::Status::notRegistered) << line;
    }
}

TEST_F(LoginItemTest, failuresAreErrorsWithAReasonAndAnUnknownExecutableIsNotFound) {
    // A plain file where the autostart folder belongs makes creating that folder fail.
    testsupport::writeFile(temp / "config/autostart", "a file, not a folder");
    try {
        service.registerService();
        FAIL() << "registering into an unusable folder succeeded";
    } catch (const foundation::Error& error) {
        // The folder that could not be made, and the folder it was to be made in.
        EXPECT_NE(error.localizedDescription().find("\u201Cautostart\u201D"), std::string::npos)
            << error.localizedDescription();
        // Both folder names appear inside curly quotes in the message.
        EXPECT_NE(error.localizedDescription().find("\u201Cconfig\u201D"), std::string::npos)
            << error.localizedDescription();
    }
    // A failed registration leaves no entry that would count as registered.
    EXPECT_EQ(service.status(), AppService::Status::notRegistered);

    // With no executable path, status is notFound and registering throws instead of writing an
    // entry.
    AppService unknown("tarnu", std::nullopt);
    EXPECT_EQ(unknown.status(), AppService::Status::notFound);
    EXPECT_THROW(unknown.registerService(), foundation::Error);
}

// Only the line for the given identifier counts, and only its leading mark: "+" is enabled, while
// a space or "-" is not. A "+" on another identifier's line does not count, and an empty listing
// gives false.
TEST(FinderSyncControllerTests, readsTheEnabledMarkOfThePluginListing) {
    struct Case {
        const char* listing;
        bool enabled;
    };
    for (const Case& c :
         {Case{"+    pelmo.folder.extension(1.0)\n", true}, Case{"     pelmo.folder.extension(1.0)\n", false},
          Case{"-    pelmo.folder.extension(1.0)\n", false},
          Case{"+    other.extension(1.0)\n     pelmo.folder.extension(1.0)\n", false}, Case{"", false}})
        EXPECT_EQ(FinderSyncController::listingSaysEnabled(c.listing, "pelmo.folder.extension"), c.enabled)
            << c.listing;
}

TEST(FinderSyncControllerTests, withoutThePluginToolTheExtensionIsNotEnabled) {
    testsupport::TemporaryFolder temp;
    FinderSyncController::setExtensionIdentifier("pelmo.folder.extension");
    // Nothing exists at this path yet, so the tool cannot run and the extension reads as not
    // enabled.
    FinderSyncController::setToolPath(temp / "pluginkit");
    EXPECT_FALSE(FinderSyncController::isExtensionEnabled());

    // The script prints "+" before its third argument, so it reports whatever identifier it is
    // asked about as enabled. owner_all makes the script executable.
    testsupport::writeFile(temp / "pluginkit", "#!/bin/sh\necho \"+    $3(1.0)\"\n");
    fs::permissions(temp / "pluginkit", fs::perms::owner_all);
    EXPECT_TRUE(FinderSyncController::isExtensionEnabled());
    // The tool path is static, so it is set back here; otherwise later tests would call the script
    // in a deleted folder.
    FinderSyncController::setToolPath("/usr/bin/pluginkit");
}

} // namespace
