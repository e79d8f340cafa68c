/*
 * Loads the network library at run time and fills CurlLibrary's function pointers. `shared` does
 * the load and the global initialisation once per process. It keeps the outcome, the library or
 * the reason it failed, for every later caller.
 */
#include "platform/services/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace services {
namespace {

// Looks up one symbol into a typed function pointer; on a miss it writes the reason and returns
// false, so the && chain in `load` stops at the first missing function and keeps that reason.
template <class Function>
bool resolve(void* handle, const char* symbol, Function& function, std::string& failure) {
    function = reinterpret_cast<Function>(dlsym(handle, symbol));
    if (!function)
        failure = "the network library lacks " + std::string(symbol);
    return function != nullptr;
}

} // namespace

std::optional<CurlLibrary> CurlLibrary::load(const char* name, std::string& failure) {
    // Kept loaded for the rest of the process: the updater may check again at any time.
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        failure = "the network library " + std::string(name) + " is not installed (" +
                  (reason ? reason : "not found") + ")";
        return std::nullopt;
    }
    CurlLibrary library;
    if (resolve(handle, "curl_global_init", library.globalInit, failure) &&
        resolve(handle, "curl_easy_init", library.easyInit, failure) &&
        resolve(handle, "curl_easy_cleanup", library.easyCleanup, failure) &&
        resolve(handle, "curl_easy_setopt", library.easySetopt, failure) &&
        resolve(handle, "curl_easy_perform", library.easyPerform, failure) &&
        resolve(handle, "curl_easy_getinfo", library.easyGetinfo, failure) &&
        resolve(handle, "curl_easy_strerror", library.easyStrerror, failure))
        return library;
    // A function was missing, so the handle is released and nothing of the library is kept.
    dlclose(handle);
    return std::nullopt;
}

const CurlLibrary* CurlLibrary::shared(std::string* failure) {
    static std::once_flag loaded;
    static std::optional<CurlLibrary> library;
    static std::string reason;
    // The lambda runs once even when several threads call together; the others wait, then read the
    // stored library or reason, so a failed load is never retried.
    std::call_once(loaded, [] {
        library = load(fileName, reason);
        // A library that loads but fails its global initialisation counts as absent, with its own
        // reason.
        if (library && library->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            reason = "the network library could not start";
            library.reset();
        }
    });
    if (!library && failure)
        *failure = reason;
    return library ? &*library : nullptr;
}

} // namespace services
