/*
 * Finds localised text in the main bundle's strings tables and fills in its format specifiers.
 * resolve calls lookupLocalizedString, which builds the table path from the bundle's resource
 * folder. The first lookup of a path reads and parses the file through loadTable and
 * StringsParser, and the result is cached per path under one mutex. formatLocalized then walks the
 * found text, or the key, consuming arguments and rendering them with describe, formatFloat or
 * formatInteger. A table that is missing or fails to parse is cached as absent too, so its file is
 * not read again until clearStringsTableCache.
 */
#include "platform/views/core/LocalizedStringKey.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/views/drawing/SymbolImages.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

namespace ui {
namespace {

// ---- strings table parser ----

class StringsParser {
  public:
    explicit StringsParser(std::string_view text) : text_(text) {}

    // Entries continue until the end of the text. Any syntax error anywhere discards the whole
    // table, including entries parsed before it, and a key that repeats later replaces the earlier
    // value.
    std::optional<std::map<std::string, std::string>> parse() {
        std::map<std::string, std::string> entries;
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            pos_ = 3; // byte-order mark
        for (;;) {
            if (!skipSpaceAndComments())
                return std::nullopt;
            if (pos_ >= text_.size())
                return entries;
            auto key = quoted();
            if (!key || !skipSpaceAndComments() || !expect('=') || !skipSpaceAndComments())
                return std::nullopt;
            auto value = quoted();
            if (!value || !skipSpaceAndComments() || !expect(';'))
                return std::nullopt;
            entries.insert_or_assign(std::move(*key), std::move(*value));
        }
    }

  private:
    bool expect(char c) {
        if (pos_ >= text_.size() || text_[pos_] != c)
            return false;
        ++pos_;
        return true;
    }

    // False on an unterminated block comment.
    bool skipSpaceAndComments() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                // A line comment that reaches the end of the text without a newline ends the scan
                // there.
                const size_t end = text_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (text_.substr(pos_, 2) == "/*") {
                const size_t end = text_.find("*/", pos_ + 2);
                if (end == std::string_view::npos)
                    return false;
                pos_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // Returns none when the opening quote is missing, when the closing quote never comes, or when
    // a backslash is the last character.
    std::optional<std::string> quoted() {
        if (!expect('"'))
            return std::nullopt;
        std::string out;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"')
                return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size())
                return std::nullopt;
            const char e = text_[pos_++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'U':
            case 'u': {
                if (pos_ + 4 > text_.size())
                    return std::nullopt;
                unsigned value = 0;
                const auto [end, ec] =
                    std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, value, 16);
                if (ec != std::errc() || end != text_.data() + pos_ + 4)
                    return std::nullopt;
                out += utf8(char32_t(value));
                pos_ += 4;
                break;
            }
            default:
                out += e;
                break; // \" \\ and any other escaped character stand for themselves
            }
        }
        return std::nullopt;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

// ---- table cache ----

using Table = std::map<std::string, std::string>;

std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}
// Keyed by full file path. A value of none records a table that could not be opened or parsed, so
// the failure is remembered as well.
std::unordered_map<std::string, std::optional<Table>>& cache() {
    static std::unordered_map<std::string, std::optional<Table>> c;
    return c;
}

std::optional<Table> loadTable(const std::string& path) {
    // Binary mode keeps the bytes as written, so the parser sees the UTF-8 text and any byte-order
    // mark unchanged.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    auto table = parseStringsTable(text.str());
    // Only a parse failure is logged; a file that cannot be opened returns none without a message.
    if (!table)
        foundation::NSLog("Ignoring the malformed strings table " + path);
    return table;
}

// ---- formatting ----

std::string describe(const FormatArgument& argument) {
    // Integers print in decimal and text passes through unchanged. Doubles use the default stream
    // format of six significant digits, so 1234567.0 prints as 1.23457e+06.
    const FormatArgument::Value& a = argument.value();
    if (const auto* i = std::get_if<long long>(&a))
        return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&a)) {
        std::ostringstream out;
        out << *d;
        return out.str();
    }
    return std::get<std::string>(a);
}

std::string formatFloat(const FormatArgument& argument, int precision) {
    const FormatArgument::Value& a = argument.value();
    double value = 0;
    // Integers are widened to double. Text arguments skip the precision and are returned
    // unchanged.
    if (const auto* i = std::get_if<long long>(&a))
        value = double(*i);
    else if (const auto* d = std::get_if<double>(&a))
        value = *d;
    else
        return std::get<std::string>(a);
    char buffer[64];
    // The precision comes from the specifier, for example precision 2 with 3.14159 gives 3.14.
    std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
    return buffer;
}

std::string formatInteger(const FormatArgument& argument) {
    // A double under an integer specifier is truncated toward zero, so 2.9 gives "2". Other kinds
    // print as describe prints them.
    if (const auto* d = std::get_if<double>(&argument.value()))
        return std::to_string(static_cast<long long>(*d));
    return describe(argument);
}

} // namespace

std::optional<std::map<std::string, std::string>> parseStringsTable(std::string_view text) {
    return StringsParser(text).parse();
}

std::optional<std::string> lookupLocalizedString(std::string_view key, std::string_view table) {
    // With no resource folder every lookup misses, and the key itself is shown.
    const auto& resources = foundation::Bundle::main().resourceURL();
    if (!resources)
        return std::nullopt;
    const std::string path = resources->appendingPathComponent(std::string(table) + ".strings").path();
    // The lock also covers the file read, so concurrent first lookups of one table wait and the
    // file is loaded once.
    std::lock_guard lock(cacheMutex());
    auto it = cache().find(path);
    if (it == cache().end())
        it = cache().emplace(path, loadTable(path)).first;
    if (!it->second)
        return std::nullopt;
    const auto entry = it->second->find(std::string(key));
    if (entry == it->second->end())
        return std::nullopt;
    return entry->second;
}

void clearStringsTableCache() {
    std::lock_guard lock(cacheMutex());
    cache().clear();
}

std::string formatLocalized(std::string_view format, const std::vector<FormatArgument>& arguments) {
    std::string out;
    size_t next = 0; // the argument an unnumbered specifier takes
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        const size_t start = i++;
        // "%%" writes a single percent sign and consumes no argument.
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Optional position "N$".
        std::optional<size_t> position;
        size_t digitsEnd = i;
        while (digitsEnd < format.size() && std::isdigit(static_cast<unsigned char>(format[digitsEnd])))
            ++digitsEnd;
        // Digits count as a position only when a '$' follows, so "%2$@" selects argument index 1.
        // A zero position such as "%0$@" sets no position, and the specifier takes the next
        // unnumbered argument.
        if (digitsEnd > i && digitsEnd < format.size() && format[digitsEnd] == '$') {
            size_t n = 0;
            std::from_chars(format.data() + i, format.data() + digitsEnd, n);
            if (n > 0)
                position = n - 1;
            i = digitsEnd + 1;
        }
        // Optional precision ".N" (for %f).
        int precision = 6;
        // "%.2f" sets precision 2. A bare "." gives from_chars an empty range, which fails and
        // leaves the precision at 6.
        if (i < format.size() && format[i] == '.') {
            size_t end = i + 1;
            while (end < format.size() && std::isdigit(static_cast<unsigned char>(format[end])))
                ++end;
            std::from_chars(format.data() + i + 1, format.data() + end, precision);
            i = end;
        }
        // Length modifiers, then the conversion.
        while (i < format.size() &&
               (format[i] == 'l' || format[i] == 'h' || format[i] == 'q' || format[i] == 'z'))
            ++i;
        // A specifier cut off by the end of the format, as in "50%", is copied through as written.
        if (i >= format.size()) {
            out.append(format.substr(start));
            break;
        }
        const char conversion = format[i++];
        const std::string_view written = format.substr(start, i - start);
        const size_t index = position.value_or(next);
        // Only @, d, i, u and f are filled. Any other conversion, or an index past the end of the
        // arguments, is written back unchanged and consumes no argument.
        const bool known = conversion == '@' || conversion == 'd' || conversion == 'i' || conversion == 'u' ||
                           conversion == 'f';
        if (!known || index >= arguments.size()) {
            out.append(written);
            continue;
        }
        // Positional specifiers leave the unnumbered counter alone. For example, "%2$@ %@" with
        // arguments a and b gives "b a".
        if (!position)
            ++next;
        const FormatArgument& a = arguments[index];
        if (conversion == '@')
            out += describe(a);
        else if (conversion == 'f')
            out += formatFloat(a, precision);
        else
            out += formatInteger(a);
    }
    return out;
}

std::string LocalizedStringKey::resolve(std::string_view table) const {
    const std::optional<std::string> entry = lookupLocalizedString(key_, table);
    // When the key or the table is missing, the key itself becomes the format, so its specifiers
    // are filled the same way.
    return formatLocalized(entry ? *entry : key_, arguments_);
}

} // namespace ui
