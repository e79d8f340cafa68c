#pragma once
// The network library (libcurl), loaded the first time an update check needs it rather than
// when the application starts: it brings two dozen shared libraries of its own, and most runs
// never check for updates. Only the few functions the updater calls are looked up.
#include <curl/curl.h>

#include <optional>
#include <string>

namespace services {

struct CurlLibrary {
    CURLcode (*globalInit)(long flags) = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL* handle) = nullptr;
    CURLcode (*easySetopt)(CURL* handle, CURLoption option, ...) = nullptr;
    CURLcode (*easyPerform)(CURL* handle) = nullptr;
    CURLcode (*easyGetinfo)(CURL* handle, CURLINFO info, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode code) = nullptr;

    /// The shared object's name, as the dynamic loader finds it.
    static constexpr const char* fileName = "libcurl.so.4";

    /// The library, loaded and initialised once per process (any thread); on failure the
    /// reason, such as "the network library libcurl.so.4 is not installed (…)".
    static const CurlLibrary* shared(std::string* failure = nullptr);
    /// Loads the library named `name` without initialising it; nothing, and the reason in
    /// `failure`, when it or one of its functions is missing.
    static std::optional<CurlLibrary> load(const char* name, std::string& failure);
};

} // namespace services
