// One decode of any input stays within 256 MB resident. Each hostile input is decoded in a child
// process of its own, as the icon library decodes a file, and the child's peak resident size is
// read when it is reaped.
//
// The peak comes from wait4(), which reports the rusage of that one child: getrusage with
// RUSAGE_CHILDREN gives the largest of all children reaped so far, so a later, smaller child
// would read as the earlier one. A forked child starts with its parent's resident pages, and
// under AddressSanitizer that parent is large and changes from run to run (shadow memory,
// quarantine), so the child resets its peak to what it holds when it starts (Linux's clear_refs)
// and what is measured is the growth over that. The sanitizers make that growth larger than in
// the app (shadow bytes for every allocation, freed blocks kept in quarantine), so the bound is
// stricter here than it is for users.
#include "platform/appkit/images/IconImageCache.h"

#include "tests/support/EncodedImages.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using testsupport::Bytes;

namespace {

constexpr long budgetKiB = 256 * 1024;
// A child past this has failed already; it is stopped before it takes the shared machine down.
constexpr long ceilingKiB = 1024 * 1024;
constexpr auto childTimeLimit = std::chrono::seconds(120);

struct ChildRun {
    long growthKiB = 0; // of the peak over what the child held when it started
    int exitCode = -1;  // -1 when it did not exit by itself
    bool stopped = false;
};

long residentKiB(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

/// Runs `work` in a forked child and gives its exit code and how far its resident size grew.
ChildRun runInChild(const std::function<int()>& work) {
    int startReport[2];
    if (pipe(startReport) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak so far becomes what is held now
        const long startKiB = residentKiB(getpid());
        if (write(startReport[1], &startKiB, sizeof startKiB) != sizeof startKiB)
            _exit(2);
        _exit(work()); // no exit handlers: the parent's are not the child's to run
    }
    close(startReport[1]);
    ChildRun run;
    long startKiB = 0;
    const bool started = pid > 0 && read(startReport[0], &startKiB, sizeof startKiB) == sizeof startKiB;
    close(startReport[0]);
    if (!started)
        return run;
    rusage usage{};
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (residentKiB(pid) - startKiB > ceilingKiB ||
            std::chrono::steady_clock::now() - start > childTimeLimit) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            run.stopped = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.growthKiB = usage.ru_maxrss - startKiB;
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes icnsEntry(const char* type, const Bytes& payload, uint32_t declaredLength = 0) {
    Bytes out(type, type + 4);
    testsupport::appendBigEndian(out, declaredLength ? declaredLength : payload.size() + 8, 4);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes icns(const Bytes& entries, uint32_t declaredLength = 0) {
    Bytes out{'i', 'c', 'n', 's'};
    testsupport::appendBigEndian(out, declaredLength ? declaredLength : entries.size() + 8, 4);
    out.insert(out.end(), entries.begin(), entries.end());
    return out;
}

/// 64 MiB, the largest file the decoder reads, of empty 128-pixel entries; written in pieces.
void writeEntryFlood(const std::string& path) {
    constexpr uint32_t fileLength = 64u << 20;
    std::ofstream file(path, std::ios::binary);
    const Bytes header = icns({}, fileLength);
    file.write(reinterpret_cast<const char*>(header.data()), 8);
    const Bytes entry = icnsEntry("ic07", {});
    std::string chunk;
    for (int i = 0; i < 8192; ++i)
        chunk.append(entry.begin(), entry.end());
    for (uint32_t written = 8; written < fileLength; written += static_cast<uint32_t>(chunk.size()))
        file.write(chunk.data(),
                   static_cast<std::streamsize>(std::min<std::size_t>(chunk.size(), fileLength - written)));
}

uint32_t crc32(const uint8_t* bytes, std::size_t length) {
    uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendPNGChunk(Bytes& out, const char* type, const Bytes& data) {
    testsupport::appendBigEndian(out, data.size(), 4);
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    testsupport::appendBigEndian(out, crc32(&out[typeAt], data.size() + 4), 4);
}

/// A PNG whose header claims `width` x `height` RGBA pixels, with a token of image data.
Bytes pngClaiming(uint32_t width, uint32_t height) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    testsupport::appendBigEndian(header, width, 4);
    testsupport::appendBigEndian(header, height, 4);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    appendPNGChunk(out, "IHDR", header);
    appendPNGChunk(out, "IDAT", {0x78, 0x9c, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
    appendPNGChunk(out, "IEND", {});
    return out;
}

/// A `side` x `side` transparent PNG: a few kilobytes that inflate to `side` squared times four
/// bytes. Rows are written one at a time, so making it takes no picture-sized buffer.
Bytes zeroPNG(int side) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto& bytes = *static_cast<Bytes*>(png_get_io_ptr(p));
            bytes.insert(bytes.end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(side) * 4);
    for (int y = 0; y < side; ++y)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

/// A progressive colour JPEG of 16 x 16 pixels, its colour at full or at half resolution each way,
/// whose frame header then claims `side` x `side`: the decoder sets up coefficient buffers for the
/// whole claimed picture.
Bytes progressiveJPEGClaiming(int side, bool fullColourResolution) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = info.image_height = 16;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    if (fullColourResolution)
        info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    Bytes row(16 * 3, 128);
    for (int y = 0; y < 16; ++y) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    for (std::size_t i = 0; i + 9 < out.size(); ++i)
        if (out[i] == 0xFF && out[i + 1] == 0xC2) { // start of a progressive frame
            out[i + 5] = out[i + 7] = static_cast<uint8_t>(side >> 8);
            out[i + 6] = out[i + 8] = static_cast<uint8_t>(side);
            break;
        }
    return out;
}

Bytes jpegClaiming(uint16_t side) {
    Bytes jpeg = testsupport::encodeJPEG(8, 8, 3, [](int, int) { return testsupport::RGB8{1, 2, 3}; });
    for (std::size_t i = 0; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) { // start of a baseline frame
            jpeg[i + 5] = jpeg[i + 7] = static_cast<uint8_t>(side >> 8);
            jpeg[i + 6] = jpeg[i + 8] = static_cast<uint8_t>(side);
            break;
        }
    return jpeg;
}

Bytes icnsWithJPEG2000(const testsupport::JPEG2000Grid& grid, bool jp2) {
    const Bytes codestream = testsupport::jpeg2000Codestream(grid);
    return icns(icnsEntry("ic10", jp2 ? testsupport::jp2File(codestream, grid) : codestream));
}

} // namespace

TEST(DecodeMemory, eachHostileInputDecodesWithin256MB) {
    testsupport::TemporaryFolder folder;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> write;
        bool givesImage;
    };
    auto bytes = [](Bytes b) { return [b = std::move(b)](const std::string& path) { writeFile(path, b); }; };
    const Bytes bigPNG = zeroPNG(4096);
    const std::vector<Case> cases{
        {"JPEG 2000 of 255 x 255 one-pixel tiles",
         bytes(icnsWithJPEG2000({.width = 255, .height = 255, .tileWidth = 1, .tileHeight = 1}, false)),
         false},
        {"JPEG 2000 of 4096 x 4080 in 16-pixel tiles",
         bytes(icnsWithJPEG2000({.width = 4096, .height = 4080, .tileWidth = 16, .tileHeight = 16}, false)),
         false},
        {"JP2 file of 255 x 255 one-pixel tiles",
         bytes(icnsWithJPEG2000({.width = 255, .height = 255, .tileWidth = 1, .tileHeight = 1}, true)),
         false},
        {"JPEG 2000 of the largest grey picture in one tile",
         bytes(
             icnsWithJPEG2000({.width = 4096, .height = 4096, .tileWidth = 4096, .tileHeight = 4096}, false)),
         true},
        {"JPEG 2000 of 2048 x 2048 RGBA in one tile",
         bytes(icnsWithJPEG2000(
             {.width = 2048, .height = 2048, .tileWidth = 2048, .tileHeight = 2048, .components = 4}, true)),
         true},
        {"64 MiB of empty entries", writeEntryFlood, false},
        {"icns header and entry claiming 4 GB",
         bytes(icns(icnsEntry("ic08", testsupport::solidPNG(8, {1, 2, 3}), 0xFFFFFFF0), 0xFFFFFFFF)), false},
        {"PNG claiming 32768 x 32768 pixels (4 GB)", bytes(pngClaiming(32768, 32768)), false},
        {"PNG of 4096 x 4096 pixels in a few kilobytes", bytes(bigPNG), true},
        {"icns of that PNG", bytes(icns(icnsEntry("ic10", bigPNG))), true},
        {"JPEG claiming 65,500 pixels a side", bytes(jpegClaiming(65500)), false},
        {"progressive JPEG claiming 4096 pixels a side", bytes(progressiveJPEGClaiming(4096, false)), true},
        {"the same at full colour resolution", bytes(progressiveJPEGClaiming(4096, true)), false},
    };
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        paths.push_back(folder / ("input-" + std::to_string(i)));
        cases[i].write(paths.back());
    }

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ChildRun run = runInChild([&] {
            const auto decoded = appkit::IconImageCache::decodeFile(paths[i], 128);
            return decoded.bitmap ? 0 : 1;
        });
        EXPECT_FALSE(run.stopped) << cases[i].name << ": stopped past " << ceilingKiB / 1024 << " MB";
        EXPECT_LT(run.growthKiB, budgetKiB) << cases[i].name;
        EXPECT_EQ(run.exitCode, cases[i].givesImage ? 0 : 1) << cases[i].name;
        std::printf("%-50s %6ld MB\n", cases[i].name, run.growthKiB / 1024);
    }
}
