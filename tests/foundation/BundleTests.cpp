/*
 * Tests Bundle: reading strings from an Info.plist in a resource folder, finding a resource folder
 * from where an executable sits, and pointing the shared main bundle at another folder for a
 * while.
 */
#include "platform/foundation/Bundle.h"

#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace foundation;
namespace fs = std::filesystem;

TEST(Bundle, readsVersionStringsFromInfoPlist) {
    testsupport::TemporaryFolder temp;
    // The plist holds two string keys and one integer key, so string lookups can be tested against
    // a value of another type.
    testsupport::writeFile(temp / "Resources/Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleShortVersionString</key><string>1.4.2</string>
<key>CFBundleVersion</key><string>42</string>
<key>NotAString</key><integer>3</integer>
</dict></plist>)");
    Bundle bundle(URL::fileURLWithPath(temp / "Resources"));
    EXPECT_EQ(bundle.shortVersionString(), "1.4.2");
    EXPECT_EQ(bundle.bundleVersion(), "42");
    // A value that is not a string reads as empty, just like a key that is not there.
    EXPECT_FALSE(bundle.objectForInfoDictionaryKey("NotAString"));
    EXPECT_FALSE(bundle.objectForInfoDictionaryKey("Missing"));

    // A file that does not parse, and a bundle with no resource URL, both give no version instead
    // of throwing.
    testsupport::writeFile(temp / "Broken/Info.plist", "not a property list");
    EXPECT_FALSE(Bundle(URL::fileURLWithPath(temp / "Broken")).shortVersionString());
    EXPECT_FALSE(Bundle(std::nullopt).shortVersionString());
}

TEST(Bundle, findsResourcesBesideTheExecutable) {
    testsupport::TemporaryFolder temp;
    // Three layouts are laid out: a build folder with Resources beside it, an installed prefix
    // with share/tarnu/Resources, and a bare bin folder with neither.
    fs::create_directories(temp / "build/Resources");
    fs::create_directories(temp / "build/tests");
    fs::create_directories(temp / "prefix/bin");
    fs::create_directories(temp / "prefix/share/tarnu/Resources");
    fs::create_directories(temp / "bare/bin");

    EXPECT_EQ(Bundle::resourceURLForExecutable(temp / "build/tarnu")->path(), temp / "build/Resources");
    // An executable one level down, in build/tests, still finds build/Resources.
    EXPECT_EQ(Bundle::resourceURLForExecutable(temp / "build/tests/app_tests")->path(),
              temp / "build/Resources");
    EXPECT_EQ(Bundle::resourceURLForExecutable(temp / "prefix/bin/tarnu")->path(),
              temp / "prefix/share/tarnu/Resources");
    // No matching layout, and an empty path, both give no URL.
    EXPECT_FALSE(Bundle::resourceURLForExecutable(temp / "bare/bin/tarnu"));
    EXPECT_FALSE(Bundle::resourceURLForExecutable(""));
}

TEST(Bundle, mainBundleCanBePointedElsewhere) {
    auto original = Bundle::main().resourceURL();
    Bundle::setMainResourceURL(URL::fileURLWithPath("/somewhere/Resources"));
    EXPECT_EQ(Bundle::main().resourceURL()->path(), "/somewhere/Resources");
    // The earlier URL is put back so later tests see the main bundle as it was.
    Bundle::setMainResourceURL(original);
    EXPECT_EQ(Bundle::main().resourceURL(), original);
}
