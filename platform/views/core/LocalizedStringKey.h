#pragma once
// Localised text: a key looked up in a strings table of the main bundle, with arguments
// interpolated into the text found (`%lld` for integers, `%@` for anything, `%f`, positional
// `%1$@`, `%%`). A key missing from the table shows the key itself, formatted the same way.
//
// Tables are the platform's text format, one file per table in the bundle's resource folder,
// "<Resources>/<table>.strings" (UTF-8), default table "Localizable":
//
//     /* A comment */
//     "Launch at Login" = "Launch at Login";
//     "%lld icons" = "%lld icons";   // line comments too
//
// Escapes inside quotes: \" \\ \n \t \r and \Uxxxx. A file that does not parse is ignored as a
// whole (logged once) and every key shows itself.
#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ui {

/// A value interpolated into a localised string: an integer, a floating-point number or text.
class FormatArgument {
  public:
    using Value = std::variant<long long, double, std::string>;
    template <std::integral I> FormatArgument(I value) : value_(static_cast<long long>(value)) {}
    template <std::floating_point F> FormatArgument(F value) : value_(static_cast<double>(value)) {}
    FormatArgument(std::string text) : value_(std::move(text)) {}
    FormatArgument(std::string_view text) : value_(std::string(text)) {}
    FormatArgument(const char* text) : value_(std::string(text)) {}

    const Value& value() const { return value_; }
    friend bool operator==(const FormatArgument&, const FormatArgument&) = default;

  private:
    Value value_;
};

class LocalizedStringKey {
  public:
    LocalizedStringKey(std::string key, std::vector<FormatArgument> arguments = {})
        : key_(std::move(key)), arguments_(std::move(arguments)) {}
    LocalizedStringKey(const char* key) : key_(key) {}

    const std::string& key() const { return key_; }
    const std::vector<FormatArgument>& arguments() const { return arguments_; }

    /// The text shown for this key: the table's entry (or the key) with the arguments filled in.
    std::string resolve(std::string_view table = "Localizable") const;
    friend bool operator==(const LocalizedStringKey&, const LocalizedStringKey&) = default;

  private:
    std::string key_;
    std::vector<FormatArgument> arguments_;
};

/// The entry for `key` in the main bundle's table, if the table and the key exist.
std::optional<std::string> lookupLocalizedString(std::string_view key,
                                                 std::string_view table = "Localizable");

/// Parses a strings table; none when the text is malformed.
std::optional<std::map<std::string, std::string>> parseStringsTable(std::string_view text);

/// Fills the format's specifiers with `arguments` in order (or by position, `%2$@`). A
/// specifier without an argument is kept as written.
std::string formatLocalized(std::string_view format, const std::vector<FormatArgument>& arguments);

/// Forgets loaded tables, so the next lookup reads the files again.
void clearStringsTableCache();

} // namespace ui
