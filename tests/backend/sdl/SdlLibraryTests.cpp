// GoogleTest comes first: SdlLibrary.h brings in Xlib, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>

// The test reads the table's members under SDL's own names, as the loader does.
#define TARNU_SDL_LIBRARY_LOADER
#include "platform/backend/sdl/SdlLibrary.h"

#include <string>

namespace backend::sdl {
namespace {

TEST(SdlLibrary, OpensSdlWithEveryFunctionTheBackendCalls) {
    std::string failure;
    const auto table = open(libraryName, failure);
    ASSERT_TRUE(table) << failure;
#define TARNU_EXPECT_FOUND(function) EXPECT_NE(table->function, nullptr) << #function;
    TARNU_SDL_FUNCTIONS(TARNU_EXPECT_FOUND)
#undef TARNU_EXPECT_FOUND
    // The table reaches the library itself: an error set through it is read back through it.
    table->SDL_SetError("set through the table %d", 7);
    EXPECT_STREQ(table->SDL_GetError(), "set through the table 7");
    EXPECT_TRUE(load());
    EXPECT_EQ(loadError(), "");
}

TEST(SdlLibrary, SaysWhyItCannotOpenALibrary) {
    struct Case {
        const char* name;
        const char* library;
        std::string expectedInFailure;
    };
    const Case cases[] = {
        {"a library that is not installed", "libtarnu-no-such-library.so.0", "libtarnu-no-such-library.so.0"},
        {"a library without SDL's functions", "libanl.so.1", "libanl.so.1 has no SDL_AddEventWatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string failure;
        EXPECT_FALSE(open(c.library, failure).has_value());
        EXPECT_NE(failure.find(c.expectedInFailure), std::string::npos) << failure;
    }
}

} // namespace
} // namespace backend::sdl
