/*
 * Tests the strings-table parser, the printf-like formatter that fills in a key's arguments, and
 * lookup of LocalizedStringKey in tables read from the main bundle's resource directory. The
 * lookup fixture points the main bundle at a fresh temporary directory and clears the table cache
 * before and after each test, so tables written by one test are never served from cache in the
 * next.
 */
#include "platform/views/core/LocalizedStringKey.h"

#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ui {
namespace {

TEST(LocalizedStringKeyTest, ParsesTheStringsFormat) {
    // Covers block and line comments, spacing around = and ;, escaped quotes, tabs, newlines,
    // backslashes and a \U escape; a repeated key keeps its last value, so three keys remain, and
    // an empty text is a valid empty table.
    const auto table = parseStringsTable("\xEF\xBB\xBF/* header\n comment */\n"
                                         "\"Launch at Login\" = \"Iniciar al arrancar\";\n"
                                         "// line comment\n"
                                         "\"quote \\\"x\\\"\"=\"tab\\there\\nnew line \\\\ \\U00e9\" ; \n"
                                         "\"dup\" = \"first\";\n\"dup\" = \"second\";");
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->at("Launch at Login"), "Iniciar al arrancar");
    EXPECT_EQ(table->at("quote \"x\""), "tab\there\nnew line \\ \xC3\xA9");
    EXPECT_EQ(table->at("dup"), "second");
    EXPECT_EQ(table->size(), 3u);
    EXPECT_TRUE(parseStringsTable("").has_value());
}

TEST(LocalizedStringKeyTest, RejectsMalformedTables) {
    // Rejected in turn: a missing semicolon, a missing =, an unclosed string, an unclosed comment,
    // an unquoted key, and a \U escape with too few digits.
    for (const char* text :
         {"\"a\" = \"b\"", "\"a\" \"b\";", "\"a\" = \"b;", "/* open", "a = \"b\";", "\"a\" = \"\\U12\";"}) {
        EXPECT_FALSE(parseStringsTable(text).has_value()) << text;
    }
}

TEST(LocalizedStringKeyTest, FormatsArguments) {
    struct Case {
        std::string format;
        std::vector<FormatArgument> arguments;
        std::string expected;
    };
    // %2$@ picks arguments by position, %% prints a percent sign, %.1f turns 2.25 into 2.2, %@
    // takes integers, a double given to %lld is cut to 2, and missing arguments, unknown
    // specifiers and a trailing % stay as written.
    const std::vector<Case> cases = {
        {"%lld icons", {3LL}, "3 icons"},
        {"%@ and %@", {std::string("a"), std::string("b")}, "a and b"},
        {"%2$@ before %1$@", {std::string("a"), std::string("b")}, "b before a"},
        {"%d%%", {50LL}, "50%"},
        {"%.1f s", {2.25}, "2.2 s"},
        {"%@", {7LL}, "7"},
        {"%lld", {2.9}, "2"},
        {"missing %@", {}, "missing %@"},
        {"unknown %q", {1LL}, "unknown %q"},
        {"trailing %", {}, "trailing %"},
        {"no specifiers", {1LL}, "no specifiers"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatLocalized(c.format, c.arguments), c.expected) << c.format;
}

class LocalizedLookupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the name keeps parallel test processes out of each other's directory.
        dir_ = std::filesystem::temp_directory_path() / ("tarnu-strings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        foundation::Bundle::setMainResourceURL(foundation::URL::fileURLWithPath(dir_.string()));
        clearStringsTableCache();
    }
    void TearDown() override {
        foundation::Bundle::setMainResourceURL(std::nullopt);
        clearStringsTableCache();
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

    std::filesystem::path dir_;
};

// Without a table name, lookup uses Localizable.strings; arguments are filled in after
// translation, so "%lld iconos" gets 12, and an unknown key or table gives back the key itself,
// still formatted.
TEST_F(LocalizedLookupTest, LooksKeysUpInTheMainBundle) {
    write("Localizable.strings", "\"Granted\" = \"Concedido\";\n\"%lld icons\" = \"%lld iconos\";");
    write("Other.strings", "\"Granted\" = \"OK\";");
    EXPECT_EQ(LocalizedStringKey("Granted").resolve(), "Concedido");
    EXPECT_EQ(LocalizedStringKey("%lld icons", {12LL}).resolve(), "12 iconos");
    EXPECT_EQ(LocalizedStringKey("Granted").resolve("Other"), "OK");
    EXPECT_EQ(LocalizedStringKey("Not in the table").resolve(), "Not in the table");
    EXPECT_EQ(LocalizedStringKey("%@ left", {std::string("2")}).resolve(), "2 left");
    EXPECT_EQ(LocalizedStringKey("Granted").resolve("Missing"), "Granted");
}

TEST_F(LocalizedLookupTest, MalformedTableShowsTheKeys) {
    write("Localizable.strings", "\"Granted\" = \"Concedido\"\n"); // no semicolon
    EXPECT_EQ(LocalizedStringKey("Granted").resolve(), "Granted");
}

} // namespace
} // namespace ui
