/*
 * Checks that translateEvent maps SDL's begin, file and complete drop events to the platform's
 * drop events, carrying the file's path only on the file event and the timestamp in seconds.
 */
#include "platform/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace backend;

namespace {

TEST(SdlDropEvents, aDropIsABeginTheFilesAndAComplete) {
    // A writable array, since SDL's drop event holds its file as a non-const char pointer.
    char path[] = "/home/someone/Blue Folder.icns";
    struct Case {
        Uint32 sdlType;
        char* file;
        EventType type;
        std::string path;
    };
    for (const Case& c : {Case{SDL_DROPBEGIN, nullptr, EventType::dropBegin, ""},
                          Case{SDL_DROPFILE, path, EventType::dropFile, path},
                          Case{SDL_DROPCOMPLETE, nullptr, EventType::dropComplete, ""}}) {
        SDL_Event event{};
        event.type = c.sdlType;
        event.drop.file = c.file;
        event.drop.windowID = 0; // no such window: no pointer position to read
        event.drop.timestamp = 2000;
        const auto translated = translateEvent(event, 1);
        ASSERT_TRUE(translated);
        EXPECT_EQ(translated->type, c.type);
        EXPECT_EQ(translated->path, c.path);
        // SDL's 2000 milliseconds read as 2.0 seconds.
        EXPECT_EQ(translated->timestamp, 2.0);
    }
}

} // namespace
