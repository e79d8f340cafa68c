#include "platform/foundation/UserDefaults.h"

#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace foundation;
using testsupport::readFile;
using testsupport::writeFile;
namespace fs = std::filesystem;

namespace {

const std::string suiteName = "group.pelmo.folder";

class UserDefaultsTest : public testing::Test {
  protected:
    testsupport::TemporaryFolder temp;
    testsupport::ScopedEnvironment dataHome{"XDG_DATA_HOME", temp.path().string()};

    UserDefaults open() const {
        auto suite = UserDefaults::suite(suiteName);
        if (!suite)
            throw std::runtime_error("suite unavailable");
        return *suite;
    }
    fs::path preferences() const {
        return temp.path() / "group-containers" / suiteName / "Library/Preferences";
    }
    fs::path file() const { return preferences() / (suiteName + ".plist"); }
};

TEST_F(UserDefaultsTest, storesValuesInABinaryPropertyListInsideTheContainer) {
    UserDefaults defaults = open();
    EXPECT_EQ(defaults.fileURL().path(), file().string());
    defaults.set(true, "tarnu_onboarding_completed");
    defaults.set(std::vector<std::string>{"b", "a", "Café"}, "tarnu_icon_order");
    defaults.set("text", "a_string");

    EXPECT_EQ(readFile(file()).substr(0, 8), "bplist00");
    UserDefaults again = open();
    EXPECT_TRUE(again.boolForKey("tarnu_onboarding_completed"));
    EXPECT_EQ(again.stringArray("tarnu_icon_order"), (std::vector<std::string>{"b", "a", "Café"}));
    EXPECT_EQ(again.stringForKey("a_string"), "text");
    EXPECT_FALSE(again.hasValue("absent"));

    again.removeObject("a_string");
    EXPECT_FALSE(defaults.hasValue("a_string"));
    EXPECT_TRUE(defaults.hasValue("tarnu_icon_order"));
}

TEST_F(UserDefaultsTest, everyReadSeesTheFileAsItIsNow) {
    UserDefaults defaults = open();
    EXPECT_FALSE(defaults.stringArray("tarnu_icon_order"));
    // Another process replaces the file, here with the XML form.
    writeFile(file(), R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>tarnu_icon_order</key><array><string>x</string></array>
<key>tarnu_onboarding_completed</key><true/></dict></plist>)");
    EXPECT_EQ(defaults.stringArray("tarnu_icon_order"), std::vector<std::string>{"x"});
    EXPECT_TRUE(defaults.boolForKey("tarnu_onboarding_completed"));
}

TEST_F(UserDefaultsTest, readsValuesOfOtherTypesTheWayThePlatformDoes) {
    writeFile(file(), R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>mixed</key><array><string>a</string><integer>1</integer></array>
<key>empty</key><array/>
<key>text</key><string>YES</string>
<key>no</key><string>no</string>
<key>one</key><integer>1</integer>
<key>zero</key><integer>0</integer>
<key>off</key><false/>
<key>dict</key><dict/>
</dict></plist>)");
    UserDefaults defaults = open();
    EXPECT_FALSE(defaults.stringArray("mixed"));
    EXPECT_FALSE(defaults.stringArray("text"));
    EXPECT_FALSE(defaults.stringArray("dict"));
    EXPECT_EQ(defaults.stringArray("empty"), std::vector<std::string>{});
    EXPECT_TRUE(defaults.boolForKey("text"));
    EXPECT_TRUE(defaults.boolForKey("one"));
    EXPECT_FALSE(defaults.boolForKey("no"));
    EXPECT_FALSE(defaults.boolForKey("zero"));
    EXPECT_FALSE(defaults.boolForKey("off"));
    EXPECT_FALSE(defaults.boolForKey("dict"));
    EXPECT_FALSE(defaults.boolForKey("absent"));
}

TEST_F(UserDefaultsTest, corruptFileReadsAsEmptyAndIsKeptWhenAWriteReplacesIt) {
    for (std::string corrupt : {std::string("garbage"), std::string("bplist00\x01\x02", 10), std::string()}) {
        SCOPED_TRACE(corrupt);
        fs::remove_all(preferences());
        writeFile(file(), corrupt);
        UserDefaults defaults = open();
        EXPECT_FALSE(defaults.boolForKey("tarnu_onboarding_completed"));
        EXPECT_FALSE(defaults.stringArray("tarnu_icon_order"));
        EXPECT_EQ(readFile(file()), corrupt) << "a read must leave the file alone";

        defaults.set(true, "tarnu_onboarding_completed");
        EXPECT_TRUE(defaults.boolForKey("tarnu_onboarding_completed"));
        EXPECT_EQ(readFile(preferences() / (suiteName + ".plist.corrupt")), corrupt);

        writeFile(file(), "broken again");
        defaults.set(false, "tarnu_onboarding_completed");
        EXPECT_EQ(readFile(preferences() / (suiteName + ".plist.corrupt 2")), "broken again");
        EXPECT_EQ(readFile(preferences() / (suiteName + ".plist.corrupt")), corrupt);
    }
}

TEST_F(UserDefaultsTest, aFileWithAnotherRootIsTreatedAsCorrupt) {
    writeFile(file(),
              R"(<?xml version="1.0"?><plist version="1.0"><array><string>a</string></array></plist>)");
    UserDefaults defaults = open();
    EXPECT_FALSE(defaults.hasValue("a"));
    defaults.set(true, "k");
    EXPECT_TRUE(fs::exists(preferences() / (suiteName + ".plist.corrupt")));
}

TEST_F(UserDefaultsTest, everyTruncationOfAValidFileReadsSafely) {
    UserDefaults defaults = open();
    defaults.set(std::vector<std::string>{"Blue", "Red", "Green", "Ünïcödé"}, "tarnu_icon_order");
    defaults.set(true, "tarnu_onboarding_completed");
    const std::string whole = readFile(file());
    for (std::size_t length = 0; length < whole.size(); ++length) {
        writeFile(file(), whole.substr(0, length));
        auto order = defaults.stringArray("tarnu_icon_order");
        if (order) {
            EXPECT_EQ(order->size(), 4u) << length;
        }
        (void)defaults.boolForKey("tarnu_onboarding_completed");
    }
}

TEST_F(UserDefaultsTest, suiteIsUnavailableWithoutAContainer) {
    writeFile(temp / "blocker", "x");
    testsupport::ScopedEnvironment blocked("XDG_DATA_HOME", temp / "blocker/data");
    EXPECT_FALSE(UserDefaults::suite(suiteName));
    EXPECT_FALSE(UserDefaults::suite("../escape"));
}

// Two processes write 1,000 keys each at the same time; every key must survive.
TEST_F(UserDefaultsTest, concurrentWritersLoseNothing) {
    constexpr int writesPerProcess = 1000;
    open().set(true, "before");
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            auto suite = UserDefaults::suite(suiteName);
            for (int i = 0; suite && i < writesPerProcess; ++i)
                suite->set(true, "writer" + std::to_string(w) + "_" + std::to_string(i));
            _exit(suite ? 0 : 1);
        }
    }
    for (pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    UserDefaults defaults = open();
    int missing = 0;
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < writesPerProcess; ++i)
            missing += !defaults.boolForKey("writer" + std::to_string(w) + "_" + std::to_string(i));
    EXPECT_EQ(missing, 0);
    EXPECT_TRUE(defaults.boolForKey("before"));

    std::vector<std::string> leftovers;
    for (const auto& entry : fs::directory_iterator(preferences()))
        leftovers.push_back(entry.path().filename().string());
    std::sort(leftovers.begin(), leftovers.end());
    EXPECT_EQ(leftovers, (std::vector<std::string>{suiteName + ".plist", suiteName + ".plist.lock"}));
}

} // namespace
