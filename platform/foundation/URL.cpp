/*
 * Implements URL. fromString splits text into a lowercased scheme, a host, a percent-decoded path
 * and the raw query and fragment suffix. Text with no "//" after the scheme goes to opaqueURL
 * instead. fileURLWithPath turns a path into an absolute, normalised file URL with no host.
 * absoluteString percent-encodes the path again. The path helpers copy the URL and change only
 * path_. File URLs keep no host and no suffix.
 */
#include "platform/foundation/URL.h"

#include <cctype>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace foundation {

namespace {

// Collapses repeated slashes and drops a trailing one, as the platform's file URLs do.
std::string normalisedPath(std::string_view path) {
    std::string result;
    result.reserve(path.size());
    for (char c : path) {
        // For example, "/a//b/" becomes "/a/b/" here and "/a/b" after the trailing slash is
        // dropped. "/" and "//" both give "/", and an empty path stays empty.
        if (c == '/' && !result.empty() && result.back() == '/')
            continue;
        result.push_back(c);
    }
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

std::string currentDirectory() {
    std::vector<char> buffer(4096);
    // The buffer doubles while the path does not fit. Any other getcwd failure falls back to "/".
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool isUnreservedPathByte(unsigned char c) {
    if (std::isalnum(c))
        return true;
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '/':
    case ':':
    case '@':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
        return true;
    default:
        return false;
    }
}

std::string percentEncoded(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string result;
    for (unsigned char c : path) {
        if (isUnreservedPathByte(c)) {
            result.push_back(static_cast<char>(c));
        } else {
            result.push_back('%');
            // Each byte is written as two uppercase hex digits: a space becomes "%20" and the byte
            // 0xC3 becomes "%C3".
            result.push_back(hex[c >> 4]);
            result.push_back(hex[c & 0xF]);
        }
    }
    return result;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            result.push_back(text[i]);
            continue;
        }
        // Two characters must follow the '%': "%4" or a trailing "%" makes the whole text invalid.
        if (i + 2 >= text.size())
            return std::nullopt;
        int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%2F" decodes to '/', so after decoding an encoded slash cannot be told from a real one.
        result.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return result;
}

bool isValidScheme(std::string_view scheme) {
    // A scheme is a letter followed by letters, digits, '+', '-' or '.'. For example, "x-y+z.1"
    // passes and "1http" fails.
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0])))
        return false;
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

bool hasForbiddenCharacters(std::string_view text) {
    // Control bytes, space, DEL and these punctuation marks anywhere in the text reject it
    // outright. They are never encoded on the way in.
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
            c == '{' || c == '|' || c == '}')
            return true;
    return false;
}

std::string lowercased(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

} // namespace

URL::URL(std::string scheme, std::string host, std::string path, std::string suffix)
    : scheme_(std::move(scheme)), host_(std::move(host)), path_(std::move(path)), suffix_(std::move(suffix)) {
}

URL URL::fileURLWithPath(std::string_view path) {
    std::string absolute =
        !path.empty() && path[0] == '/' ? std::string(path) : currentDirectory() + "/" + std::string(path);
    return URL("file", "", normalisedPath(absolute), "");
}

std::optional<URL> URL::opaqueURL(std::string scheme, std::string_view rest) {
    // "scheme:part?query#fragment" without "//": nothing to parse into a host and path.
    const auto suffixStart = rest.find_first_of("?#");
    const std::string_view part = rest.substr(0, suffixStart);
    // An empty part, a part that starts with '/', and any "file:" without "//" are all rejected.
    if (part.empty() || part[0] == '/' || scheme == "file")
        return std::nullopt;
    auto decoded = percentDecoded(part);
    if (!decoded)
        return std::nullopt;
    URL url(std::move(scheme), "", *decoded,
            std::string(suffixStart == std::string_view::npos ? std::string_view{} : rest.substr(suffixStart)));
    // A non-empty opaquePart_ marks the URL as opaque. absoluteString then writes this part
    // exactly as it was given. For example, "mailto:a%40b?x" keeps "a%40b", while its path is
    // "a@b" and its suffix is "?x".
    url.opaquePart_ = std::string(part);
    return url;
}

std::optional<URL> URL::fromString(std::string_view text) {
    if (hasForbiddenCharacters(text))
        return std::nullopt;
    auto colon = text.find(':');
    if (colon == std::string_view::npos || !isValidScheme(text.substr(0, colon)))
        return std::nullopt;
    std::string scheme = lowercased(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);
    if (rest.substr(0, 2) != "//")
        return opaqueURL(std::move(scheme), rest);
    rest.remove_prefix(2);
    auto pathStart = rest.find_first_of("/?#");
    std::string host(rest.substr(0, pathStart));
    rest = pathStart == std::string_view::npos ? std::string_view{} : rest.substr(pathStart);
    auto suffixStart = rest.find_first_of("?#");
    auto path = percentDecoded(rest.substr(0, suffixStart));
    std::string suffix(suffixStart == std::string_view::npos ? std::string_view{} : rest.substr(suffixStart));
    if (!path)
        return std::nullopt;
    if (scheme == "file") {
        if (!host.empty() && host != "localhost")
            return std::nullopt;
        return URL("file", "", normalisedPath(path->empty() ? "/" : *path), "");
    }
    if (host.empty())
        return std::nullopt;
    return URL(scheme, host, *path, suffix);
}

std::string URL::absoluteString() const {
    if (!opaquePart_.empty())
        return scheme_ + ":" + opaquePart_ + suffix_;
    // Only the path is re-encoded. The host and suffix are written as they were stored.
    return scheme_ + "://" + host_ + percentEncoded(path_) + suffix_;
}

std::string URL::lastPathComponent() const {
    // The path keeps no trailing slash except for the root, so the name follows the last one.
    if (path_.empty() || path_ == "/")
        return path_;
    auto slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string URL::pathExtension() const {
    std::string component = lastPathComponent();
    auto dot = component.rfind('.');
    // For example, "a.tar.gz" gives "gz", while ".profile" and "name." give no extension.
    if (dot == std::string::npos || dot == 0 || dot + 1 == component.size())
        return "";
    return component.substr(dot + 1);
}

URL URL::deletingPathExtension() const {
    std::string extension = pathExtension();
    if (extension.empty())
        return *this;
    URL copy = *this;
    // The extension and its dot are cut off: "/d/a.tar.gz" becomes "/d/a.tar".
    copy.path_.resize(path_.size() - extension.size() - 1);
    return copy;
}

URL URL::deletingLastPathComponent() const {
    URL copy = *this;
    auto slash = path_.rfind('/');
    // A path with no slash becomes empty. "/a" and "/" both give "/".
    if (slash == std::string::npos)
        copy.path_.clear();
    else
        copy.path_ = slash == 0 ? "/" : path_.substr(0, slash);
    return copy;
}

URL URL::appendingPathComponent(std::string_view component) const {
    URL copy = *this;
    std::string joined = path_;
    if (joined.empty() || joined.back() != '/')
        joined.push_back('/');
    joined.append(component);
    // Only file URLs are normalised again. Appending "b/" to "/a" gives "/a/b" for a file URL and
    // "/a/b/" otherwise.
    copy.path_ = isFileURL() ? normalisedPath(joined) : joined;
    return copy;
}

} // namespace foundation
