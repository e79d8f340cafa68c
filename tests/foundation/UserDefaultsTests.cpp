#include "platform/foundation/UserDefaults.h"

#include "tests/support/TemporaryFolder.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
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

    std::vector<std::string> entriesOfPreferences() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(preferences()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Runs `action` as a user without root's right to read every file: as is when the tests do not
// run as root, else in a child process that has become "nobody". Returns whether it ran.
bool runAsOrdinaryUser(const std::function<void()>& action) {
    if (geteuid() != 0) {
        action();
        return true;
    }
    const pid_t child = fork();
    if (child == 0) {
        const passwd* nobody = getpwnam("nobody");
        const uid_t uid = nobody ? nobody->pw_uid : 65534;
        const gid_t gid = nobody ? nobody->pw_gid : 65534;
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || geteuid() == 0)
            _exit(2);
        action();
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The id of a process that has exited.
pid_t goneProcessId() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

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

// The bytes of a suite file parse on their own exactly as the suite reads them.
TEST_F(UserDefaultsTest, contentsParsedFromTheFileBytesHoldTheSuiteValues) {
    UserDefaults defaults = open();
    defaults.set(std::vector<std::string>{"b", "a"}, "tarnu_icon_order");
    defaults.set(true, "tarnu_onboarding_completed");
    const std::string bytes = readFile(file());

    auto contents = UserDefaults::Contents::parse(bytes);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->stringArray("tarnu_icon_order"), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(contents->boolForKey("tarnu_onboarding_completed"));
    EXPECT_TRUE(contents->hasValue("tarnu_icon_order"));
    EXPECT_FALSE(contents->hasValue("absent"));
    EXPECT_FALSE(contents->stringForKey("tarnu_icon_order"));

    // Bytes that are not a suite file parse to nothing: a trailer pointing past the end, no
    // bytes at all, a list with another root.
    std::string badTrailer = bytes;
    badTrailer[badTrailer.size() - 1] = '\x7f';
    EXPECT_FALSE(UserDefaults::Contents::parse(badTrailer));
    EXPECT_FALSE(UserDefaults::Contents::parse(""));
    EXPECT_FALSE(UserDefaults::Contents::parse("<plist><array/></plist>"));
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

// A file the user may not read still holds the settings: a write is refused and logged, and
// neither replaces the file nor moves it aside.
TEST_F(UserDefaultsTest, aFileThatCannotBeReadIsNeverReplaced) {
    open().set(std::vector<std::string>{"Blue", "Red"}, "tarnu_icon_order");
    const std::string saved = readFile(file());
    // The other user may create the lock and temporary files beside it, but not read the file.
    for (fs::path folder = preferences(); folder != temp.path().parent_path(); folder = folder.parent_path())
        fs::permissions(folder, fs::perms::all);
    fs::permissions(preferences() / (suiteName + ".plist.lock"), fs::perms::all);
    fs::permissions(file(), fs::perms::none);

    testsupport::OutputCapture log(STDERR_FILENO);
    ASSERT_TRUE(runAsOrdinaryUser([&] {
        UserDefaults defaults = open();
        // Every read meets the unreadable file; the first one says so.
        if (defaults.stringArray("tarnu_icon_order") || defaults.boolForKey("tarnu_onboarding_completed") ||
            defaults.hasValue("tarnu_icon_order"))
            _exit(3); // the file was readable after all
        defaults.set(true, "tarnu_onboarding_completed");
    }));
    const std::string logged = log.stop();

    EXPECT_EQ(readFile(file()), saved);
    EXPECT_FALSE(fs::exists(preferences() / (suiteName + ".plist.corrupt")));
    const std::string readLine = "could not read " + file().string() + ": Permission denied\n";
    const std::size_t readAt = logged.find(readLine);
    EXPECT_NE(readAt, std::string::npos) << logged;
    EXPECT_EQ(logged.find(readLine, readAt + 1), std::string::npos) << "logged more than once:\n" << logged;
    const std::size_t saveAt = logged.find("could not save \u201Ctarnu_onboarding_completed\u201D in " +
                                           file().string() + ": Permission denied");
    EXPECT_NE(saveAt, std::string::npos) << logged;
    EXPECT_LT(readAt, saveAt) << "the read is logged before any write";
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(open().stringArray("tarnu_icon_order"), (std::vector<std::string>{"Blue", "Red"}));
}

// A suite file kept elsewhere through a symbolic link (relative or absolute, even to a file not
// there yet) stays a link: the file it leads to gets the new contents, written beside it.
TEST_F(UserDefaultsTest, aLinkedFileIsWrittenThroughTheLink) {
    struct LinkCase {
        const char* title;
        std::string linkText; // relative to the preferences folder unless absolute
        fs::path target;
        bool targetExists;
    };
    const std::vector<LinkCase> cases = {
        {"relative", "../../../elsewhere/settings.plist",
         temp.path() / "group-containers/elsewhere/settings.plist", true},
        {"absolute", (temp.path() / "abs/settings.plist").string(), temp.path() / "abs/settings.plist", true},
        {"toAFileNotThereYet", (temp.path() / "new/settings.plist").string(),
         temp.path() / "new/settings.plist", false},
    };
    for (const LinkCase& link : cases) {
        SCOPED_TRACE(link.title);
        fs::remove_all(temp.path() / "group-containers");
        fs::create_directories(preferences());
        fs::create_directories(link.target.parent_path());
        if (link.targetExists) { // holding another program's value
            open().set("theirs", "other.program");
            fs::rename(file(), link.target);
        }
        fs::create_symlink(link.linkText, file());

        open().set(std::vector<std::string>{"Blue", "Red"}, "tarnu_icon_order");

        EXPECT_TRUE(fs::is_symlink(file()));
        EXPECT_EQ(fs::read_symlink(file()), link.linkText);
        auto written = UserDefaults::Contents::parse(readFile(link.target));
        ASSERT_TRUE(written);
        EXPECT_EQ(written->stringArray("tarnu_icon_order"), (std::vector<std::string>{"Blue", "Red"}));
        EXPECT_EQ(written->stringForKey("other.program"),
                  link.targetExists ? std::optional<std::string>("theirs") : std::nullopt);
        EXPECT_EQ(open().stringArray("tarnu_icon_order"), (std::vector<std::string>{"Blue", "Red"}));
        // No temporary file is left in either folder.
        for (const fs::path& folder : {preferences(), link.target.parent_path()})
            for (const auto& entry : fs::directory_iterator(folder))
                EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
}

// A binary list that holds { "other": "a\0b" }: the library reads the value as "a".
const std::string listWithCutString("bplist00\xd1\x01\x02\x55other\x53\x61\x00\x62\x08\x0b\x11"
                                    "\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x03"
                                    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x15",
                                    56);

// Writing back what the library read would save another program's "a\0b" as "a": the write is
// refused and logged, and the file stays as it was.
TEST_F(UserDefaultsTest, aFileWithAStringTheLibraryCutsIsNeverRewritten) {
    writeFile(file(), listWithCutString);
    ASSERT_EQ(open().stringForKey("other"), "a");

    testsupport::OutputCapture log(STDERR_FILENO);
    open().set(std::vector<std::string>{"Blue"}, "tarnu_icon_order");
    const std::string logged = log.stop();

    EXPECT_EQ(readFile(file()), listWithCutString);
    EXPECT_NE(logged.find("could not save \u201Ctarnu_icon_order\u201D in " + file().string() +
                          ": it holds a string with a NUL character inside, which would be cut short"),
              std::string::npos)
        << logged;
    EXPECT_EQ(entriesOfPreferences(),
              (std::vector<std::string>{suiteName + ".plist", suiteName + ".plist.lock"}));
}

// Temporary files that killed writers left are removed by the next write: those of a process
// that is gone, and those not written to for longer than any write takes. Files of a live
// writer, links and other names are left alone.
TEST_F(UserDefaultsTest, aWriteRemovesTemporaryFilesThatKilledWritersLeft) {
    open().set(true, "before");
    const std::string prefix = "." + suiteName + ".plist.";
    const std::string ofGoneWriter = prefix + std::to_string(goneProcessId()) + ".a1B2c3";
    const std::string ofLiveWriter = prefix + std::to_string(getpid()) + ".d4E5f6";
    const std::string oldWithoutOwner = prefix + "g7H8i9";
    const std::string recentWithoutOwner = prefix + "j0K1l2";
    const std::string link = prefix + "999999999.m3N4o5";
    for (const auto& name : {ofGoneWriter, ofLiveWriter, oldWithoutOwner, recentWithoutOwner})
        writeFile(preferences() / name, "half a file");
    fs::create_symlink(file(), preferences() / link);
    fs::last_write_time(preferences() / oldWithoutOwner,
                        fs::file_time_type::clock::now() - std::chrono::hours(2));

    open().set(true, "after");

    std::vector<std::string> expected{suiteName + ".plist", suiteName + ".plist.lock", ofLiveWriter,
                                      recentWithoutOwner, link};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entriesOfPreferences(), expected);
    EXPECT_TRUE(open().boolForKey("before"));
}

// Writers killed at random moments leave at most their temporary file; after the next write
// nothing but the suite and its lock remain, and no value written before is lost.
TEST_F(UserDefaultsTest, nothingIsLeftAfterWritersAreKilledMidWrite) {
    open().set(true, "before");
    for (int round = 0; round < 40; ++round) {
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            auto suite = UserDefaults::suite(suiteName);
            for (int i = 0; suite; ++i)
                suite->set(std::vector<std::string>(200, "icon " + std::to_string(i)), "tarnu_icon_order");
            _exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + 97 * round));
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
    }
    open().set(true, "after");
    EXPECT_EQ(entriesOfPreferences(),
              (std::vector<std::string>{suiteName + ".plist", suiteName + ".plist.lock"}));
    EXPECT_TRUE(open().boolForKey("before"));
    EXPECT_TRUE(open().stringArray("tarnu_icon_order"));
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

    EXPECT_EQ(entriesOfPreferences(),
              (std::vector<std::string>{suiteName + ".plist", suiteName + ".plist.lock"}));
}

} // namespace
