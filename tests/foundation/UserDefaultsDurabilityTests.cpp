// A suite write must survive a power loss: the new file is flushed to the disk before it is
// renamed over the old one, and the folder is flushed after the rename. This program's fsync and
// rename note each call (the path each descriptor or name refers to) and then do the real call.
#include "platform/foundation/UserDefaults.h"

#include "tests/support/TemporaryFolder.h"

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::mutex callsMutex;
std::vector<std::string> calls;
bool recording = false;

void note(std::string call) {
    std::lock_guard lock(callsMutex);
    if (recording)
        calls.push_back(std::move(call));
}

std::string pathOfDescriptor(int fd) {
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ignored).string();
}

template <typename Function> Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd) {
    note("fsync " + pathOfDescriptor(fd));
    static auto next = real<int (*)(int)>("fsync");
    return next(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    note(std::string("rename ") + from + " -> " + to);
    static auto next = real<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}

namespace {

TEST(UserDefaultsDurability, theNewFileIsFlushedBeforeTheRenameAndTheFolderAfterIt) {
    testsupport::TemporaryFolder temp;
    testsupport::ScopedEnvironment dataHome{"XDG_DATA_HOME", temp.path().string()};
    auto suite = foundation::UserDefaults::suite("group.pelmo.folder");
    ASSERT_TRUE(suite);
    const std::string file = suite->fileURL().path();
    const std::string folder = std::filesystem::path(file).parent_path().string();
    suite->set(true, "first"); // creates the folders

    {
        std::lock_guard lock(callsMutex);
        calls.clear();
        recording = true;
    }
    suite->set(true, "second");
    std::vector<std::string> seen;
    {
        std::lock_guard lock(callsMutex);
        recording = false;
        seen = calls;
    }

    ASSERT_EQ(seen.size(), 3u) << testing::PrintToString(seen);
    const std::string temporary = seen[0].substr(std::string("fsync ").size());
    EXPECT_EQ(std::filesystem::path(temporary).parent_path().string(), folder);
    EXPECT_EQ(seen[1], "rename " + temporary + " -> " + file);
    EXPECT_EQ(seen[2], "fsync " + folder);
    EXPECT_TRUE(suite->boolForKey("second"));
}

} // namespace
