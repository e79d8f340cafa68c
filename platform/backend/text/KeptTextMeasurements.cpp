#include "platform/backend/text/KeptTextMeasurements.h"

#include "platform/backend/sdl/CacheFolder.h"

#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <hb.h>
#include <pango/pango.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace backend {
namespace {

// The file's layout, every integer little-endian and every number the 64-bit pattern of a double:
//
//     magic "TRNUTXM1", u32 format version, u32 fingerprint length, fingerprint bytes, u32 count,
//     then each entry: the request (u32 text length, text, u32 family length, family,
//     f64 point size, i32 weight, u8 italic, u8 monospaced digits, u8 monospaced, f64 line height,
//     f64 max width, i32 line limit, u8 alignment, u8 truncation, f64 line spacing, f64 kerning,
//     u8 strikethrough, u8 underline) and the measurement (f64 width, f64 height,
//     f64 first baseline, f64 last baseline, i32 line count, u8 truncated, f64 offset x,
//     f64 offset y, i32 unwrapped width).
//
// A change to this layout, or to the range of an enumeration it holds, takes a new version.
constexpr std::string_view magic = "TRNUTXM1";
constexpr uint32_t formatVersion = 1;
constexpr uint32_t maximumCount = 65536;
constexpr uint32_t maximumStringLength = 64 * 1024;
constexpr std::size_t maximumFileSize = 1024 * 1024;

class Writer {
  public:
    void u8(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void u32(uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            u8(static_cast<uint8_t>(value >> shift));
    }
    void i32(int32_t value) { u32(static_cast<uint32_t>(value)); }
    void f64(double value) {
        const auto pattern = std::bit_cast<uint64_t>(value);
        for (int shift = 0; shift < 64; shift += 8)
            u8(static_cast<uint8_t>(pattern >> shift));
    }
    void string(std::string_view value) {
        u32(static_cast<uint32_t>(value.size()));
        bytes_.append(value);
    }
    void raw(std::string_view value) { bytes_.append(value); }
    std::string take() { return std::move(bytes_); }

  private:
    std::string bytes_;
};

/// Reads the fields of `data` in order. A read past the end, or of a value out of its range,
/// fails the reader: every later read gives zero, and `failed()` says so.
class Reader {
  public:
    explicit Reader(std::string_view data) : data_(data) {}

    bool failed() const { return failed_; }
    std::size_t remaining() const { return data_.size(); }
    void fail() {
        failed_ = true;
        data_ = {};
    }

    std::string_view raw(std::size_t length) {
        if (failed_ || length > data_.size()) {
            fail();
            return {};
        }
        const std::string_view taken = data_.substr(0, length);
        data_.remove_prefix(length);
        return taken;
    }
    uint64_t unsignedInteger(std::size_t width) {
        const std::string_view bytes = raw(width);
        uint64_t value = 0;
        for (std::size_t i = bytes.size(); i-- > 0;)
            value = (value << 8) | static_cast<uint8_t>(bytes[i]);
        return value;
    }
    uint8_t u8() { return static_cast<uint8_t>(unsignedInteger(1)); }
    uint32_t u32() { return static_cast<uint32_t>(unsignedInteger(4)); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    double f64() { return std::bit_cast<double>(unsignedInteger(8)); }
    bool boolean() {
        const uint8_t value = u8();
        if (value > 1)
            fail();
        return value == 1;
    }
    /// A number the measurement of a real text has: finite.
    double finite() {
        const double value = f64();
        if (!std::isfinite(value))
            fail();
        return value;
    }
    template <class Enumeration> Enumeration enumeration(Enumeration last) {
        const uint8_t value = u8();
        if (value > static_cast<uint8_t>(last))
            fail();
        return static_cast<Enumeration>(value);
    }
    std::string string() {
        const uint32_t length = u32();
        if (length > maximumStringLength)
            fail();
        return std::string(raw(length));
    }

  private:
    std::string_view data_;
    bool failed_ = false;
};

void writeRequest(Writer& out, const ui::TextRequest& request) {
    out.string(request.text);
    out.string(request.font.family);
    out.f64(request.font.pointSize);
    out.i32(request.font.weight);
    out.u8(request.font.italic);
    out.u8(request.font.monospacedDigits);
    out.u8(request.font.monospaced);
    out.f64(request.font.lineHeight);
    out.f64(request.maxWidth);
    out.i32(request.lineLimit);
    out.u8(static_cast<uint8_t>(request.alignment));
    out.u8(static_cast<uint8_t>(request.truncation));
    out.f64(request.lineSpacing);
    out.f64(request.kerning);
    out.u8(request.strikethrough);
    out.u8(request.underline);
}

void writeEntry(Writer& out, const KeptTextMeasurement& entry) {
    writeRequest(out, entry.request);
    out.f64(entry.size.width);
    out.f64(entry.size.height);
    out.f64(entry.firstBaseline);
    out.f64(entry.lastBaseline);
    out.i32(entry.lineCount);
    out.u8(entry.truncated);
    out.f64(entry.offsetX);
    out.f64(entry.offsetY);
    out.i32(entry.unwrappedWidth);
}

// Every number of a request is finite but its wrap width, which may be infinite (no wrapping):
// a NaN would also never compare equal to the request it was kept for.
ui::TextRequest readRequest(Reader& in) {
    ui::TextRequest request;
    request.text = in.string();
    request.font.family = in.string();
    request.font.pointSize = in.finite();
    request.font.weight = in.i32();
    request.font.italic = in.boolean();
    request.font.monospacedDigits = in.boolean();
    request.font.monospaced = in.boolean();
    request.font.lineHeight = in.finite();
    request.maxWidth = in.f64();
    if (!std::isfinite(request.maxWidth) && request.maxWidth != ui::infinity)
        in.fail();
    request.lineLimit = in.i32();
    request.alignment = in.enumeration(ui::TextAlignment::trailing);
    request.truncation = in.enumeration(ui::TruncationMode::tail);
    request.lineSpacing = in.finite();
    request.kerning = in.finite();
    request.strikethrough = in.boolean();
    request.underline = in.boolean();
    return request;
}

KeptTextMeasurement readEntry(Reader& in) {
    KeptTextMeasurement entry;
    entry.request = readRequest(in);
    entry.size.width = in.finite();
    entry.size.height = in.finite();
    entry.firstBaseline = in.finite();
    entry.lastBaseline = in.finite();
    entry.lineCount = in.i32();
    entry.truncated = in.boolean();
    entry.offsetX = in.finite();
    entry.offsetY = in.finite();
    entry.unwrappedWidth = in.i32();
    // Windows are laid out from these before they are checked: no text measures more than this.
    constexpr double largestMeasure = 1e6;
    if (entry.lineCount < 0 || entry.unwrappedWidth < -1 || entry.size.width < 0 || entry.size.height < 0 ||
        entry.size.width > largestMeasure || entry.size.height > largestMeasure)
        in.fail();
    return entry;
}

/// The bytes of an entry whose two strings are empty: a count that claims more entries than the
/// bytes left can hold is malformed.
std::size_t smallestEntrySize() {
    static const std::size_t size = [] {
        KeptTextMeasurement empty;
        empty.request.font.family.clear();
        Writer out;
        writeEntry(out, empty);
        return out.take().size();
    }();
    return size;
}

/// The first non-empty of LANGUAGE, LC_ALL, LC_CTYPE and LANG: Pango takes its default language
/// from these, and with it the faces it falls back to and where it breaks lines.
std::string textLanguage() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(name); value && *value)
            return value;
    return {};
}

/// The path of the running executable, its size and its modification time in nanoseconds: a
/// rebuilt or updated program may measure text otherwise.
std::string executableIdentity() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    std::string identity = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
    struct stat info {};
    if (stat("/proc/self/exe", &info) == 0)
        identity += " " + std::to_string(info.st_size) + " " +
                    std::to_string(static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL +
                                   info.st_mtim.tv_nsec);
    return identity;
}

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

/// The contents of the regular file at `path` when it holds at most `limit` bytes; none for
/// anything else. Opened without blocking, so a FIFO in its place cannot hang the start.
std::optional<std::string> readRegularFile(const std::string& path, std::size_t limit) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<std::string> contents;
    struct stat info {};
    if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
        static_cast<std::size_t>(info.st_size) <= limit) {
        // One byte more than the file said it holds: a file that grew meanwhile is not read.
        std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
        std::size_t filled = 0;
        for (;;) {
            const ssize_t got = read(descriptor, bytes.data() + filled, bytes.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got == 0) {
                bytes.resize(filled);
                contents = std::move(bytes);
            }
            if (got <= 0)
                break;
            filled += static_cast<std::size_t>(got);
            if (filled == bytes.size())
                break;
        }
    }
    close(descriptor);
    return contents;
}

} // namespace

std::string keptTextMeasurementsFingerprint() {
    // FreeType's version is left out: asking it needs a library instance, which is not cheap.
    std::string fingerprint;
    fingerprint += "pango ";
    fingerprint += pango_version_string();
    fingerprint += "\nharfbuzz ";
    fingerprint += hb_version_string();
    fingerprint += "\ncairo ";
    fingerprint += cairo_version_string();
    fingerprint += "\nfontconfig " + std::to_string(FcGetVersion());
    fingerprint += "\nexecutable " + executableIdentity();
    fingerprint += "\nlanguage " + textLanguage();
    return fingerprint;
}

std::string encodeKeptTextMeasurements(const std::string& fingerprint,
                                       const std::vector<KeptTextMeasurement>& entries) {
    Writer out;
    out.raw(magic);
    out.u32(formatVersion);
    out.string(fingerprint);
    out.u32(static_cast<uint32_t>(entries.size()));
    for (const auto& entry : entries)
        writeEntry(out, entry);
    return out.take();
}

std::vector<KeptTextMeasurement> decodeKeptTextMeasurements(std::string_view data,
                                                            const std::string& fingerprint) {
    Reader in(data);
    if (in.raw(magic.size()) != magic || in.u32() != formatVersion || in.string() != fingerprint)
        return {};
    const uint32_t count = in.u32();
    if (in.failed() || count > maximumCount || count > in.remaining() / smallestEntrySize())
        return {};
    std::vector<KeptTextMeasurement> entries;
    entries.reserve(count);
    for (uint32_t i = 0; i < count && !in.failed(); ++i)
        entries.push_back(readEntry(in));
    if (in.failed() || in.remaining() != 0)
        return {};
    return entries;
}

std::optional<std::string> keptTextMeasurementsPath() {
    const auto home = userCacheHome();
    if (!home)
        return std::nullopt;
    return *home + "/tarnu/text-measurements";
}

std::vector<KeptTextMeasurement> readKeptTextMeasurements(const std::string& path,
                                                          const std::string& fingerprint) {
    const auto contents = readRegularFile(path, maximumFileSize);
    if (!contents)
        return {};
    return decodeKeptTextMeasurements(*contents, fingerprint);
}

bool writeKeptTextMeasurements(const std::string& path, const std::string& fingerprint,
                               const std::vector<KeptTextMeasurement>& entries) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == path.size())
        return false;
    const std::string folder = path.substr(0, slash);
    // A file the reader would refuse is not worth writing.
    const std::string bytes = encodeKeptTextMeasurements(fingerprint, entries);
    if (bytes.size() > maximumFileSize || !makePrivateFolder(folder))
        return false;
    std::string temporary = folder + "/.text-measurements.XXXXXX";
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // Not synced to the disk: a file cut short by a crash reads as no measurements.
    const bool written = fchmod(descriptor, 0600) == 0 && writeAll(descriptor, bytes);
    const bool closed = close(descriptor) == 0;
    if (written && closed && rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

} // namespace backend
