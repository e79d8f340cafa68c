#pragma once

#include "platform/foundation/URL.h"

#include <optional>
#include <string>

namespace foundation {

// The application's bundle: its resource folder and the values of its Info.plist, which
// lives in that folder.
class Bundle {
  public:
    // The bundle of the running program, found from the executable's location (see
    // `resourceURLForExecutable`). Its resource folder is absent when none is found.
    static Bundle& main();
    // Points `main()` at another resource folder; tests use it to ship their own icons.
    static void setMainResourceURL(std::optional<URL> resourceURL);

    // Looks for the resources of the executable at `executablePath`: "Resources" beside it
    // (the build tree), "../share/tarnu/Resources" (an installation) or "../Resources" (a
    // program one folder below the build tree, such as the tests).
    static std::optional<URL> resourceURLForExecutable(const std::string& executablePath);

    explicit Bundle(std::optional<URL> resourceURL) : resourceURL_(std::move(resourceURL)) {}

    const std::optional<URL>& resourceURL() const { return resourceURL_; }
    // A string value of Info.plist ("CFBundleShortVersionString", "CFBundleVersion", …);
    // absent when the file, the key or a string value is missing.
    std::optional<std::string> objectForInfoDictionaryKey(const std::string& key) const;
    std::optional<std::string> shortVersionString() const {
        return objectForInfoDictionaryKey("CFBundleShortVersionString");
    }
    std::optional<std::string> bundleVersion() const { return objectForInfoDictionaryKey("CFBundleVersion"); }

  private:
    std::optional<URL> resourceURL_;
};

} // namespace foundation
