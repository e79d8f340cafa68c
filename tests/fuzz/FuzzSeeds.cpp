// Writes the seed corpus of every fuzz target, each in a folder named after the target:
//
//     fuzz_seeds <folder of the shipped .icns files> <output folder>
//
// The seeds are made by the project itself: icon containers cut from the shipped folder icons
// and built in the legacy encodings and in JPEG 2000 (also as entry records for the structured
// icon target), suite files written by our own user defaults and by the
// property-list library, hex colour texts, every settings type encoded by our own encoder, and
// kept text measurements encoded by their own encoder.
// The output is the same on every run.
#include "tests/fuzz/IcnsRecords.h"
#include "tests/fuzz/SettingsTypes.h"
#include "tests/support/EncodedImages.h"

#include "platform/backend/text/KeptTextMeasurements.h"
#include "platform/foundation/UserDefaults.h"
#include "trellis/foundation/ColorSupport.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Creates the target folder on demand, so each writer can be called before its folder exists. The
// trunc mode makes a rerun overwrite an earlier seed of the same name instead of appending to it,
// which keeps the output the same on every run.
void writeSeed(const fs::path& folder, const std::string& name, const std::string& bytes) {
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
}

// Byte-vector form of the same writer: it copies the bytes into a string so that both forms reach
// the disk through one path.
void writeSeed(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    writeSeed(folder, name, std::string(bytes.begin(), bytes.end()));
}

// Reads the whole file as raw bytes. A path that cannot be opened yields an empty string rather
// than an error, because the failed stream simply produces no characters.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// ---------------------------------------------------------------------------------------------
// Icon containers

void appendBigEndian(Bytes& out, uint32_t value) {
    // Most significant byte first, so 0x00000108 is appended as 00 00 01 08.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The inverse of appendBigEndian: it reads the four bytes at `at` as one number. No bound is
// checked here, so the caller must ensure that at + 4 does not pass the end of the string.
uint32_t readBigEndian(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// One entry of an icon container: a four-character type and its payload, without the eight-byte
// entry header.
struct IcnsEntry {
    std::string type;
    Bytes payload;
};

// Each entry becomes its type, then a big-endian length that counts the eight header bytes plus
// the payload, then the payload itself. The whole body is prefixed by "icns" and a length that
// also counts its own eight bytes. Example: one entry with a 10-byte payload is 18 bytes, and the
// file is 26. A type that is not four characters long would shift every later field.
Bytes icnsContainer(const std::vector<IcnsEntry>& entries) {
    Bytes body;
    for (const auto& entry : entries) {
        body.insert(body.end(), entry.type.begin(), entry.type.end());
        appendBigEndian(body, static_cast<uint32_t>(entry.payload.size() + 8));
        body.insert(body.end(), entry.payload.begin(), entry.payload.end());
    }
    Bytes file{'i', 'c', 'n', 's'};
    appendBigEndian(file, static_cast<uint32_t>(body.size() + 8));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The entries of a well-formed container.
std::vector<IcnsEntry> icnsEntries(const std::string& file) {
    std::vector<IcnsEntry> entries;
    // Walks the entries after the eight-byte file header for as long as a full entry header still
    // fits.
    for (std::size_t at = 8; at + 8 <= file.size();) {
        const uint32_t length = readBigEndian(file, at + 4);
        // A length below 8 would not move `at` past its own header, and a length beyond the
        // remaining bytes would read past the end. Either one stops the walk, and the entries
        // found so far are returned.
        if (length < 8 || length > file.size() - at)
            break;
        entries.push_back(
            {file.substr(at, 4), Bytes(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                       file.begin() + static_cast<std::ptrdiff_t>(at + length))});
        at += length;
    }
    return entries;
}

// The icns run-length scheme: runs of three or more equal bytes as (0x80 + count - 3, byte),
// everything else copied in chunks of up to 128 as (count - 1, bytes...).
Bytes packRunLength(const Bytes& in) {
    Bytes out;
    std::size_t at = 0;
    while (at < in.size()) {
        std::size_t run = 1;
        // A run is capped at 130 because its count byte, 0x80 + run - 3, must stay at most 0xFF,
        // and 130 gives exactly 0xFF. Example: five zero bytes become 0x82 0x00.
        while (at + run < in.size() && run < 130 && in[at + run] == in[at])
            ++run;
        // Only runs of three or more get a two-byte run record. Shorter repeats go into the
        // literal stretch below.
        if (run >= 3) {
            out.push_back(static_cast<uint8_t>(0x80 + run - 3));
            out.push_back(in[at]);
            at += run;
            continue;
        }
        std::size_t literal = 0;
        // A literal stretch stops just before three equal bytes begin, so those bytes are coded as
        // a run on the next pass. At least one byte is always taken, because reaching this point
        // means the byte at `at` does not start a triple.
        while (at + literal < in.size() && literal < 128) {
            const std::size_t next = at + literal;
            if (next + 2 < in.size() && in[next] == in[next + 1] && in[next] == in[next + 2])
                break;
            ++literal;
        }
        // `literal` is at least 1 here, so count - 1 cannot wrap. A full chunk of 128 literal
        // bytes gives the count byte 0x7F.
        out.push_back(static_cast<uint8_t>(literal - 1));
        out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(at),
                   in.begin() + static_cast<std::ptrdiff_t>(at + literal));
        at += literal;
    }
    return out;
}

// A `side` x `side` picture as separate planes: a diagonal gradient with a solid band, so the
// planes hold both runs and literal stretches.
Bytes plane(int side, int channel) {
    // The top quarter of the rows holds the constant 40 * channel, which yields long runs; for
    // example, channel 3 gives 120. The remaining rows step by 7 per column and 3 per row,
    // wrapping through & 0xFF, which yields literal stretches.
    Bytes out;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            out.push_back(y < side / 4 ? static_cast<uint8_t>(40 * channel)
                                       : static_cast<uint8_t>((x * 7 + y * 3 + channel * 50) & 0xFF));
    return out;
}

// Joins the parts in the order given, with no separators between them.
Bytes concatenated(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

/// Each seed container by name, as entries.
std::vector<std::pair<std::string, std::vector<IcnsEntry>>> icnsSeedContainers(const fs::path& iconFolder) {
    // The shipped icon, cut down to its two smallest PNG entries, and the smallest alone.
    const std::string shipped = readFile(iconFolder / "Blue.icns");
    // Keeps the icp5 and icp6 entries in the order the shipped file lists them.
    std::vector<IcnsEntry> pngEntries;
    for (const auto& entry : icnsEntries(shipped))
        if (entry.type == "icp5" || entry.type == "icp6")
            pngEntries.push_back(entry);
    // Exactly two entries are required, so either type being absent or repeated stops the program
    // with status 1. The containers below index both entries.
    if (pngEntries.size() != 2) {
        std::fprintf(stderr, "fuzz_seeds: %s has no icp5 and icp6 entries\n",
                     (iconFolder / "Blue.icns").c_str());
        std::exit(1);
    }
    std::vector<std::pair<std::string, std::vector<IcnsEntry>>> containers;
    containers.push_back({"shipped-32-and-64-png", pngEntries});
    // pngEntries[0] is whichever of the two entries comes first in the shipped file.
    containers.push_back({"shipped-32-png", {pngEntries[0]}});

    // The three 256-byte planes of a 16 x 16 picture, in channel order 0, 1, 2, are packed below
    // as one run-length stream.
    const Bytes rgb16 = concatenated({plane(16, 0), plane(16, 1), plane(16, 2)});
    containers.push_back(
        {"packed-rgb-16-with-mask", {{"is32", packRunLength(rgb16)}, {"s8mk", plane(16, 3)}}});
    Bytes raw16;
    // Interleaves the same pixels at four bytes each: a zero byte, then one byte from each plane.
    // Index i picks the same pixel in every 256-byte plane, which gives 1024 unpacked bytes.
    for (int i = 0; i < 256; ++i)
        raw16.insert(raw16.end(), {0, rgb16[i], rgb16[256 + i], rgb16[512 + i]});
    containers.push_back({"raw-rgb-16", {{"is32", raw16}}});
    const Bytes rgb32 = concatenated({plane(32, 0), plane(32, 1), plane(32, 2)});
    containers.push_back(
        {"packed-rgb-32-with-mask", {{"il32", packRunLength(rgb32)}, {"l8mk", plane(32, 3)}}});
    // Unlike the is32 and il32 payloads, this payload carries four zero bytes ahead of the packed
    // planes.
    Bytes it32{0, 0, 0, 0};
    const Bytes rgb128 = packRunLength(concatenated({plane(128, 0), plane(128, 1), plane(128, 2)}));
    it32.insert(it32.end(), rgb128.begin(), rgb128.end());
    containers.push_back({"packed-rgb-128", {{"it32", it32}}});
    // The "ARGB" tag is followed by four 16 x 16 planes packed as one stream. The plane used as
    // the mask above comes first. The same container also holds an is32 entry.
    Bytes argb{'A', 'R', 'G', 'B'};
    const Bytes planes =
        packRunLength(concatenated({plane(16, 3), plane(16, 0), plane(16, 1), plane(16, 2)}));
    argb.insert(argb.end(), planes.begin(), planes.end());
    containers.push_back({"packed-argb-16", {{"ic04", argb}, {"is32", packRunLength(rgb16)}}});

    // JPEG 2000 as older tools wrote it: small lossless streams, a JP2 file with alpha, a bare
    // grey codestream and one in tiles, beside a table of contents and a version.
    auto colour = [](int x, int y) {
        // For sides up to 32, x * 8 and y * 8 still fit in a byte (31 * 8 = 248). The last channel
        // falls by one per column, starting from 255.
        return testsupport::RGBA8{static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 90,
                                  static_cast<uint8_t>(255 - x)};
    };
    containers.push_back({"jp2-rgba-32", {{"ic11", testsupport::encodeJPEG2000(32, 32, 4, colour)}}});
    // The TOC, ic08 and icnV entries share one container, so the target meets the codestream among
    // entries of other types.
    containers.push_back({"codestream-grey-16-with-toc",
                          {{"TOC ", {'i', 'c', '0', '8', 0, 0, 0, 8}},
                           {"ic08", testsupport::encodeJPEG2000(16, 16, 1, colour, true)},
                           {"icnV", {0x42, 0x80, 0, 0}}}});
    containers.push_back(
        {"codestream-rgb-32-in-tiles", {{"ic09", testsupport::encodeJPEG2000(32, 32, 3, colour, true, 8)}}});
    return containers;
}

// Each container is written out twice under the same base name. One copy is a complete .icns file
// for the image target; the other is a sequence of records built by fuzzing::appendRecord for the
// structure target. As a result, both corpora hold matching inputs.
void writeIcnsSeeds(const fs::path& iconFolder, const fs::path& folder, const fs::path& recordsFolder) {
    for (const auto& [name, entries] : icnsSeedContainers(iconFolder)) {
        writeSeed(folder, name + ".icns", icnsContainer(entries));
        Bytes records;
        for (const auto& entry : entries)
            fuzzing::appendRecord(records, entry.type, entry.payload);
        writeSeed(recordsFolder, name + ".records", records);
    }
}

// ---------------------------------------------------------------------------------------------
// Suite files

struct PlistDeleter {
    // Frees a libplist node through the void pointer that unique_ptr<void, PlistDeleter> holds.
    // Freeing a root dictionary also frees the items set into it, which is why `nested` and
    // `order` below get no owner of their own.
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};

// Serializes with libplist, then copies the bytes into a std::string before releasing the
// library's buffer with its matching free function.
std::string binaryPlist(plist_t node) {
    char* data = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &data, &length);
    std::string bytes(data, length);
    plist_to_bin_free(data);
    return bytes;
}

std::string xmlPlist(plist_t node) {
    char* data = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &data, &length);
    std::string bytes(data, length);
    plist_to_xml_free(data);
    return bytes;
}

void writeUserDefaultsSeeds(const fs::path& folder) {
    // The application's own keys, written by our suite in a container of its own.
    const fs::path home = folder / ".home";
    // Starts from an empty home, so a suite left behind by an earlier run cannot add keys to the
    // seed.
    fs::remove_all(home);
    // The suite places its container under XDG_DATA_HOME, as the tests also rely on. This puts the
    // suite under the hidden .home folder inside the output.
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    const std::string suiteName = "group.pelmo.folder";
    auto suite = foundation::UserDefaults::suite(suiteName);
    if (!suite) {
        std::fprintf(stderr, "fuzz_seeds: no user-defaults suite in %s\n", home.c_str());
        std::exit(1);
    }
    suite->set(std::vector<std::string>{"Blue.icns", "Red.icns", "Graphite.icns"}, "tarnu_icon_order");
    suite->set(true, "tarnu_onboarding_completed");
    // The seed is the suite's file exactly as it was written to disk, read back through fileURL.
    const std::string written = readFile(suite->fileURL().path());
    // The home folder is removed before the seed is written, so only seed files remain in the
    // target's folder.
    fs::remove_all(home);
    writeSeed(folder, "suite-written.plist", written);

    // The same in the XML form, and a list with every other kind of value, by the library.
    plist_t parsed = nullptr;
    // Parses the suite's own bytes with the library, so the XML seed holds the same values as the
    // binary one.
    plist_from_bin(written.data(), static_cast<uint32_t>(written.size()), &parsed);
    std::unique_ptr<void, PlistDeleter> ownedParsed(parsed);
    writeSeed(folder, "suite-written.xml.plist", xmlPlist(parsed));

    // The application's two keys hold values of the wrong kind here. The order is an array that
    // contains a boolean, and the flag is a string. A nested dictionary also repeats the order key
    // with a string value, and values of kinds the application never writes sit beside them.
    std::unique_ptr<void, PlistDeleter> mixed(plist_new_dict());
    plist_t dictionary = mixed.get();
    plist_dict_set_item(dictionary, "text", plist_new_string("YES"));
    plist_dict_set_item(dictionary, "number", plist_new_uint(42));
    plist_dict_set_item(dictionary, "real", plist_new_real(0.5));
    plist_t nested = plist_new_dict();
    plist_dict_set_item(nested, "tarnu_icon_order", plist_new_string("not an array"));
    plist_dict_set_item(dictionary, "nested", nested);
    plist_dict_set_item(dictionary, "data", plist_new_data("\x01\x02\x03", 3));
    plist_dict_set_item(dictionary, "date", plist_new_date(1000, 0));
    plist_t order = plist_new_array();
    plist_array_append_item(order, plist_new_string("a"));
    plist_array_append_item(order, plist_new_bool(0));
    plist_dict_set_item(dictionary, "tarnu_icon_order", order);
    plist_dict_set_item(dictionary, "tarnu_onboarding_completed", plist_new_string("1"));
    writeSeed(folder, "mixed.plist", binaryPlist(dictionary));
    writeSeed(folder, "mixed.xml.plist", xmlPlist(dictionary));

    // A list whose root dictionary has no keys at all.
    std::unique_ptr<void, PlistDeleter> empty(plist_new_dict());
    writeSeed(folder, "empty.plist", binaryPlist(empty.get()));
}

// ---------------------------------------------------------------------------------------------
// Hex colours

void writeHexColorSeeds(const fs::path& folder) {
    // Texts as a user might type them: with and without the hash, three, six and eight digits, a
    // sign, surrounding whitespace, and letters that are not hex digits.
    const std::vector<std::string> typed{"#1A2B3C",    "1a2b3c",    "#abc", "+abc", "000000",
                                         " #FFFFFF\n", "#12345678", "-0",   "zz"};
    for (std::size_t i = 0; i < typed.size(); ++i)
        writeSeed(folder, "typed-" + std::to_string(i), typed[i]);
    // These colours are printed through toHex, so the corpus holds the exact form the application
    // writes. The set includes one colour with alpha below 1 and one built from HSB.
    const std::vector<ui::Color> colours{ui::Color(1, 0.5, 0), ui::Color(0.2, 0.4, 0.6, 0.5),
                                         colorFromHSB({0.6, 0.8, 0.9, 1})};
    for (std::size_t i = 0; i < colours.size(); ++i)
        writeSeed(folder, "printed-" + std::to_string(i), toHex(colours[i]));
}

// ---------------------------------------------------------------------------------------------
// Settings types

template <class T> std::vector<T> samples() {
    // By default, a type's samples are every case that foundation::allCases lists for it. Each
    // specialisation below lists values for its type by hand instead, using factory functions with
    // arguments where the type offers them.
    return foundation::allCases<T>();
}
template <> std::vector<TrellisSectionLayout> samples() {
    return {TrellisSectionLayout::section(), TrellisSectionLayout::stacked(8)};
}
template <> std::vector<TrellisPaneLayout> samples() {
    return {TrellisPaneLayout::none(), TrellisPaneLayout::form(), TrellisPaneLayout::stacked(-2.5)};
}
template <> std::vector<TrellisCompactPickerStyle> samples() {
    return {TrellisCompactPickerStyle::menu, TrellisCompactPickerStyle::segmented};
}
template <> std::vector<TrellisSliderLayout> samples() {
    return {TrellisSliderLayout::regular(), TrellisSliderLayout::compact(60, true),
            TrellisSliderLayout::compact(std::nullopt, false)};
}
template <> std::vector<TrellisSliderPickerLayout> samples() {
    return {TrellisSliderPickerLayout::regular(), TrellisSliderPickerLayout::compact(44.5, false)};
}
template <> std::vector<TrellisSheetPresentation> samples() {
    return {TrellisSheetPresentation::windowCentered(),
            TrellisSheetPresentation::screenCentered().offsetBy({10, -20})};
}
template <> std::vector<StringFormatStyle::HexStrategy> samples() {
    using HexStrategy = StringFormatStyle::HexStrategy;
    return {HexStrategy::custom(ui::TextCase::lowercase, "0x"), HexStrategy::uppercasedWithWell(),
            HexStrategy::lowercased()};
}
template <> std::vector<StringFormatStyle::Strategy> samples() {
    using Strategy = StringFormatStyle::Strategy;
    return {Strategy::identity(), Strategy::hex(StringFormatStyle::HexStrategy::uppercased())};
}
template <> std::vector<StringFormatStyle> samples() {
    return {StringFormatStyle::identity(),
            StringFormatStyle::hex(StringFormatStyle::HexStrategy::custom(ui::TextCase::uppercase, "$"))};
}
template <> std::vector<HSBColor> samples() {
    return {{0.5, 0.25, 1, 0.75}};
}
template <> std::vector<ui::TextCase> samples() {
    return {ui::TextCase::uppercase, ui::TextCase::lowercase};
}
template <> std::vector<ui::Point> samples() {
    return {{1.5, -2}};
}
template <> std::vector<ui::Size> samples() {
    return {{320, 240}};
}
template <> std::vector<ui::Rect> samples() {
    return {ui::Rect({1, 2}, {3, 4})};
}

void writeSettingsCodingSeeds(const fs::path& folder) {
    // Each seed starts with one byte holding the type's position in SettingsTypes, followed by the
    // JSON encoding of one sample. Example: the second sample of the type at position 3 goes to
    // the file "type3-1" and begins with the byte 0x03. Because the position is cast to a single
    // char, this scheme holds only while the tuple has at most 256 types.
    constexpr std::size_t count = std::tuple_size_v<SettingsTypes>;
    for (std::size_t position = 0; position < count; ++position)
        withSettingsType(position, [&]<class T>() {
            const auto values = samples<T>();
            for (std::size_t i = 0; i < values.size(); ++i)
                writeSeed(folder, "type" + std::to_string(position) + "-" + std::to_string(i),
                          std::string(1, static_cast<char>(position)) + foundation::encodeJSON(values[i]));
        });
}

// ---------------------------------------------------------------------------------------------
// Kept text measurements

void writeKeptTextMeasurementsSeeds(const fs::path& folder) {
    // The fingerprint the target decodes with.
    const std::string fingerprint = "fuzz fingerprint";
    // A one-line measurement that keeps the default request apart from its text.
    backend::KeptTextMeasurement label;
    label.request.text = "General";
    label.size = {52.5, 16};
    label.firstBaseline = label.lastBaseline = 12.25;
    label.lineCount = 1;
    label.unwrappedWidth = 53760;
    // Sets many request fields to non-default values. The text mixes accented, CJK and symbol
    // characters, so multi-byte UTF-8 is also in the seed.
    backend::KeptTextMeasurement wrapped;
    wrapped.request.text = "Größe — 設定 ✓";
    wrapped.request.font = {.family = "DejaVu Sans Mono",
                            .pointSize = 11.5,
                            .weight = 600,
                            .italic = true,
                            .monospacedDigits = true,
                            .monospaced = true,
                            .lineHeight = 17};
    wrapped.request.maxWidth = 80;
    wrapped.request.lineLimit = 2;
    wrapped.request.alignment = ui::TextAlignment::center;
    wrapped.request.truncation = ui::TruncationMode::middle;
    wrapped.request.lineSpacing = 1.5;
    wrapped.request.kerning = -0.25;
    wrapped.request.strikethrough = wrapped.request.underline = true;
    wrapped.size = {79.75, 34};
    wrapped.firstBaseline = 13;
    wrapped.lastBaseline = 30;
    wrapped.lineCount = 2;
    wrapped.truncated = true;
    wrapped.offsetX = 0.5;
    wrapped.offsetY = -1;
    // Both measurements go into one encoded blob under the fingerprint named above.
    writeSeed(folder, "two-entries", backend::encodeKeptTextMeasurements(fingerprint, {label, wrapped}));
}

} // namespace

// Requires exactly two arguments and returns 2 otherwise. The icon folder feeds only the two icon
// targets. Icon seeds are written first, so a Blue.icns without its two entries stops the run with
// status 1 before any other corpus is written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder of the shipped icons> <output folder>\n", argv[0]);
        return 2;
    }
    const fs::path output = argv[2];
    // The image target gets whole .icns files, and the structure target gets the same containers
    // as records.
    writeIcnsSeeds(argv[1], output / "icns_image_fuzz", output / "icns_structure_fuzz");
    writeUserDefaultsSeeds(output / "user_defaults_fuzz");
    writeHexColorSeeds(output / "hex_color_fuzz");
    writeSettingsCodingSeeds(output / "settings_coding_fuzz");
    writeKeptTextMeasurementsSeeds(output / "kept_text_measurements_fuzz");
    return 0;
}
