/*
 * Exercises the shared FileManager inside a fresh temporary folder for each test. It covers
 * container lookup, directory listing, copying, moving, removal, folder creation and existence
 * checks. The fixture points XDG_DATA_HOME into that folder, so containers are created there.
 * failureOf turns a thrown Error into its localized description, so tests compare the exact
 * message a user would see. Copies that could block or grow without end go through failureInChild,
 * and most failure cases then check that the destination was left untouched.
 */
#include "platform/foundation/FileManager.h"

#include "platform/foundation/Error.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace foundation;
using testsupport::readFile;
using testsupport::writeFile;
namespace fs = std::filesystem;

namespace {

class FileManagerTest : public testing::Test {
  protected:
    // Declared before dataHome so dataHome can be built from its path. Members are destroyed in
    // reverse order, so dataHome ends before the folder does.
    testsupport::TemporaryFolder temp;
    testsupport::ScopedEnvironment dataHome{"XDG_DATA_HOME", temp / "data"};
    // A reference to one shared manager, so every test runs against the same instance.
    FileManager& files = FileManager::defaultManager();

    // Resolves a name against the temporary folder, e.g. url("src/Blue.icns") names
    // temp/src/Blue.icns.
    URL url(const std::string& name) const { return URL::fileURLWithPath(temp / name); }

    // Returns the description of an Error thrown by operation, or "(no error)" when it returns
    // normally. Exceptions of any other type propagate and fail the test.
    template <typename Operation> std::string failureOf(Operation operation) {
        try {
            operation();
        } catch (const Error& error) {
            return error.localizedDescription();
        }
        return "(no error)";
    }
};

// The container is XDG_DATA_HOME/group-containers/<name>, and asking for it creates the folder.
TEST_F(FileManagerTest, containerLivesUnderXdgDataHomeAndIsCreatedOnDemand) {
    auto container = files.containerURL("group.pelmo.folder");
    ASSERT_TRUE(container);
    EXPECT_EQ(container->path(), temp / "data/group-containers/group.pelmo.folder");
    EXPECT_TRUE(fs::is_directory(container->path()));
}

// With HOME redirected, the container must fall back to HOME/.local/share in two cases:
// XDG_DATA_HOME unset (empty optional) and XDG_DATA_HOME set to a relative path.
TEST_F(FileManagerTest, containerFallsBackToTheHomeFolder) {
    testsupport::ScopedEnvironment home("HOME", temp / "home");
    for (std::optional<std::string> xdg :
         {std::optional<std::string>{}, std::optional<std::string>{"relative/x"}}) {
        testsupport::ScopedEnvironment unset("XDG_DATA_HOME", xdg);
        auto container = files.containerURL("group.pelmo.folder");
        ASSERT_TRUE(container);
        EXPECT_EQ(container->path(), temp / "home/.local/share/group-containers/group.pelmo.folder");
    }
}

// A regular file at temp/blocker makes the folders below it impossible to create, so no URL comes
// back. Even with a usable data home, names that are empty, ".", "..", or contain a slash are
// refused.
TEST_F(FileManagerTest, containerIsAbsentWhenItCannotBeCreated) {
    writeFile(temp / "blocker", "a file where a folder should be");
    testsupport::ScopedEnvironment blocked("XDG_DATA_HOME", temp / "blocker/data");
    EXPECT_FALSE(files.containerURL("group.pelmo.folder"));
    testsupport::ScopedEnvironment fine("XDG_DATA_HOME", temp / "data");
    for (const char* bad : {"", ".", "..", "a/b"})
        EXPECT_FALSE(files.containerURL(bad)) << bad;
}

// Hidden entries are listed. isRegularFile follows symlinks: a link to a file counts as regular,
// while a link to a folder or a dangling link does not.
TEST_F(FileManagerTest, listingIncludesHiddenEntriesAndTellsRegularFilesApart) {
    writeFile(temp / "list/plain.icns", "x");
    writeFile(temp / "list/.hidden.icns", "x");
    fs::create_directory(temp / "list/folder.icns");
    fs::create_symlink(temp / "list/plain.icns", temp / "list/link-to-file.icns");
    fs::create_symlink(temp / "list/folder.icns", temp / "list/link-to-folder.icns");
    fs::create_symlink(temp / "list/nowhere", temp / "list/dangling.icns");

    // Keyed by last component, so the order in which entries come back does not matter.
    std::map<std::string, bool> regular;
    for (const auto& entry : files.contentsOfDirectory(url("list")))
        regular[entry.url.lastPathComponent()] = entry.isRegularFile;

    std::map<std::string, bool> expected = {{"plain.icns", true},           {".hidden.icns", true},
                                            {"folder.icns", false},         {"link-to-file.icns", true},
                                            {"link-to-folder.icns", false}, {"dangling.icns", false}};
    EXPECT_EQ(regular, expected);
}

// The message names only the folder's last component, not its full path.
TEST_F(FileManagerTest, listingAMissingFolderFailsNamingIt) {
    EXPECT_EQ(failureOf([&] { files.contentsOfDirectory(url("Icons")); }),
              "The file \u201CIcons\u201D couldn\u2019t be opened because there is no such file.");
}

// An existing destination is never replaced and keeps its old contents. A copy to a free name
// succeeds and leaves the source in place.
TEST_F(FileManagerTest, copyNeverOverwrites) {
    writeFile(temp / "src/Blue.icns", "new");
    writeFile(temp / "dst/Blue.icns", "old");
    EXPECT_EQ(
        failureOf([&] { files.copyItem(url("src/Blue.icns"), url("dst/Blue.icns")); }),
        "\u201CBlue.icns\u201D couldn\u2019t be copied to \u201Cdst\u201D because an item with the same name "
        "already exists.");
    EXPECT_EQ(readFile(temp / "dst/Blue.icns"), "old");

    files.copyItem(url("src/Blue.icns"), url("dst/Blue 2.icns"));
    EXPECT_EQ(readFile(temp / "dst/Blue 2.icns"), "new");
    EXPECT_EQ(readFile(temp / "src/Blue.icns"), "new");
}

// A missing source and a folder source give different messages.
TEST_F(FileManagerTest, failedCopiesExplainThemselvesAndLeaveNothingBehind) {
    fs::create_directories(temp / "dst");
    fs::create_directories(temp / "folder.icns");
    EXPECT_EQ(failureOf([&] { files.copyItem(url("missing.icns"), url("dst/missing.icns")); }),
              "The file \u201Cmissing.icns\u201D couldn\u2019t be opened because there is no such file.");
    EXPECT_EQ(failureOf([&] { files.copyItem(url("folder.icns"), url("dst/folder.icns")); }),
              "\u201Cfolder.icns\u201D couldn\u2019t be copied to \u201Cdst\u201D because it is a folder.");
    // Proves that neither failed copy left a partial file in dst.
    EXPECT_TRUE(fs::is_empty(temp / "dst"));
}

// What `copy` throws, found in a child process: a copy that would wait forever (a pipe without
// a writer) or never end (/dev/zero) then fails the test instead of hanging it or filling the
// disk. The child gets five seconds and may write no more than 1 MB.
std::string failureInChild(const std::function<void()>& copy) {
    // The child writes its outcome into channel[1]; the parent reads it from channel[0].
    int channel[2];
    if (pipe(channel) != 0)
        return "(no pipe)";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // SIGALRM's default action kills the child, and the parent recognises that signal as a
        // timeout.
        alarm(5);
        // 1 << 20 = 1,048,576 bytes; the kernel refuses to grow any file the child writes past
        // that size.
        const rlimit small{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &small);
        // With SIGXFSZ ignored, an over-limit write fails with an error instead of killing the
        // child, so the copy reports its own failure.
        std::signal(SIGXFSZ, SIG_IGN);
        std::string outcome = "(no error)";
        try {
            copy();
        } catch (const Error& error) {
            outcome = error.localizedDescription();
        }
        // Sends the outcome in one write; the write end closes when the child exits, which gives
        // the parent end-of-file.
        [[maybe_unused]] ssize_t written = write(channel[1], outcome.data(), outcome.size());
        // _exit skips exit handlers and stdio flushing, which the forked copy of the test process
        // would otherwise run a second time.
        _exit(0);
    }
    // The parent must drop its own write end, or read would never see end-of-file and the loop
    // would block.
    close(channel[1]);
    std::string outcome;
    char buffer[512];
    // Gathers the message in chunks of up to 512 bytes until end-of-file or an error.
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        outcome.append(buffer, static_cast<std::size_t>(got));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A signal death is a failure: SIGALRM means the five-second alarm fired, and any other signal
    // is reported as "(killed)". A normal exit returns whatever text was read.
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? "(still copying after 5 s)" : "(killed)";
    return outcome;
}

// Leaves a Unix-domain socket entry at path, a file type that is neither regular, folder, pipe nor
// device link.
void makeSocket(const fs::path& path) {
    // Zero-initialised, so the copied name keeps a terminating zero after it.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    // sun_path must hold the name plus its terminator. On failure, ASSERT returns from this void
    // helper early.
    ASSERT_LT(name.size(), sizeof address.sun_path);
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Binding is what creates the socket's entry in the folder.
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd); // the socket's name stays in the folder
}

// Only a regular file is copied. Anything else is refused at once: a named pipe is never
// waited on, and a device is never read.
TEST_F(FileManagerTest, copyTakesOnlyRegularFilesAndNeverWaits) {
    fs::create_directories(temp / "dst");
    fs::create_directories(temp / "src/Folder.icns");
    ASSERT_EQ(mkfifo((temp / "src/Pipe.icns").c_str(), 0644), 0);
    // Both links point at character devices, so a check that follows links sees a device, not a
    // regular file.
    fs::create_symlink("/dev/null", temp / "src/Null.icns");
    fs::create_symlink("/dev/zero", temp / "src/Zero.icns");
    makeSocket(temp / "src/Socket.icns");
    writeFile(temp / "src/Real.icns", "icon");
    fs::create_symlink(temp / "src/Real.icns", temp / "src/Linked.icns");

    // The shared message ending for every non-regular source except the folder.
    const std::string refused =
        " couldn\u2019t be copied to \u201Cdst\u201D because it isn\u2019t a regular file.";
    const std::map<std::string, std::string> expected = {
        {"Pipe.icns", "\u201CPipe.icns\u201D" + refused},
        {"Null.icns", "\u201CNull.icns\u201D" + refused},
        {"Zero.icns", "\u201CZero.icns\u201D" + refused},
        {"Socket.icns", "\u201CSocket.icns\u201D" + refused},
        {"Folder.icns",
         "\u201CFolder.icns\u201D couldn\u2019t be copied to \u201Cdst\u201D because it is a folder."},
    };
    // Each refusal runs in a child process, so opening the pipe or reading /dev/zero becomes a
    // timeout message rather than a hung test.
    for (const auto& [name, description] : expected)
        EXPECT_EQ(failureInChild([&] { files.copyItem(url("src/" + name), url("dst/" + name)); }),
                  description)
            << name;
    EXPECT_TRUE(fs::is_empty(temp / "dst"));

    // A link to a regular file is copied by content, and the result is a plain file, not a link.
    files.copyItem(url("src/Linked.icns"), url("dst/Linked.icns"));
    EXPECT_EQ(readFile(temp / "dst/Linked.icns"), "icon");
    EXPECT_FALSE(fs::is_symlink(temp / "dst/Linked.icns"));
}

// A file longer than the limit is refused before anything is written, and so is one that turns
// out longer while it is read (a file the kernel reports as empty here).
TEST_F(FileManagerTest, copyRefusesFilesOverTheLimit) {
    fs::create_directories(temp / "dst");
    writeFile(temp / "src/Ten.icns", "0123456789");
    writeFile(temp / "src/Eleven.icns", "0123456789A");
    // Precondition: the kernel reports this file's size as 0 even though reading it yields text.
    // That is what lets it pass the up-front size check.
    ASSERT_EQ(fs::file_size("/proc/self/maps"), 0u);
    // Eleven bytes against a limit of 10, so the file is refused from its reported size before
    // anything is written.
    EXPECT_EQ(
        failureOf([&] { files.copyItem(url("src/Eleven.icns"), url("dst/Eleven.icns"), 10); }),
        "\u201CEleven.icns\u201D couldn\u2019t be copied to \u201Cdst\u201D because it is larger than 10 "
        "bytes.");
    // Its reported size of 0 passes the first check, so it must be refused during the read once
    // more than 10 bytes arrive. The message names only "maps".
    EXPECT_EQ(
        failureOf([&] { files.copyItem(URL::fileURLWithPath("/proc/self/maps"), url("dst/maps.icns"), 10); }),
        "\u201Cmaps\u201D couldn\u2019t be copied to \u201Cdst\u201D because it is larger than 10 bytes.");
    EXPECT_TRUE(fs::is_empty(temp / "dst"));

    // Exactly 10 bytes is allowed, so the limit is inclusive.
    files.copyItem(url("src/Ten.icns"), url("dst/Ten.icns"), 10);
    EXPECT_EQ(readFile(temp / "dst/Ten.icns"), "0123456789");
    // With no third argument there is no limit, so the whole file is copied.
    files.copyItem(URL::fileURLWithPath("/proc/self/maps"), url("dst/maps"));
    EXPECT_GT(fs::file_size(temp / "dst/maps"), 10u); // without a limit, all of it
}

// A move onto an existing file fails, and both files keep their contents; only the failure is
// checked, not its wording. A move to a free name then removes the source.
TEST_F(FileManagerTest, moveNeverReplaces) {
    writeFile(temp / "d/.part", "new");
    writeFile(temp / "d/Red.icns", "old");
    EXPECT_NE(failureOf([&] { files.moveItem(url("d/.part"), url("d/Red.icns")); }), "(no error)");
    EXPECT_EQ(readFile(temp / "d/Red.icns"), "old");
    EXPECT_EQ(readFile(temp / "d/.part"), "new");

    files.moveItem(url("d/.part"), url("d/Red 2.icns"));
    EXPECT_EQ(readFile(temp / "d/Red 2.icns"), "new");
    EXPECT_FALSE(fs::exists(temp / "d/.part"));
}

// Removal takes a file, a symlink (not its target) and an empty folder. It refuses a folder that
// still has contents, and it reports an entry that does not exist.
TEST_F(FileManagerTest, removalTakesOneEntryAndNeverATree) {
    writeFile(temp / "r/file.icns", "x");
    writeFile(temp / "r/target", "kept");
    fs::create_symlink(temp / "r/target", temp / "r/link.icns");
    fs::create_directories(temp / "r/empty.icns");
    writeFile(temp / "r/full.icns/inside", "kept");

    files.removeItem(url("r/file.icns"));
    files.removeItem(url("r/link.icns"));
    files.removeItem(url("r/empty.icns"));
    EXPECT_FALSE(fs::exists(temp / "r/file.icns"));
    EXPECT_FALSE(fs::is_symlink(temp / "r/link.icns"));
    EXPECT_EQ(readFile(temp / "r/target"), "kept");
    EXPECT_FALSE(fs::exists(temp / "r/empty.icns"));

    EXPECT_EQ(failureOf([&] { files.removeItem(url("r/full.icns")); }),
              "\u201Cfull.icns\u201D couldn\u2019t be removed because it is a folder.");
    EXPECT_EQ(readFile(temp / "r/full.icns/inside"), "kept");
    EXPECT_EQ(failureOf([&] { files.removeItem(url("r/gone.icns")); }),
              "\u201Cgone.icns\u201D couldn\u2019t be removed because it doesn\u2019t exist.");
}

// With intermediates true, the whole chain is created and an existing folder is accepted. Without
// intermediates, a missing parent fails, and a regular file in the path fails either way.
TEST_F(FileManagerTest, createsFoldersWithIntermediates) {
    files.createDirectory(url("a/b/c"), true);
    EXPECT_TRUE(fs::is_directory(temp / "a/b/c"));
    files.createDirectory(url("a/b/c"), true); // already there: fine
    EXPECT_NE(failureOf([&] { files.createDirectory(url("x/y"), false); }), "(no error)");
    writeFile(temp / "plain", "x");
    EXPECT_NE(failureOf([&] { files.createDirectory(url("plain/sub"), true); }), "(no error)");
}

// These checks take a filesystem path rather than a URL. fileExists follows links, so a dangling
// link counts as absent.
TEST_F(FileManagerTest, existenceFollowsLinksAndReadabilityIsChecked) {
    writeFile(temp / "there", "x");
    fs::create_symlink(temp / "nowhere", temp / "dangling");
    EXPECT_TRUE(files.fileExists(temp / "there"));
    EXPECT_FALSE(files.fileExists(temp / "dangling"));
    EXPECT_FALSE(files.fileExists(temp / "missing"));
    EXPECT_TRUE(files.isReadableFile(temp / "there"));
    EXPECT_FALSE(files.isReadableFile(temp / "missing"));
}

} // namespace
