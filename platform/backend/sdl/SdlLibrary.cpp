#define TARNU_SDL_LIBRARY_LOADER
#include "platform/backend/sdl/SdlLibrary.h"

#include <dlfcn.h>

namespace backend::sdl {

namespace {

/// Where the program itself (the executable this code is linked into) is loaded.
const void* programBase() {
    static const void* base = [] {
        Dl_info info{};
        return dladdr(reinterpret_cast<const void*>(&programBase), &info) ? info.dli_fbase : nullptr;
    }();
    return base;
}

/// The function `name` of `library`; a definition in the program itself comes first, as it does for
/// a library the program is linked with (a test stands in front of an SDL function that way).
void* lookUp(void* library, const char* name) {
    if (void* found = dlsym(RTLD_DEFAULT, name)) {
        Dl_info info{};
        if (dladdr(found, &info) && info.dli_fbase == programBase())
            return found;
    }
    return dlsym(library, name);
}

struct Loaded {
    Functions functions;
    std::string error;
    bool ok = false;
};

const Loaded& loaded() {
    static const Loaded result = [] {
        Loaded attempt;
        if (auto functions = open(libraryName, attempt.error)) {
            attempt.functions = *functions;
            attempt.ok = true;
        }
        return attempt;
    }();
    return result;
}

} // namespace

std::optional<Functions> open(const char* name, std::string& failure) {
    // Kept open for the life of the process, as a library linked at start would be.
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        failure = why ? why : std::string(name) + " could not be opened";
        return std::nullopt;
    }
    Functions table;
#define TARNU_SDL_LOOK_UP(function)                                                                          \
    table.function = reinterpret_cast<decltype(table.function)>(lookUp(library, #function));                 \
    if (!table.function) {                                                                                   \
        failure = std::string(name) + " has no " #function;                                                  \
        dlclose(library);                                                                                    \
        return std::nullopt;                                                                                 \
    }
    TARNU_SDL_FUNCTIONS(TARNU_SDL_LOOK_UP)
#undef TARNU_SDL_LOOK_UP
    return table;
}

bool load() {
    return loaded().ok;
}

const std::string& loadError() {
    return loaded().error;
}

const Functions& functions() {
    return loaded().functions;
}

} // namespace backend::sdl
