/*
 * Tests the byte format of kept text measurements: entries must round-trip through encoding, and
 * any damage, truncation or fingerprint mismatch must decode to nothing. They also check the file
 * side: the path chosen from XDG_CACHE_HOME or HOME, owner-only permissions, the size limit, and
 * writes that replace the whole file or leave the old one alone. Each file test gets a fresh
 * temporary folder. Changes to the environment go through EnvironmentChange, which puts the
 * earlier values back when the test ends.
 */
#include "platform/backend/text/KeptTextMeasurements.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace backend {
namespace {

namespace fs = std::filesystem;

// Serves only as the key the data must match; decoding under any other string yields nothing.
const std::string fingerprint = "pango 1.0\nlanguage en_GB.UTF-8";

/// Entries that between them hold every enumeration value, both values of every flag, an
/// infinite and a finite wrap width, numbers a float cannot hold, and text beyond ASCII.
std::vector<KeptTextMeasurement> sampleEntries() {
    // maxWidth is left at its default, which the first test shows comes back as ui::infinity.
    KeptTextMeasurement plain;
    plain.request.text = "Hi";
    plain.request.font.family = "Inter";
    plain.request.font.italic = true;
    plain.request.alignment = ui::TextAlignment::leading;
    plain.request.truncation = ui::TruncationMode::head;
    plain.size = {14.5, 16};
    plain.firstBaseline = 12.25;
    plain.lastBaseline = 12.25;
    plain.lineCount = 1;
    plain.offsetX = 0.125;
    plain.offsetY = -0.5;
    plain.unwrappedWidth = 14848;

    KeptTextMeasurement wrapped;
    wrapped.request.text = "Größe — 設定 ✓ on two lines";
    wrapped.request.font = {.family = "DejaVu Sans Mono",
                            .pointSize = 11.3,
                            .weight = 600,
                            .italic = false,
                            .monospacedDigits = true,
                            .monospaced = true,
                            .lineHeight = 17.25};
    wrapped.request.maxWidth = 120.5;
    wrapped.request.lineLimit = 2;
    wrapped.request.alignment = ui::TextAlignment::center;
    wrapped.request.truncation = ui::TruncationMode::middle;
    wrapped.request.lineSpacing = 1.5;
    wrapped.request.kerning = -0.1;
    wrapped.request.strikethrough = true;
    wrapped.request.underline = true;
    wrapped.size = {118.7, 34.5};
    wrapped.firstBaseline = 13.3;
    wrapped.lastBaseline = 30.25;
    wrapped.lineCount = 2;
    wrapped.truncated = true;
    // A negative unwrapped width is kept, unlike a negative measured width, which decoding
    // refuses.
    wrapped.unwrappedWidth = -1;

    // Checks that an empty text and an empty family survive a round trip.
    KeptTextMeasurement empty;
    empty.request.text = "";
    empty.request.font.family = "";
    empty.request.font.weight = 900;
    empty.request.alignment = ui::TextAlignment::trailing;
    empty.request.truncation = ui::TruncationMode::tail;
    return {plain, wrapped, empty};
}

// Overwrites bytes.size() bytes starting at at, leaving the length unchanged.
std::string withBytes(std::string data, std::size_t at, std::string_view bytes) {
    data.replace(at, bytes.size(), bytes);
    return data;
}

// Lowest byte first, keeping only width bytes; for example, 2 at width 4 becomes 02 00 00 00.
std::string littleEndian(uint64_t value, std::size_t width) {
    std::string bytes;
    for (std::size_t i = 0; i < width; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
    return bytes;
}

TEST(KeptTextMeasurementsTests, EntriesComeBackEqualToWhatWasEncoded) {
    const auto entries = sampleEntries();
    const auto decoded =
        decodeKeptTextMeasurements(encodeKeptTextMeasurements(fingerprint, entries), fingerprint);
    EXPECT_EQ(decoded, entries);
    ASSERT_EQ(decoded.size(), 3u);
    EXPECT_EQ(decoded[0].request.maxWidth, ui::infinity);

    // A text as long as a kept one may be.
    KeptTextMeasurement longest;
    // 64 KiB is the length accepted here; one byte more is refused in the next test.
    longest.request.text = std::string(64 * 1024, 'x');
    EXPECT_EQ(decodeKeptTextMeasurements(encodeKeptTextMeasurements(fingerprint, {longest}), fingerprint),
              std::vector{longest});
}

TEST(KeptTextMeasurementsTests, AnythingButAWholeFileOfThisFingerprintDecodesToNothing) {
    const std::string valid = encodeKeptTextMeasurements(fingerprint, sampleEntries());
    ASSERT_FALSE(decodeKeptTextMeasurements(valid, fingerprint).empty());

    // Every strict prefix, including the empty one, must be refused.
    for (std::size_t length = 0; length < valid.size(); ++length)
        EXPECT_TRUE(decodeKeptTextMeasurements(valid.substr(0, length), fingerprint).empty())
            << "cut to " << length << " bytes";

    // Where the fields are: the magic, the version, the fingerprint, the count, then the first
    // entry, whose text is "Hi" and family "Inter".
    const std::size_t version = 8, count = 16 + fingerprint.size(), entry = count + 4;
    // The offsets are the field widths summed. With this 30-byte fingerprint, count is at 46 and
    // entry at 50. Italic comes at 77, after the two length-prefixed strings, an 8-byte and a
    // 4-byte number. Alignment is at 100, width at 120 and truncated at 156.
    const std::size_t italic = entry + 4 + 2 + 4 + 5 + 8 + 4, lineHeight = italic + 3,
                      maxWidth = lineHeight + 8;
    const std::size_t alignment = maxWidth + 8 + 4, truncation = alignment + 1;
    const std::size_t width = truncation + 1 + 8 + 8 + 2, firstBaseline = width + 16;
    const std::size_t truncated = firstBaseline + 16 + 4;
    const std::string nan =
        littleEndian(std::bit_cast<uint64_t>(std::numeric_limits<double>::quiet_NaN()), 8);
    const std::string minusInfinity = littleEndian(std::bit_cast<uint64_t>(-ui::infinity), 8);
    const std::string plusInfinity = littleEndian(std::bit_cast<uint64_t>(ui::infinity), 8);

    KeptTextMeasurement tooLong;
    tooLong.request.text = std::string(64 * 1024 + 1, 'x');
    // 65537 entries, one more than 65536, each with an empty family.
    const std::vector<KeptTextMeasurement> tooMany(65537,
                                                   KeptTextMeasurement{.request = {.font = {.family = ""}}});

    // Each value differs from valid in a single way, and every one must decode to nothing.
    const std::map<std::string, std::string> malformed{
        {"another magic", withBytes(valid, 0, "TRNUTXM0")},
        {"another version", withBytes(valid, version, littleEndian(2, 4))},
        {"trailing bytes", valid + std::string(1, '\0')},
        {"a count past the bytes", withBytes(valid, count, littleEndian(0xFFFFFFFF, 4))},
        {"a text length past the bytes", withBytes(valid, entry, littleEndian(0xFFFFFFF0, 4))},
        {"a text longer than kept", encodeKeptTextMeasurements(fingerprint, {tooLong})},
        {"more entries than kept", encodeKeptTextMeasurements(fingerprint, tooMany)},
        {"an alignment out of range", withBytes(valid, alignment, "\x03")},
        {"a truncation out of range", withBytes(valid, truncation, "\x03")},
        {"a flag of 2", withBytes(valid, italic, "\x02")},
        {"a measured flag of 2", withBytes(valid, truncated, "\x02")},
        {"a NaN width", withBytes(valid, width, nan)},
        {"a negative width", withBytes(valid, width, littleEndian(std::bit_cast<uint64_t>(-1.0), 8))},
        {"a height past any text's",
         withBytes(valid, width + 8, littleEndian(std::bit_cast<uint64_t>(1e9), 8))},
        {"an infinite baseline", withBytes(valid, firstBaseline, plusInfinity)},
        {"a NaN line height", withBytes(valid, lineHeight, nan)},
        {"a wrap width of minus infinity", withBytes(valid, maxWidth, minusInfinity)},
        {"a NaN wrap width", withBytes(valid, maxWidth, nan)},
    };
    for (const auto& [name, data] : malformed)
        EXPECT_TRUE(decodeKeptTextMeasurements(data, fingerprint).empty()) << name;
    // The fingerprint must match exactly, even a trailing space counts, and an empty one matches
    // nothing.
    EXPECT_TRUE(decodeKeptTextMeasurements(valid, fingerprint + " ").empty()) << "another fingerprint";
    EXPECT_TRUE(decodeKeptTextMeasurements(valid, "").empty()) << "no fingerprint";
}

/// Sets environment variables for one test and puts back what was there.
class EnvironmentChange {
  public:
    void set(const char* name, const char* value) {
        // Only the first change to a name saves its value, so setting the same name twice still
        // restores what was there before the test.
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentChange() {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

  private:
    // nullopt records that the variable was unset and must be unset again.
    std::map<std::string, std::optional<std::string>> saved_;
};

class KeptTextMeasurementsFileTests : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kept-text-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of pattern in place, so pattern then names the folder it
        // created.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    static std::vector<std::string> namesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(folder))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static fs::perms permissions(const fs::path& path) {
        // The mask drops the setuid, setgid and sticky bits, leaving only the permission bits.
        return fs::status(path).permissions() & fs::perms::mask;
    }
    static ino_t inode(const fs::path& path) {
        struct stat info {};
        // If stat fails, st_ino stays zero.
        stat(path.c_str(), &info);
        return info.st_ino;
    }

    fs::path folder_;
};

TEST_F(KeptTextMeasurementsFileTests, AWrittenFileReadsBackInItsPrivateFolders) {
    EnvironmentChange environment;
    environment.set("XDG_CACHE_HOME", folder_.c_str());
    const auto path = keptTextMeasurementsPath();
    ASSERT_TRUE(path);
    // The path is the cache home, then tarnu/text-measurements.
    EXPECT_EQ(*path, (folder_ / "tarnu/text-measurements").string());

    EXPECT_TRUE(readKeptTextMeasurements(*path, fingerprint).empty()) << "no file yet";
    ASSERT_TRUE(writeKeptTextMeasurements(*path, fingerprint, sampleEntries()));
    EXPECT_EQ(readKeptTextMeasurements(*path, fingerprint), sampleEntries());
    EXPECT_TRUE(readKeptTextMeasurements(*path, fingerprint + "2").empty());
    // The folder is owner-only (0700) and the file owner read and write (0600). namesIn shows no
    // temporary file is left behind.
    EXPECT_EQ(permissions(folder_ / "tarnu"), fs::perms::owner_all);
    EXPECT_EQ(permissions(*path), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(namesIn(folder_ / "tarnu"), std::vector<std::string>{"text-measurements"});
}

TEST(KeptTextMeasurementsTests, TheCacheHomeIsAnAbsoluteXdgCacheHomeElseTheHomesCache) {
    EnvironmentChange environment;
    // A relative XDG_CACHE_HOME is passed over in favour of HOME/.cache.
    environment.set("XDG_CACHE_HOME", "relative/cache");
    environment.set("HOME", "/home/someone");
    EXPECT_EQ(keptTextMeasurementsPath(), "/home/someone/.cache/tarnu/text-measurements");
    environment.set("XDG_CACHE_HOME", nullptr);
    EXPECT_EQ(keptTextMeasurementsPath(), "/home/someone/.cache/tarnu/text-measurements");
    // With a relative HOME as well, there is no path at all.
    environment.set("HOME", "home/someone");
    EXPECT_EQ(keptTextMeasurementsPath(), std::nullopt);
}

TEST_F(KeptTextMeasurementsFileTests, AFileOverOneMebibyteIsNotRead) {
    // Entries that decode, in more bytes than a kept file may hold.
    KeptTextMeasurement large;
    large.request.text = std::string(60 * 1024, 'x');
    const std::string data = encodeKeptTextMeasurements(fingerprint, std::vector(18, large));
    // 18 texts of 60 KiB come to 1,105,920 bytes of text alone, past 1,048,576.
    ASSERT_GT(data.size(), 1024u * 1024u);
    // Decoding alone accepts the data, so refusing it is the file reader's size limit.
    ASSERT_EQ(decodeKeptTextMeasurements(data, fingerprint).size(), 18u);
    const fs::path path = folder_ / "text-measurements";
    std::ofstream(path, std::ios::binary) << data;
    EXPECT_TRUE(readKeptTextMeasurements(path, fingerprint).empty());
    // Writing the same entries fails too and leaves no file behind.
    EXPECT_FALSE(writeKeptTextMeasurements(folder_ / "other", fingerprint, std::vector(18, large)));
    EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"text-measurements"});
}

TEST_F(KeptTextMeasurementsFileTests, AFailedWriteLeavesTheOldFileAndNoTemporaryOne) {
    std::ofstream(folder_ / "plain-file") << "not a folder";
    fs::create_directory(folder_ / "folder-in-the-way");
    fs::create_directory(folder_ / "shared");
    const fs::path old = folder_ / "shared/text-measurements";
    ASSERT_TRUE(writeKeptTextMeasurements(old, fingerprint, sampleEntries()));
    // The write into this folder succeeded before it was opened to everyone; the loop then expects
    // a write there to fail.
    fs::permissions(folder_ / "shared", fs::perms::all);
    const auto before = namesIn(folder_);

    // One parent is a regular file, one path is a folder, and one folder is open to all; each
    // write must fail without adding or removing a name.
    for (const fs::path& path :
         {folder_ / "plain-file/tarnu/text-measurements", folder_ / "folder-in-the-way", old}) {
        EXPECT_FALSE(writeKeptTextMeasurements(path, fingerprint, {})) << path;
        EXPECT_EQ(namesIn(folder_), before) << path;
        // No temporary file is left inside the folder that stood in the way.
        EXPECT_TRUE(fs::is_empty(folder_ / "folder-in-the-way")) << path;
    }
    EXPECT_EQ(namesIn(folder_ / "shared"), std::vector<std::string>{"text-measurements"});
    // The refused write left the old contents readable.
    EXPECT_EQ(readKeptTextMeasurements(old, fingerprint), sampleEntries());
}

TEST_F(KeptTextMeasurementsFileTests, AWriteReplacesTheWholeFileAtOnce) {
    const fs::path path = folder_ / "text-measurements";
    ASSERT_TRUE(writeKeptTextMeasurements(path, fingerprint, sampleEntries()));
    const ino_t first = inode(path);
    const auto fewer = std::vector(1, sampleEntries()[1]);
    ASSERT_TRUE(writeKeptTextMeasurements(path, fingerprint, fewer));
    // Fewer entries than before read back exactly, with no leftovers from the longer file.
    EXPECT_EQ(readKeptTextMeasurements(path, fingerprint), fewer);
    // A new file renamed over the old one, not the old one rewritten in place where a reader could
    // meet it half written.
    EXPECT_NE(inode(path), first);
    EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"text-measurements"});
}

TEST(KeptTextMeasurementsTests, TheFingerprintIsStableAndFollowsTheTextLanguage) {
    EnvironmentChange environment;
    // Clearing these lets LANG alone decide the fingerprint.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_CTYPE"})
        environment.set(name, nullptr);
    environment.set("LANG", "en_GB.UTF-8");
    const std::string british = keptTextMeasurementsFingerprint();
    // The same environment gives the same fingerprint every time.
    EXPECT_EQ(keptTextMeasurementsFingerprint(), british);
    environment.set("LANG", "ja_JP.UTF-8");
    const std::string japanese = keptTextMeasurementsFingerprint();
    EXPECT_NE(japanese, british);
    environment.set("LC_ALL", "en_GB.UTF-8");
    EXPECT_NE(keptTextMeasurementsFingerprint(), japanese) << "LC_ALL comes before LANG";
    environment.set("LC_ALL", "");
    // An empty LC_ALL falls through to LANG.
    EXPECT_EQ(keptTextMeasurementsFingerprint(), japanese) << "an empty value is passed over";
}

} // namespace
} // namespace backend
