/*
 * Checks the symbol-name table against the Material icon font installed on the system. SymbolFont
 * loads the font file as raw bytes and collects the character ranges its cmap subtables map, so a
 * test can ask whether a code point has a glyph. packagedCodepoints parses the package's list of
 * names and code points with a regex. Every name in use, and every glyph, badge and mark layer in
 * the table, must map to a code point that the font has and that the package lists under the same
 * Material name.
 */
#include "platform/views/drawing/SymbolImages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

namespace ui {
namespace {

// Every symbol name the application and the settings kit draw.
const std::vector<std::string> namesInUse = {
    "arrow.clockwise",
    "arrow.clockwise.circle",
    "arrow.down.circle.fill",
    "arrow.up.right",
    "checkmark.circle.fill",
    "cursorarrow.click.2",
    "ellipsis",
    "envelope.fill",
    "exclamationmark.triangle.fill",
    "eyedropper.halffull",
    "folder.fill.badge.gearshape",
    "gear",
    "gearshape.fill",
    "globe",
    "hand.draw.fill",
    "lock.open",
    "lock.open.fill",
    "photo.on.rectangle",
    "photo.on.rectangle.angled",
    "plus",
    "power",
    "puzzlepiece.extension.fill",
    "questionmark.square",
    "sparkles",
    "xmark.circle.fill",
    // common controls
    "minus",
    "trash",
    "checkmark",
    "xmark",
    "chevron.up",
    "chevron.down",
    "chevron.left",
    "chevron.right",
    "eyedropper",
    "info.circle",
    "star.fill",
    "heart",
    "envelope",
    "puzzlepiece.extension",
    "lock.shield",
    "folder.fill",
};

// Material name -> code point, from the code point list the icon font package ships.
std::map<std::string, char32_t> packagedCodepoints() {
    // The file is read whole. If it is missing, the stream is empty, the map stays empty and the
    // caller's non-empty assertion fails.
    std::ifstream in("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss");
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    std::map<std::string, char32_t> result;
    // Group 1 captures the lower-case Material name and group 2 the hex digits, parsed as base 16.
    // emplace keeps the first entry if a name repeats.
    const std::regex entry("\"([a-z0-9_]+)\":\\s*([0-9a-f]+)");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), entry); it != std::sregex_iterator(); ++it) {
        result.emplace((*it)[1].str(), char32_t(std::stoul((*it)[2].str(), nullptr, 16)));
    }
    return result;
}

constexpr const char* symbolFontFile =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// The characters the installed symbol font maps to glyphs, read from its cmap table (format 4
// and format 12 subtables).
class SymbolFont {
  public:
    // If the file cannot be opened, data_ stays empty, every read returns 0, no ranges are found
    // and loaded() reports false.
    SymbolFont() {
        std::ifstream in(symbolFontFile, std::ios::binary);
        data_.assign(std::istreambuf_iterator<char>(in), {});
        readCmap();
    }
    bool loaded() const { return !ranges_.empty(); }
    // Linear scan over inclusive ranges: both first and last count as mapped.
    bool has(char32_t c) const {
        for (const Range& r : ranges_) {
            if (c >= r.first && c <= r.last)
                return true;
        }
        return false;
    }

  private:
    struct Range {
        char32_t first, last;
    };
    uint32_t u16(size_t at) const {
        // Big-endian 16-bit read that yields 0 instead of reading past the end of data_.
        return at + 2 <= data_.size() ? (uint8_t(data_[at]) << 8) | uint8_t(data_[at + 1]) : 0;
    }
    // Two big-endian halves; a half that lies past the end reads as 0.
    uint32_t u32(size_t at) const { return (u16(at) << 16) | u16(at + 2); }

    void readCmap() {
        // The table count sits at offset 4 of the font header. The 16-byte table records start at
        // 12, with the tag first and the table offset at +8.
        const uint32_t tables = u16(4);
        for (uint32_t i = 0; i < tables; ++i) {
            const size_t record = 12 + 16 * i;
            if (data_.compare(record, 4, "cmap") == 0)
                readSubtables(u32(record + 8));
        }
    }
    void readSubtables(size_t cmap) {
        const uint32_t count = u16(cmap + 2);
        for (uint32_t i = 0; i < count; ++i) {
            // Encoding records are 8 bytes each after the 4-byte cmap header; the offset field at
            // +4 of a record is relative to the start of the cmap table.
            const size_t sub = cmap + u32(cmap + 4 + 8 * i + 4);
            if (u16(sub) == 4)
                readFormat4(sub);
            if (u16(sub) == 12)
                readFormat12(sub);
        }
    }
    void readFormat4(size_t sub) {
        // Format 4 stores twice the segment count at +6. The end codes start at +14, and the start
        // codes follow after a 2-byte pad. Segments that start at 0xffff are skipped.
        const uint32_t segments = u16(sub + 6) / 2;
        const size_t ends = sub + 14, starts = ends + 2 * segments + 2;
        for (uint32_t s = 0; s < segments; ++s) {
            if (u16(starts + 2 * s) != 0xffff)
                ranges_.push_back({u16(starts + 2 * s), u16(ends + 2 * s)});
        }
    }
    void readFormat12(size_t sub) {
        // Format 12 keeps its group count at +12 and 12-byte groups from +16, each holding a start
        // code and then an end code.
        const uint32_t groups = u32(sub + 12);
        for (uint32_t g = 0; g < groups; ++g)
            ranges_.push_back({u32(sub + 16 + 12 * g), u32(sub + 20 + 12 * g)});
    }

    std::string data_;
    std::vector<Range> ranges_;
};

TEST(SymbolImagesTest, EveryNameInUseMapsToAGlyphTheFontHas) {
    const SymbolFont font;
    ASSERT_TRUE(font.loaded());
    // An upper-case letter must be absent, so the reader cannot be passing the test by reporting
    // every character as present.
    ASSERT_FALSE(font.has(U'A')); // the font has lower-case letters for ligatures only
    for (const std::string& name : namesInUse) {
        const SymbolImage* symbol = symbolImage(name);
        ASSERT_NE(symbol, nullptr) << name;
        // symbolImage returns nullptr for an unknown name, so the assertion must stop the loop
        // before symbol is dereferenced.
        EXPECT_TRUE(font.has(symbol->glyph.codepoint)) << name << " -> " << symbol->glyph.materialName;
    }
}

TEST(SymbolImagesTest, TableCodepointsMatchThePackagedNames) {
    const SymbolFont font;
    ASSERT_TRUE(font.loaded());
    const auto codepoints = packagedCodepoints();
    ASSERT_FALSE(codepoints.empty());
    // Checks one glyph layer three ways: the package knows its Material name, lists the same code
    // point for it, and the font maps that code point.
    auto check = [&](std::string_view symbol, const SymbolGlyph& g) {
        const auto it = codepoints.find(std::string(g.materialName));
        ASSERT_NE(it, codepoints.end()) << symbol << ": unknown Material name " << g.materialName;
        EXPECT_EQ(it->second, g.codepoint) << symbol << " -> " << g.materialName;
        EXPECT_TRUE(font.has(g.codepoint)) << symbol << " -> " << g.materialName;
    };
    for (std::string_view name : symbolNames()) {
        const SymbolImage* s = symbolImage(name);
        ASSERT_NE(s, nullptr);
        check(name, s->glyph);
        // Badge and mark layers come as a pair: a symbol has both or neither.
        EXPECT_EQ(s->badgeLayer.has_value(), s->markLayer.has_value()) << name;
        if (s->badgeLayer)
            check(name, *s->badgeLayer);
        if (s->markLayer)
            check(name, *s->markLayer);
    }
}

TEST(SymbolImagesTest, UnknownNameHasNoGlyph) {
    EXPECT_EQ(symbolImage("no.such.symbol"), nullptr);
    // A repeated unknown lookup still returns null; per the comment, only the logging differs
    // between the calls.
    EXPECT_EQ(symbolImage("no.such.symbol"), nullptr); // logged only the first time
    EXPECT_EQ(symbolImage(""), nullptr);
}

TEST(SymbolImagesTest, Utf8Encoding) {
    // Code points from the three ranges exercised here come out as one, three and four byte
    // sequences, and SymbolGlyph::text encodes its code point in the same way as utf8.
    EXPECT_EQ(utf8(U'A'), "A");
    EXPECT_EQ(utf8(0xe8b8), "\xee\xa2\xb8");
    EXPECT_EQ(utf8(0x1F600), "\xf0\x9f\x98\x80");
    EXPECT_EQ(SymbolGlyph({"settings", 0xe8b8}).text(), "\xee\xa2\xb8");
}

} // namespace
} // namespace ui
