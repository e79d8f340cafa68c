/*
 * Maps platform symbol names to glyphs of the symbol font through one constant table, which is
 * indexed by name on the first lookup. symbolImage returns a pointer into that table, which lives
 * for the whole program, or null for an unknown name. An unknown name is logged only the first
 * time it is asked for. A few filled circle symbols carry a second pair of glyphs, a plain circle
 * as the badge and the bare mark, so palette rendering can colour the two apart. utf8 turns a
 * glyph's code point into the text that the text engine draws.
 */
#include "platform/views/drawing/SymbolImages.h"

#include "platform/foundation/Log.h"

#include <array>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

namespace ui {
namespace {

// The badge layer shared by the layered entries below. It has the same name and code point as the
// table's "circle" entry, so the badge matches that symbol.
constexpr SymbolGlyph circleGlyph{"circle", 0xef4a};

// Platform symbol name -> nearest Material Icons glyph. Material has one (filled) style, so the
// outlined and filled variants of a symbol share a glyph unless Material has an outlined one.
constexpr std::array symbolTable = {
    // Settings and app chrome
    SymbolImage{"gearshape.fill", {"settings", 0xe8b8}},
    SymbolImage{"gearshape", {"settings", 0xe8b8}},
    SymbolImage{"gear", {"settings", 0xe8b8}},
    SymbolImage{"photo.on.rectangle", {"photo_library", 0xe413}},
    SymbolImage{"photo.on.rectangle.angled", {"collections", 0xe3b6}},
    SymbolImage{"photo", {"image", 0xe3f4}},
    SymbolImage{"ellipsis", {"more_horiz", 0xe5d3}},
    SymbolImage{"ellipsis.circle", {"more_horiz", 0xe5d3}},
    SymbolImage{"power", {"power_settings_new", 0xe8ac}},
    SymbolImage{"globe", {"language", 0xe894}},
    SymbolImage{"sparkles", {"auto_awesome", 0xe65f}},
    SymbolImage{"puzzlepiece.extension.fill", {"extension", 0xe87b}},
    SymbolImage{"puzzlepiece.extension", {"extension", 0xe87b}},
    SymbolImage{"cursorarrow.click.2", {"ads_click", 0xe762}},
    SymbolImage{"hand.draw.fill", {"gesture", 0xe155}},
    SymbolImage{"hand.draw", {"gesture", 0xe155}},
    SymbolImage{"eyedropper.halffull", {"colorize", 0xe3b8}},
    SymbolImage{"eyedropper", {"colorize", 0xe3b8}},
    SymbolImage{"paintpalette", {"palette", 0xe40a}},
    SymbolImage{"paintbrush", {"brush", 0xe3ae}},
    SymbolImage{"slider.horizontal.3", {"tune", 0xe429}},
    SymbolImage{"magnifyingglass", {"search", 0xe8b6}},
    SymbolImage{"sidebar.left", {"view_sidebar", 0xf114}},
    SymbolImage{"square.grid.2x2", {"grid_view", 0xe9b0}},
    SymbolImage{"list.bullet", {"list", 0xe896}},
    SymbolImage{"line.3.horizontal", {"drag_handle", 0xe25d}},
    SymbolImage{"link", {"link", 0xe157}},
    SymbolImage{"house", {"home", 0xe88a}},
    SymbolImage{"person", {"person", 0xe7fd}},
    SymbolImage{"person.crop.circle", {"account_circle", 0xe853}},
    SymbolImage{"bell", {"notifications_none", 0xe7f5}},
    SymbolImage{"bell.fill", {"notifications", 0xe7f4}},
    SymbolImage{"star", {"star_border", 0xe83a}},
    SymbolImage{"star.fill", {"star", 0xe838}},
    SymbolImage{"heart", {"favorite_border", 0xe87e}},
    SymbolImage{"heart.fill", {"favorite", 0xe87d}},
    SymbolImage{"bookmark", {"bookmark_border", 0xe867}},
    SymbolImage{"bookmark.fill", {"bookmark", 0xe866}},
    SymbolImage{"flag", {"flag", 0xe153}},
    SymbolImage{"tag", {"sell", 0xf05b}},
    SymbolImage{"clock", {"schedule", 0xe8b5}},
    SymbolImage{"calendar", {"calendar_today", 0xe935}},
    SymbolImage{"keyboard", {"keyboard", 0xe312}},
    SymbolImage{"command", {"keyboard_command_key", 0xeae7}},
    SymbolImage{"sun.max", {"light_mode", 0xe518}},
    SymbolImage{"moon", {"dark_mode", 0xe51c}},
    SymbolImage{"bolt.fill", {"bolt", 0xea0b}},
    SymbolImage{"cloud", {"cloud", 0xe2bd}},
    SymbolImage{"play.fill", {"play_arrow", 0xe037}},
    SymbolImage{"pause.fill", {"pause", 0xe034}},
    // Files and folders
    SymbolImage{"folder", {"folder_open", 0xe2c8}},
    SymbolImage{"folder.fill", {"folder", 0xe2c7}},
    SymbolImage{"folder.badge.plus", {"create_new_folder", 0xe2cc}},
    SymbolImage{"folder.fill.badge.gearshape", {"create_new_folder", 0xe2cc}},
    SymbolImage{"doc", {"insert_drive_file", 0xe24d}},
    SymbolImage{"doc.text", {"description", 0xe873}},
    SymbolImage{"doc.on.doc", {"content_copy", 0xe14d}},
    SymbolImage{"trash", {"delete_outline", 0xe92e}},
    SymbolImage{"trash.fill", {"delete", 0xe872}},
    SymbolImage{"pencil", {"edit", 0xe3c9}},
    SymbolImage{"square.and.arrow.up", {"ios_share", 0xe6b8}},
    SymbolImage{"square.and.arrow.down", {"file_download", 0xe2c4}},
    // Locks and security
    SymbolImage{"lock", {"lock_outline", 0xe899}},
    SymbolImage{"lock.fill", {"lock", 0xe897}},
    SymbolImage{"lock.open", {"lock_open", 0xe898}},
    SymbolImage{"lock.open.fill", {"lock_open", 0xe898}},
    SymbolImage{"lock.shield", {"security", 0xe32a}},
    SymbolImage{"lock.shield.fill", {"security", 0xe32a}},
    SymbolImage{"key", {"vpn_key", 0xe0da}},
    SymbolImage{"eye", {"visibility", 0xe8f4}},
    SymbolImage{"eye.slash", {"visibility_off", 0xe8f5}},
    // Mail
    SymbolImage{"envelope", {"mail_outline", 0xe0e1}},
    SymbolImage{"envelope.fill", {"email", 0xe0be}},
    // Marks and status
    SymbolImage{"plus", {"add", 0xe145}},
    SymbolImage{"minus", {"remove", 0xe15b}},
    SymbolImage{"checkmark", {"check", 0xe5ca}},
    SymbolImage{"xmark", {"close", 0xe5cd}},
    SymbolImage{"plus.circle", {"add_circle_outline", 0xe148}},
    SymbolImage{"plus.circle.fill", {"add_circle", 0xe147}, circleGlyph, SymbolGlyph{"add", 0xe145}},
    SymbolImage{"minus.circle", {"remove_circle_outline", 0xe15d}},
    SymbolImage{"minus.circle.fill", {"remove_circle", 0xe15c}, circleGlyph, SymbolGlyph{"remove", 0xe15b}},
    SymbolImage{"checkmark.circle", {"check_circle_outline", 0xe92d}},
    SymbolImage{"checkmark.circle.fill", {"check_circle", 0xe86c}, circleGlyph, SymbolGlyph{"check", 0xe5ca}},
    SymbolImage{"xmark.circle", {"highlight_off", 0xe888}},
    SymbolImage{"xmark.circle.fill", {"cancel", 0xe5c9}, circleGlyph, SymbolGlyph{"close", 0xe5cd}},
    SymbolImage{"exclamationmark.triangle", {"warning", 0xe002}},
    SymbolImage{"exclamationmark.triangle.fill", {"warning", 0xe002}},
    SymbolImage{"exclamationmark.circle", {"error_outline", 0xe001}},
    SymbolImage{"exclamationmark.circle.fill", {"error", 0xe000}},
    SymbolImage{"info.circle", {"info_outline", 0xe88f}},
    SymbolImage{"info.circle.fill", {"info", 0xe88e}},
    SymbolImage{"questionmark.circle", {"help_outline", 0xe8fd}},
    SymbolImage{"questionmark.circle.fill", {"help", 0xe887}},
    SymbolImage{"questionmark.square", {"help_center", 0xf1c0}},
    SymbolImage{"circle", {"circle", 0xef4a}},
    SymbolImage{"circle.fill", {"circle", 0xef4a}},
    SymbolImage{"square", {"check_box_outline_blank", 0xe835}},
    SymbolImage{"square.fill", {"square", 0xeb36}},
    SymbolImage{"checkmark.square.fill", {"check_box", 0xe834}},
    // Arrows and chevrons
    SymbolImage{"chevron.up", {"expand_less", 0xe5ce}},
    SymbolImage{"chevron.down", {"expand_more", 0xe5cf}},
    SymbolImage{"chevron.left", {"chevron_left", 0xe5cb}},
    SymbolImage{"chevron.right", {"chevron_right", 0xe5cc}},
    SymbolImage{"chevron.up.chevron.down", {"unfold_more", 0xe5d7}},
    SymbolImage{"arrow.up", {"arrow_upward", 0xe5d8}},
    SymbolImage{"arrow.down", {"arrow_downward", 0xe5db}},
    SymbolImage{"arrow.left", {"arrow_back", 0xe5c4}},
    SymbolImage{"arrow.right", {"arrow_forward", 0xe5c8}},
    SymbolImage{"arrow.up.right", {"north_east", 0xf1e1}},
    SymbolImage{"arrow.up.right.square", {"open_in_new", 0xe89e}},
    SymbolImage{"arrow.up.arrow.down", {"swap_vert", 0xe8d5}},
    SymbolImage{"arrow.clockwise", {"refresh", 0xe5d5}},
    SymbolImage{"arrow.clockwise.circle", {"restart_alt", 0xf053}},
    SymbolImage{"arrow.triangle.2.circlepath", {"sync", 0xe627}},
    SymbolImage{"arrow.uturn.backward", {"undo", 0xe166}},
    SymbolImage{"arrow.uturn.forward", {"redo", 0xe15a}},
    SymbolImage{"arrow.down.circle", {"arrow_circle_down", 0xf181}},
    SymbolImage{"arrow.down.circle.fill",
                {"arrow_circle_down", 0xf181},
                circleGlyph,
                SymbolGlyph{"arrow_downward", 0xe5db}},
    SymbolImage{"arrow.up.circle.fill",
                {"arrow_circle_up", 0xf182},
                circleGlyph,
                SymbolGlyph{"arrow_upward", 0xe5d8}},
    SymbolImage{"arrow.down.to.line", {"download", 0xf090}},
    SymbolImage{"arrow.up.to.line", {"upload", 0xf09b}},
    SymbolImage{"arrow.up.left.and.arrow.down.right", {"fullscreen", 0xe5d0}},
};

// The map and its entries are read-only after construction, so lookups from any thread share them
// without a lock.
const std::unordered_map<std::string_view, const SymbolImage*>& symbolIndex() {
    // A function-local static is initialised exactly once, even when threads race on the first
    // call, and every later call returns the same map.
    static const auto index = [] {
        std::unordered_map<std::string_view, const SymbolImage*> map;
        // Keys are views of the table's string literals, so they never dangle. If a name were
        // listed twice, emplace would keep the first entry, and only that entry could be found by
        // lookup.
        for (const SymbolImage& s : symbolTable)
            map.emplace(s.name, &s);
        return map;
    }();
    return index;
}

// Lookups can come from any thread, so the set is read and written only under the mutex.
void logUnknownSymbolOnce(std::string_view name) {
    static std::mutex mutex;
    // std::less<> makes the set transparent, so contains can look up a string_view without
    // building a std::string. A std::string is built only when a name is first seen, and the set
    // grows by one entry per distinct unknown name for the rest of the run.
    static std::set<std::string, std::less<>> logged;
    std::lock_guard lock(mutex);
    // A name already logged returns silently, however often the image is asked for.
    if (logged.contains(name))
        return;
    logged.emplace(name);
    foundation::NSLog("No symbol named \"" + std::string(name) + "\"; the image draws nothing.");
}

} // namespace

// Encodes the code point with utf8, since the text engine takes UTF-8 strings rather than code
// points.
std::string SymbolGlyph::text() const {
    return utf8(codepoint);
}

// A hit returns the table's own entry, which callers must not free and may keep for the program's
// lifetime. A miss logs and returns null, so callers must check the result. Matching is exact and
// case-sensitive: "Gear" misses even though "gear" is listed.
const SymbolImage* symbolImage(std::string_view name) {
    const auto& index = symbolIndex();
    if (auto it = index.find(name); it != index.end())
        return it->second;
    logUnknownSymbolOnce(name);
    return nullptr;
}

// Copies the names in table order, not in the index's hash order. The views point into the static
// table and stay valid after the vector is gone.
std::vector<std::string_view> symbolNames() {
    std::vector<std::string_view> names;
    names.reserve(symbolTable.size());
    for (const SymbolImage& s : symbolTable)
        names.push_back(s.name);
    return names;
}

// Standard UTF-8: a single byte below 0x80, otherwise two, three or four bytes. The lead byte
// starts with 110, 1110 or 11110, and each continuation byte has the form 10xxxxxx and carries six
// bits. Values from 0x110000 up lie beyond Unicode and give an empty string.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        // ASCII passes through as its own byte.
        out += char(c);
    } else if (c < 0x800) {
        // Example: for U+00E9, 0xE9 >> 6 is 3, giving the lead byte 0xC3, and 0xE9 & 0x3F is 0x29,
        // giving 0xA9, so the bytes are C3 A9.
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Example: for U+20AC, 0x20AC >> 12 is 2, giving the lead byte 0xE2. (0x20AC >> 6) & 0x3F
        // is 0x02, giving 0x82, and 0x20AC & 0x3F is 0x2C, giving 0xAC, so the bytes are E2 82 AC.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        // Example: 0x10000 gives F0 90 80 80. Below 0x110000, c >> 18 is at most 4, so it fits the
        // three payload bits of the lead byte.
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace ui
