#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// A location: a file path (`file:` URLs) or a remote address such as an https feed. Path
// helpers follow the platform's rules: the extension is what follows the last dot of the
// last component, unless that dot starts the component or ends it.
class URL {
  public:
    // A file URL for `path`; a relative path is taken from the current directory.
    static URL fileURLWithPath(std::string_view path);
    // Parses an absolute URL ("https://host/path", "file:///path", or one without an
    // authority such as "mailto:someone@example.org?subject=Hi"); absent when malformed.
    static std::optional<URL> fromString(std::string_view text);

    bool isFileURL() const { return scheme_ == "file"; }
    const std::string& scheme() const { return scheme_; }
    const std::string& host() const { return host_; }
    // The decoded path ("/a/b c.icns"), without a trailing slash except for the root.
    const std::string& path() const { return path_; }
    // The URL as text, with the path percent-encoded ("file:///a/b%20c.icns").
    std::string absoluteString() const;

    std::string lastPathComponent() const;
    std::string pathExtension() const;
    URL deletingPathExtension() const;
    URL deletingLastPathComponent() const;
    URL appendingPathComponent(std::string_view component) const;

    bool operator==(const URL& other) const = default;

  private:
    URL(std::string scheme, std::string host, std::string path, std::string suffix);
    static std::optional<URL> opaqueURL(std::string scheme, std::string_view rest);

    std::string scheme_;
    std::string host_; // authority: host and optional port
    std::string path_;
    std::string suffix_; // query and fragment, kept as written
    // For a URL without an authority ("mailto:a@b"): the part after the scheme up to the
    // query, kept as written; empty otherwise.
    std::string opaquePart_;
};

} // namespace foundation

template <> struct std::hash<foundation::URL> {
    std::size_t operator()(const foundation::URL& url) const noexcept {
        return std::hash<std::string>{}(url.absoluteString());
    }
};
