/*
 * Tests of IconManager, the icon library kept in an Icons folder under the data home's group
 * container, run against a temporary resource folder that holds shipped icons among other entries.
 * They cover the first-run copy of shipped icons, ordering by a saved order in the suite's
 * defaults or by name, which directory entries count as icons, name clashes on add, removal of
 * leftover import files, the error lines printed to standard output, and refusal of sources that
 * are not regular files or are too large. Failures are checked through captured output and by
 * counting objectWillChange announcements, since a failed step must not reload.
 */
#include "app/IconManager.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/CaseName.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using app::IconItem;
using app::IconManager;
using foundation::URL;
using testsupport::readFile;
using testsupport::writeFile;
namespace fs = std::filesystem;

namespace {

// The line IconManager prints after a shipped-icon copy; tests compare the whole captured output
// with it, so a second copy would show as a second line.
const std::string copiedLine = "Iconos del bundle copiados al App Group container\n";

std::string lowercased(std::string text) {
    // Each byte goes through unsigned char first, as std::tolower requires for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

class IconLibraryTest : public testing::Test {
  protected:
    testsupport::TemporaryFolder temp;
    testsupport::ScopedEnvironment dataHome{"XDG_DATA_HOME", temp / "data"};
    std::optional<URL> originalResources = foundation::Bundle::main().resourceURL();

    // The resource folder mixes three icons (one with an upper-case extension), two app icons
    // differing in case, a plist and a directory named like an icon. A correct copy must match the
    // extension in any case and skip the app icons and the directory.
    IconLibraryTest() {
        writeFile(temp / "Resources/Blue.icns", "blue");
        writeFile(temp / "Resources/Red.icns", "red");
        writeFile(temp / "Resources/Green.ICNS", "green");
        writeFile(temp / "Resources/AppIcon.icns", "app");
        writeFile(temp / "Resources/Dark-APPICON.icns", "app dark");
        writeFile(temp / "Resources/Info.plist", "<plist/>");
        writeFile(temp / "Resources/Folder.icns/inside", "not an icon");
        foundation::Bundle::setMainResourceURL(URL::fileURLWithPath(temp / "Resources"));
    }
    ~IconLibraryTest() override { foundation::Bundle::setMainResourceURL(originalResources); }

    // Under the temporary data home set by dataHome, so each test starts without the folder.
    fs::path icons() const { return temp.path() / "data/group-containers/group.pelmo.folder/Icons"; }
    void addFile(const std::string& name, const std::string& contents = "x") const {
        writeFile(icons() / name, contents);
    }
    // Hidden and temporary files are included, so tests can see any file left behind.
    std::set<std::string> filesInFolder() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(icons()))
            names.insert(entry.path().filename().string());
        return names;
    }
    static std::vector<std::string> fileNames(const IconManager& manager) {
        std::vector<std::string> names;
        for (const auto& icon : manager.icons())
            names.push_back(icon.url.lastPathComponent());
        return names;
    }
    foundation::UserDefaults suite() const { return *foundation::UserDefaults::suite("group.pelmo.folder"); }
    // The shipped icons, in the order the file system lists the resource folder (the order
    // they are copied in).
    std::vector<std::string> shippedInListingOrder() const {
        std::vector<std::string> shipped;
        for (const auto& entry : foundation::FileManager::defaultManager().contentsOfDirectory(
                 URL::fileURLWithPath(temp / "Resources")))
            if (std::string name = entry.url.lastPathComponent(), lower = lowercased(name);
                entry.isRegularFile && lower.ends_with(".icns") && lower.find("appicon") == std::string::npos)
                shipped.push_back(name);
        return shipped;
    }
    // The order in which the file system lists these names in the Icons folder.
    std::vector<std::string> inListingOrder(const std::vector<std::string>& names) const {
        std::vector<std::string> ordered;
        for (const auto& entry : foundation::FileManager::defaultManager().contentsOfDirectory(
                 URL::fileURLWithPath(icons().string())))
            if (std::find(names.begin(), names.end(), entry.url.lastPathComponent()) != names.end())
                ordered.push_back(entry.url.lastPathComponent());
        return ordered;
    }
};

TEST_F(IconLibraryTest, firstRunFillsTheFolderWithShippedIconsExceptAppIcons) {
    testsupport::OutputCapture out(STDOUT_FILENO);
    IconManager manager;
    EXPECT_EQ(out.stop(), copiedLine);
    EXPECT_EQ(filesInFolder(), (std::set<std::string>{"Blue.icns", "Green.ICNS", "Red.icns"}));
    EXPECT_EQ(readFile(icons() / "Blue.icns"), "blue");
    EXPECT_EQ(fileNames(manager), (std::vector<std::string>{"Blue.icns", "Green.ICNS", "Red.icns"}));
}

// The first manager copies and deletes Blue; the second finds the folder present and copies
// nothing, so both together print only one copy line.
TEST_F(IconLibraryTest, anExistingFolderIsNeverRefilled) {
    {
        testsupport::OutputCapture out(STDOUT_FILENO);
        IconManager first;
        first.deleteIcon(first.icons().front()); // Blue
        IconManager second;
        EXPECT_EQ(out.stop(), copiedLine);
        EXPECT_EQ(fileNames(second), (std::vector<std::string>{"Green.ICNS", "Red.icns"}));
    }
    // Only a missing folder is refilled; a file already there is never overwritten.
    fs::remove_all(icons());
    testsupport::OutputCapture out(STDOUT_FILENO);
    IconManager manager;
    EXPECT_EQ(out.stop(), copiedLine);
    EXPECT_EQ(fileNames(manager), (std::vector<std::string>{"Blue.icns", "Green.ICNS", "Red.icns"}));
}

TEST_F(IconLibraryTest, shippedIconsDoNotOverwriteFilesOfTheSameName) {
    // Only the parent exists, so the constructor creates Icons and copies into it.
    fs::create_directories(icons().parent_path());
    IconManager manager; // creates and fills the folder
    writeFile(icons() / "Blue.icns", "mine");
    fs::remove(icons() / "Red.icns");
    testsupport::OutputCapture out(STDOUT_FILENO);
    // Called directly on a filled folder: the changed Blue stays, the removed Red comes back, and
    // the copy line is printed again.
    manager.copyShippedIcons(URL::fileURLWithPath(icons().string()));
    EXPECT_EQ(out.stop(), copiedLine);
    EXPECT_EQ(readFile(icons() / "Blue.icns"), "mine");
    EXPECT_EQ(readFile(icons() / "Red.icns"), "red");
}

// savedOrder lists display names without the extension. nullopt leaves the key unset, while an
// empty vector saves an empty order.
struct SortCase {
    const char* title;
    std::vector<std::string> files;
    std::optional<std::vector<std::string>> savedOrder;
    // Expected file names, in groups; within a group the folder's listing order holds.
    std::vector<std::vector<std::string>> expectedGroups;
};

class IconSortTest : public IconLibraryTest, public testing::WithParamInterface<SortCase> {};

TEST_P(IconSortTest, sortsBySavedOrderOrByName) {
    const SortCase& c = GetParam();
    // The folder exists before the manager is built, so no shipped icons are copied; the expected
    // list joins the groups, each in listing order.
    fs::create_directories(icons()); // an existing folder: no shipped icons
    for (const auto& file : c.files)
        addFile(file);
    if (c.savedOrder)
        suite().set(*c.savedOrder, "tarnu_icon_order");

    IconManager manager;
    std::vector<std::string> expected;
    for (const auto& group : c.expectedGroups)
        for (const auto& name : inListingOrder(group))
            expected.push_back(name);
    EXPECT_EQ(fileNames(manager), expected);
}

// Worked cases: Z (U+005A) comes before a (U+0061), which comes before É (U+00C9), so Zebra,
// apple, Été. A name listed twice takes its first position. Cafe followed by a combining accent is
// canonically Café, and é (U+00E9) sorts after f (U+0066), so Caff comes first; it matches a saved
// Café but not cafe. A bare .icns is not an icon, while .hidden.icns is and sorts first because
// the dot is below a.
INSTANTIATE_TEST_SUITE_P(Table, IconSortTest,
                         testing::Values(SortCase{"savedOrderFirstThenTheRest",
                                                  {"a.icns", "b.icns", "c.icns"},
                                                  {{"b", "a"}},
                                                  {{"b.icns"}, {"a.icns"}, {"c.icns"}}},
                                         SortCase{"emptySavedOrderKeepsListingOrder",
                                                  {"a.icns", "b.icns", "c.icns"},
                                                  std::vector<std::string>{},
                                                  {{"a.icns", "b.icns", "c.icns"}}},
                                         SortCase{"noSavedOrderSortsByName",
                                                  {"c.icns", "a.icns", "b.icns"},
                                                  std::nullopt,
                                                  {{"a.icns"}, {"b.icns"}, {"c.icns"}}},
                                         SortCase{"nameOrderIsByScalarsNotLocale",
                                                  {"apple.icns", "Zebra.icns", "\u00C9t\u00E9.icns"},
                                                  std::nullopt,
                                                  {{"Zebra.icns"}, {"apple.icns"}, {"\u00C9t\u00E9.icns"}}},
                                         SortCase{"duplicateNamesUseTheFirstPosition",
                                                  {"a.icns", "b.icns", "c.icns"},
                                                  {{"b", "a", "c", "b"}},
                                                  {{"b.icns"}, {"a.icns"}, {"c.icns"}}},
                                         SortCase{"sameDisplayNameInTwoCasesSharesAPosition",
                                                  {"A.icns", "A.ICNS", "B.icns"},
                                                  {{"B", "A"}},
                                                  {{"B.icns"}, {"A.icns", "A.ICNS"}}},
                                         SortCase{"namesMissingFromTheOrderFollowInListingOrder",
                                                  {"x.icns", "y.icns", "b.icns"},
                                                  {{"gone", "b"}},
                                                  {{"b.icns"}, {"x.icns", "y.icns"}}},
                                         SortCase{"orderNamesMatchCanonicallyButNotIgnoringCase",
                                                  {"Cafe\u0301.icns", "cafe.icns", "Apple.icns"},
                                                  {{"Caf\u00E9", "Apple"}},
                                                  {{"Cafe\u0301.icns"}, {"Apple.icns"}, {"cafe.icns"}}},
                                         SortCase{"nameOrderComparesCanonicalForms",
                                                  {"Cafe\u0301.icns", "Caff.icns"},
                                                  std::nullopt,
                                                  {{"Caff.icns"}, {"Cafe\u0301.icns"}}},
                                         SortCase{"onlyIcnsFilesInAnyCaseCount",
                                                  {"a.icns", "b.Icns", "notes.txt", "c.icns.bak", ".icns",
                                                   ".hidden.icns"},
                                                  std::nullopt,
                                                  {{".hidden.icns"}, {"a.icns"}, {"b.Icns"}}}),
                         [](const testing::TestParamInfo<SortCase>& param) { return param.param.title; });

// Real.icns is a file, Trap.icns a folder with contents, Linked.icns a link to the file and
// Dangling.icns a link to nothing; only the first and the link to a file count.
TEST_F(IconLibraryTest, foldersAndBrokenLinksNamedLikeIconsAreNotIcons) {
    fs::create_directories(icons());
    addFile("Real.icns");
    writeFile(icons() / "Trap.icns/keep.txt", "precious");
    fs::create_symlink(icons() / "Real.icns", icons() / "Linked.icns");
    fs::create_symlink(icons() / "nowhere", icons() / "Dangling.icns");
    IconManager manager;
    EXPECT_EQ(fileNames(manager), (std::vector<std::string>{"Linked.icns", "Real.icns"}));

    // Even when asked to, deletion never takes a folder with its contents.
    int announcements = 0;
    // The subscription lives as long as watching, and each announcement would mean a reload.
    auto watching = manager.objectWillChange().sink([&] { ++announcements; });
    testsupport::OutputCapture out(STDOUT_FILENO);
    // An IconItem built by hand for the folder, which the library itself does not list.
    manager.deleteIcon(IconItem(URL::fileURLWithPath((icons() / "Trap.icns").string())));
    EXPECT_EQ(out.stop(),
              "Error eliminando icono: \u201CTrap.icns\u201D couldn\u2019t be removed because it is a "
              "folder.\n");
    EXPECT_EQ(readFile(icons() / "Trap.icns/keep.txt"), "precious");
    EXPECT_EQ(announcements, 0); // nothing was removed: no reload
}

// existing files already in the folder, the source file's name, and the name the add should
// create.
struct ClashCase {
    std::vector<std::string> existing;
    std::string source;
    std::string created;
};

class IconNameClashTest : public IconLibraryTest, public testing::WithParamInterface<ClashCase> {};

TEST_P(IconNameClashTest, addedIconTakesTheFirstFreeName) {
    const ClashCase& c = GetParam();
    fs::create_directories(icons());
    for (const auto& name : c.existing)
        addFile(name, "old");
    // The source sits outside the library, under its own folder.
    writeFile(temp.path() / "chosen" / c.source, "added");

    IconManager manager;
    testsupport::OutputCapture out(STDOUT_FILENO);
    manager.addIcon(URL::fileURLWithPath((temp.path() / "chosen" / c.source).string()));
    EXPECT_EQ(out.stop(), "");

    std::set<std::string> expectedFiles(c.existing.begin(), c.existing.end());
    expectedFiles.insert(c.created);
    EXPECT_EQ(filesInFolder(), expectedFiles); // no temporary file left behind
    EXPECT_EQ(readFile(icons() / c.created), "added");
    for (const auto& name : c.existing)
        EXPECT_EQ(readFile(icons() / name), "old");
    auto names = fileNames(manager);
    EXPECT_NE(std::find(names.begin(), names.end(), c.created), names.end());
}

// Blue and Blue 2 taken gives Blue 3, and Gold with Gold 3 gives Gold 2, the lowest free number.
// Red.ICNS taken gives Red 2.icns with a lower-case extension, while Teal.ICNS beside Teal.icns is
// kept as it is, since the two names differ.
INSTANTIATE_TEST_SUITE_P(Table, IconNameClashTest,
                         testing::Values(ClashCase{{"Blue.icns", "Blue 2.icns"}, "Blue.icns", "Blue 3.icns"},
                                         ClashCase{{"Red.ICNS"}, "Red.ICNS", "Red 2.icns"},
                                         ClashCase{{}, "Green.icns", "Green.icns"},
                                         ClashCase{{"Teal.icns"}, "Teal.ICNS", "Teal.ICNS"},
                                         ClashCase{{"Gold.icns", "Gold 3.icns"}, "Gold.icns", "Gold 2.icns"}),
                         [](const testing::TestParamInfo<ClashCase>& param) {
                             // Builds each case's test name from the source and created names.
                             return testsupport::caseName(param.param.source + " as " + param.param.created);
                         });

TEST_F(IconLibraryTest, deletedIconReturnsToItsSavedPositionWhenAddedAgain) {
    fs::create_directories(icons());
    for (const char* name : {"a.icns", "b.icns", "c.icns"})
        addFile(name);
    // Saved as display names, so b keeps its place between c and a.
    suite().set(std::vector<std::string>{"c", "b", "a"}, "tarnu_icon_order");
    IconManager manager;
    writeFile(temp / "backup/b.icns", "b again");

    // Index 1 is b, by the saved order c, b, a.
    manager.deleteIcon(manager.icons()[1]);
    EXPECT_EQ(fileNames(manager), (std::vector<std::string>{"c.icns", "a.icns"}));
    // Deleting leaves the saved order untouched, which is what lets b return to its place.
    EXPECT_EQ(suite().stringArray("tarnu_icon_order"), (std::vector<std::string>{"c", "b", "a"}));

    manager.addIcon(URL::fileURLWithPath(temp / "backup/b.icns"));
    EXPECT_EQ(fileNames(manager), (std::vector<std::string>{"c.icns", "b.icns", "a.icns"}));
}

TEST_F(IconLibraryTest, eachAddReloadsWithFreshIdentifiers) {
    fs::create_directories(icons());
    addFile("a.icns");
    IconManager manager;
    int announcements = 0;
    auto watching = manager.objectWillChange().sink([&] { ++announcements; });
    // Each add reloads the list and gives each item a new identifier, so a's identifier is
    // collected once at the start and after each of the three adds; four distinct values and three
    // announcements are expected.
    std::set<std::string> identifiersOfA{manager.icons().front().id.uuidString()};
    for (const char* name : {"x.icns", "y.icns", "z.icns"}) {
        writeFile(temp.path() / "chosen" / name, name);
        manager.addIcon(URL::fileURLWithPath((temp.path() / "chosen" / name).string()));
        identifiersOfA.insert(manager.icons().front().id.uuidString());
    }
    EXPECT_EQ(announcements, 3);
    EXPECT_EQ(identifiersOfA.size(), 4u);
    EXPECT_EQ(fileNames(manager), (std::vector<std::string>{"a.icns", "x.icns", "y.icns", "z.icns"}));
}

// An import killed mid-copy leaves its hidden copy behind; the next import removes those of
// processes that are gone and those long untouched, and leaves a live import's copy alone.
TEST_F(IconLibraryTest, anImportRemovesCopiesThatKilledImportsLeft) {
    fs::create_directories(icons());
    addFile("a.icns");
    // A child that exits at once and is reaped, leaving a process id that no longer runs.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    // Named with the gone child's id, this process's id, and a middle part that is no process id.
    const std::string ofGoneImport = ".tarnu-import-" + std::to_string(gone) + ".3F2A.tmp";
    const std::string ofLiveImport = ".tarnu-import-" + std::to_string(getpid()) + ".9C1B.tmp";
    const std::string oldWithoutOwner = ".tarnu-import-5D0E8A2C-1111-4222-8333-944445555666.tmp";
    for (const auto& name : {ofGoneImport, ofLiveImport, oldWithoutOwner})
        addFile(name, "half an icon");
    // Backdated an hour, old enough for the import to remove a copy with no process id.
    fs::last_write_time(icons() / oldWithoutOwner, fs::file_time_type::clock::now() - std::chrono::hours(1));
    IconManager manager;

    writeFile(temp / "chosen/b.icns", "b");
    manager.addIcon(URL::fileURLWithPath(temp / "chosen/b.icns"));

    EXPECT_EQ(filesInFolder(), (std::set<std::string>{"a.icns", "b.icns", ofLiveImport}));
}

TEST_F(IconLibraryTest, savedOrderFollowsTheListAndIsReadBack) {
    fs::create_directories(icons());
    for (const char* name : {"a.icns", "b.icns", "c.icns"})
        addFile(name);
    IconManager manager;
    auto reordered = manager.icons();
    // Rotating a, b, c left by two gives c, a, b.
    std::rotate(reordered.begin(), reordered.begin() + 2, reordered.end()); // c, a, b
    int announcements = 0;
    auto watching = manager.objectWillChange().sink([&] { ++announcements; });
    manager.setIcons(reordered);
    manager.saveOrder();
    // One announcement in total, so it comes from setIcons; saveOrder only writes the defaults.
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(suite().stringArray(manager.iconOrderKey), (std::vector<std::string>{"c", "a", "b"}));
    // A fresh manager reads the saved order back.
    EXPECT_EQ(fileNames(IconManager()), (std::vector<std::string>{"c.icns", "a.icns", "b.icns"}));
}

TEST_F(IconLibraryTest, withoutAContainerNothingLoadsAndEachAccessSaysSo) {
    // A regular file where the data home's folder would be, so the container cannot be created
    // under it.
    writeFile(temp / "blocker", "x");
    testsupport::ScopedEnvironment blocked("XDG_DATA_HOME", temp / "blocker/data");
    testsupport::OutputCapture out(STDOUT_FILENO);
    IconManager manager;
    EXPECT_TRUE(manager.icons().empty());
    EXPECT_EQ(out.text(),
              "No se pudo acceder al App Group container\nNo se encontr\u00F3 la carpeta de iconos\n");
    writeFile(temp / "chosen/Blue.icns", "x");
    manager.addIcon(URL::fileURLWithPath(temp / "chosen/Blue.icns"));
    // addIcon prints the container line once more, and saveOrder prints nothing.
    manager.saveOrder(); // the suite cannot be opened either: nothing happens
    EXPECT_EQ(out.stop(),
              "No se pudo acceder al App Group container\nNo se encontr\u00F3 la carpeta de iconos\n"
              "No se pudo acceder al App Group container\n");
}

TEST_F(IconLibraryTest, failedLoadKeepsTheListAsItWas) {
    IconManager manager;
    auto before = manager.icons();
    fs::remove_all(icons());
    // A file replaces the folder after the first load, so the reload fails.
    writeFile(icons(), "a file where the folder was");
    int announcements = 0;
    auto watching = manager.objectWillChange().sink([&] { ++announcements; });
    testsupport::OutputCapture out(STDOUT_FILENO);
    manager.loadIcons();
    EXPECT_EQ(out.stop(),
              "Error cargando iconos: The file \u201CIcons\u201D couldn\u2019t be opened because it "
              "isn\u2019t a folder.\n");
    EXPECT_EQ(manager.icons(), before);
    EXPECT_EQ(announcements, 0);
}

TEST_F(IconLibraryTest, failedAddPrintsAndDoesNotReload) {
    IconManager manager;
    int announcements = 0;
    auto watching = manager.objectWillChange().sink([&] { ++announcements; });
    testsupport::OutputCapture out(STDOUT_FILENO);
    // A source that does not exist; the error is printed and nothing is announced.
    manager.addIcon(URL::fileURLWithPath(temp / "Missing.icns"));
    EXPECT_EQ(out.stop(), "Error a\u00F1adiendo icono: The file \u201CMissing.icns\u201D couldn\u2019t be "
                          "opened because there is "
                          "no such file.\n");
    EXPECT_EQ(announcements, 0);
}

TEST_F(IconLibraryTest, deletingAFileAlreadyGonePrintsTheErrorAndDropsItsCell) {
    IconManager manager;
    const IconItem blue = manager.icons().front();
    ASSERT_EQ(blue.displayName(), "Blue");
    // Removed behind the manager's back.
    fs::remove(blue.url.path());
    testsupport::OutputCapture out(STDOUT_FILENO);
    manager.deleteIcon(blue);
    EXPECT_EQ(out.stop(), "Error eliminando icono: \u201CBlue.icns\u201D couldn\u2019t be removed because it "
                          "doesn\u2019t exist.\n");
    // Although the removal failed, Blue's cell is gone afterwards.
    EXPECT_EQ(fileNames(manager), (std::vector<std::string>{"Green.ICNS", "Red.icns"}));
}

TEST_F(IconLibraryTest, unreadableResourcesPrintTheCopyErrorAndTheFolderStaysEmpty) {
    // A resource path with nothing there: the copy prints its error, while the Icons folder is
    // still created and left empty.
    foundation::Bundle::setMainResourceURL(URL::fileURLWithPath(temp / "NoResources"));
    testsupport::OutputCapture out(STDOUT_FILENO);
    IconManager manager;
    EXPECT_EQ(out.stop(),
              "Error copiando iconos del bundle: The file \u201CNoResources\u201D couldn\u2019t be "
              "opened because there is no such file.\n");
    EXPECT_TRUE(fs::is_directory(icons()));
    EXPECT_TRUE(manager.icons().empty());

    // Without a resource folder at all the copy is skipped silently.
    fs::remove_all(icons());
    // No resource URL at all.
    foundation::Bundle::setMainResourceURL(std::nullopt);
    testsupport::OutputCapture quiet(STDOUT_FILENO);
    IconManager again;
    EXPECT_EQ(quiet.stop(), "");
}

TEST_F(IconLibraryTest, uncreatableFolderStillTriesTheCopyAndStopsAtTheFirstFailure) {
    fs::create_directories(icons().parent_path());
    // A link to nothing, so the folder cannot be created under that name, yet the copy is still
    // tried.
    fs::create_symlink(temp / "nowhere", icons()); // exists as a name, yet leads nowhere
    testsupport::OutputCapture out(STDOUT_FILENO);
    IconManager manager;
    // The first icon in listing order fails and stops the copy, and the load that follows fails
    // too, so two lines are printed.
    EXPECT_EQ(out.stop(), "Error copiando iconos del bundle: \u201C" + shippedInListingOrder().front() +
                              "\u201D couldn\u2019t be copied to \u201CIcons\u201D because the folder "
                              "doesn\u2019t exist.\n"
                              "Error cargando iconos: The file \u201CIcons\u201D couldn\u2019t be opened "
                              "because there is no such file.\n");
    EXPECT_TRUE(manager.icons().empty());
}

// A shipped icon whose copy fails (here: larger than the file-size limit) ends the copy there;
// the icons listed after it are not copied.
TEST_F(IconLibraryTest, shippedIconCopyStopsAtTheFirstFailedCopy) {
    const std::vector<std::string> shipped = shippedInListingOrder();
    ASSERT_EQ(shipped.size(), 3u);
    // 256 KiB, four times the 64 KiB limit set below, so only the second copy fails.
    writeFile(temp.path() / "Resources" / shipped[1], std::string(256 * 1024, 'x'));

    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit limited = original;
    limited.rlim_cur = 64 * 1024;
    // Ignored, so a write past the limit fails with an error instead of killing the test process.
    auto originalHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    testsupport::OutputCapture out(STDOUT_FILENO);
    IconManager manager;
    std::string printed = out.stop();
    // Restored right after the constructor, before any check, so later writes in this process have
    // no limit.
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, originalHandler);

    EXPECT_EQ(printed, "Error copiando iconos del bundle: \u201C" + shipped[1] +
                           "\u201D couldn\u2019t be copied to \u201CIcons\u201D.\n");
    EXPECT_EQ(filesInFolder(), std::set<std::string>{shipped[0]}); // no partial copy left either
    EXPECT_EQ(fileNames(manager), std::vector<std::string>{shipped[0]});
}

// Runs `action` in a child process that has five seconds and may write no more than 1 MB, so
// that an add that would wait forever (a pipe without a writer) or never end (/dev/zero) fails
// the test instead of hanging it or filling the disk. Returns whether the child finished.
bool finishesInChild(const std::function<void()>& action) {
    const pid_t child = fork();
    if (child == 0) {
        // The alarm's default action kills the child, so WIFEXITED fails and the call returns
        // false.
        alarm(5);
        const rlimit small{1 << 20, 1 << 20};
        // 1 MiB for both the soft and the hard limit.
        setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, SIG_IGN);
        action();
        _exit(0);
    }
    int status = 0;
    // A failed fork, a signal, or any exit code other than 0 (such as the 3 an action uses) all
    // count as not finished.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void makeSocket(const fs::path& path) {
    // Zero-initialised, so the name copied below stays terminated as long as it is shorter than
    // sun_path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    ASSERT_LT(name.size(), sizeof address.sun_path);
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Binding creates the socket file, and it stays after the descriptor is closed.
    close(fd);
}

// Only regular files are added: a named pipe is refused without waiting for a writer, a device
// is never read, and a file larger than the icon reader takes is refused before it is copied.
TEST_F(IconLibraryTest, addTakesOnlyRegularFilesTheReaderCanTake) {
    IconManager manager;
    const std::set<std::string> before = filesInFolder();
    // A folder, a named pipe, links to two devices, a socket and a sparse file: each has an icon
    // name but none is a regular file of allowed size.
    fs::create_directories(temp / "outside/Folder.icns");
    ASSERT_EQ(mkfifo((temp / "outside/Pipe.icns").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", temp / "outside/Null.icns");
    fs::create_symlink("/dev/zero", temp / "outside/Zero.icns");
    makeSocket(temp / "outside/Socket.icns");
    { // sparse: one byte over 64 MiB, taking no room
        std::ofstream huge(temp / "outside/Huge.icns", std::ios::binary);
        // Seeking to 64 << 20 = 67,108,864 and writing one byte gives 67,108,865 bytes, one over
        // 64 MiB.
        huge.seekp((std::streamoff{64} << 20));
        huge.put('x');
    }

    const std::string notRegular =
        " couldn\u2019t be copied to \u201CIcons\u201D because it isn\u2019t a regular file.\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Pipe.icns", "\u201CPipe.icns\u201D" + notRegular},
        {"Null.icns", "\u201CNull.icns\u201D" + notRegular},
        {"Zero.icns", "\u201CZero.icns\u201D" + notRegular},
        {"Socket.icns", "\u201CSocket.icns\u201D" + notRegular},
        {"Folder.icns",
         "\u201CFolder.icns\u201D couldn\u2019t be copied to \u201CIcons\u201D because it is a folder.\n"},
        {"Huge.icns",
         "\u201CHuge.icns\u201D couldn\u2019t be copied to \u201CIcons\u201D because it is larger "
         "than 64 MB.\n"},
    };
    for (const auto& [name, description] : cases) {
        testsupport::OutputCapture out(STDOUT_FILENO);
        // Each add runs in a child, so a blocking open of the pipe or an endless read of the zero
        // device ends with the alarm. The child writes to the same captured output, and whatever
        // it changes in its own copy of manager stays in the child.
        const bool finished = finishesInChild([&] {
            int announcements = 0;
            auto watching = manager.objectWillChange().sink([&] { ++announcements; });
            manager.addIcon(URL::fileURLWithPath(temp / ("outside/" + name)));
            if (announcements != 0)
                _exit(3); // a refused add must not reload
        });
        EXPECT_TRUE(finished) << name;
        EXPECT_EQ(out.stop(), "Error a\u00F1adiendo icono: " + description) << name;
        // Checked on disk from the parent, so a stray temporary file would show.
        EXPECT_EQ(filesInFolder(), before) << name; // no copy, not even a temporary one
    }
}

// The first-run copy takes only the regular files among the shipped icons; the others are
// left out with a line in the log, and the rest are copied.
TEST_F(IconLibraryTest, shippedEntriesThatAreNoRegularFilesAreLeftOutAndLogged) {
    // A pipe and a link to the zero device join the shipped entries beside the Folder.icns
    // directory; the copy runs in a child in case it would block on them.
    ASSERT_EQ(mkfifo((temp / "Resources/Pipe.icns").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", temp / "Resources/Zero.icns");
    testsupport::OutputCapture out(STDOUT_FILENO);
    testsupport::OutputCapture log(STDERR_FILENO);
    const bool finished = finishesInChild([] { IconManager manager; });
    const std::string logged = log.stop();
    EXPECT_TRUE(finished);
    EXPECT_EQ(out.stop(), copiedLine);
    EXPECT_EQ(filesInFolder(), (std::set<std::string>{"Blue.icns", "Green.ICNS", "Red.icns"}));
    // Each skip goes to standard error with the entry's full path, while standard output still
    // holds only the copy line.
    for (const char* name : {"Pipe.icns", "Zero.icns", "Folder.icns"})
        EXPECT_NE(logged.find("Shipped icon " + temp / ("Resources/" + std::string(name)) +
                              " skipped: not a regular file\n"),
                  std::string::npos)
            << logged;
}

// A reader (the Finder extension) that lists the folder while an icon is added must never
// find it under an icon name before it is complete.
TEST_F(IconLibraryTest, addedIconAppearsOnlyWhenComplete) {
    // 32 MiB, so the copy lasts long enough for the reader thread to list the folder many times.
    const std::size_t size = 32u << 20;
    writeFile(temp / "big/Big.icns", std::string(size, 'i'));
    IconManager manager;
    std::atomic<bool> done = false;
    std::atomic<int> partialSightings = 0, strayIcons = 0;
    std::thread reader([&] {
        while (!done) {
            std::error_code error;
            // The error_code form, because entries can vanish between listing and reading while
            // the add runs.
            for (const auto& entry : fs::directory_iterator(icons(), error)) {
                std::string name = entry.path().filename().string();
                // A size check that itself fails is not counted as a partial sighting.
                if (name == "Big.icns" && fs::file_size(entry.path(), error) != size && !error)
                    ++partialSightings;
                // Any other icn-named entry would be a working copy visible under an icon name.
                if (name.ends_with(".icns") && name != "Big.icns" && name != "Blue.icns" &&
                    name != "Red.icns" && name != "Green.ICNS")
                    ++strayIcons;
            }
        }
    });
    manager.addIcon(URL::fileURLWithPath(temp / "big/Big.icns"));
    done = true;
    reader.join();
    EXPECT_EQ(partialSightings, 0);
    EXPECT_EQ(strayIcons, 0);
    EXPECT_EQ(fs::file_size(icons() / "Big.icns"), size);
    // The three shipped icons plus Big.icns, with no working copy left.
    EXPECT_EQ(filesInFolder().size(), 4u);
}

} // namespace
