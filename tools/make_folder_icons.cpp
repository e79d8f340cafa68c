// Draws the folder icons the application ships and writes them as ".icns" files.
//
//     make_folder_icons <output folder>
//
// Each file holds PNG images at 32, 64, 128, 256 and 512 pixels (entry types icp5, icp6,
// ic07, ic08 and ic09): a coloured folder with its tab, drawn with 4x4 supersampling. The
// output is the same on every run, so a rebuild leaves the files unchanged.

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Channels run from 0 to 1; render scales them to 0…255 only when it writes pixels.
struct Colour {
    double red, green, blue;
};

struct RoundedRect {
    double left, top, right, bottom, radius;

    // Clamps the point into the rect shrunk by the radius, then keeps the point if it lies within
    // the radius of that clamped point. On the tab, the corner (0.06, 0.14) clamps to (0.10,
    // 0.18), which is 0.0032 away squared; that is more than 0.0016, so the corner is outside.
    bool contains(double x, double y) const {
        if (x < left || x > right || y < top || y > bottom)
            return false;
        double cx = std::clamp(x, left + radius, right - radius);
        double cy = std::clamp(y, top + radius, bottom - radius);
        double dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= radius * radius;
    }
};

// Linear blend: a t of 0 gives a, 1 gives b, and 0.30 moves 30% of the way toward b.
Colour mix(Colour a, Colour b, double t) {
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t};
}

const Colour white{1, 1, 1};
const Colour black{0, 0, 0};

enum class Mark { none, plus };

struct FolderIcon {
    std::string name;
    Colour base;
    Mark mark = Mark::none;
};

// The folder in unit coordinates (0…1 across the canvas, y pointing down).
const RoundedRect backPlate{0.06, 0.20, 0.94, 0.84, 0.05};
// Its lower edge reaches 0.26, below the back plate's top at 0.20, so the tab and the plate join
// without a gap.
const RoundedRect tab{0.06, 0.14, 0.44, 0.26, 0.04};
const RoundedRect frontPlate{0.06, 0.30, 0.94, 0.84, 0.05};
const RoundedRect plusBar{0.38, 0.54, 0.62, 0.62, 0.03};
const RoundedRect plusStem{0.46, 0.46, 0.54, 0.70, 0.03};

struct Sample {
    Colour colour;
    bool covered;
};

// Shapes are tested front to back, so the plus paints over the front plate and the front plate
// hides the back plate where they overlap. An uncovered point adds nothing to the pixel.
Sample sampleAt(const FolderIcon& icon, double x, double y) {
    if (icon.mark == Mark::plus && (plusBar.contains(x, y) || plusStem.contains(x, y)))
        return {white, true};
    if (frontPlate.contains(x, y)) {
        // Runs from 0 at the plate's top (0.30) to 1 at its bottom (0.84), blending the lighter
        // top colour into the darker bottom one.
        double t = (y - frontPlate.top) / (frontPlate.bottom - frontPlate.top);
        Colour top = mix(icon.base, white, 0.30), bottom = mix(icon.base, black, 0.05);
        // A thin lighter edge along the top of the front plate.
        if (y - frontPlate.top < 0.012)
            return {mix(top, white, 0.5), true};
        return {mix(top, bottom, t), true};
    }
    if (backPlate.contains(x, y) || tab.contains(x, y))
        return {mix(icon.base, black, 0.22), true};
    return {black, false};
}

// RGBA, not premultiplied, row by row.
std::vector<std::uint8_t> render(const FolderIcon& icon, int size) {
    constexpr int grid = 4;
    std::vector<std::uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double red = 0, green = 0, blue = 0;
            int covered = 0;
            for (int sy = 0; sy < grid; ++sy) {
                for (int sx = 0; sx < grid; ++sx) {
                    // Each sample sits at the centre of one of the 16 sub-cells: at size 32, pixel
                    // 0 and sub-cell 0 sample x = 0.125 / 32.
                    double x = (px + (sx + 0.5) / grid) / size, y = (py + (sy + 0.5) / grid) / size;
                    Sample s = sampleAt(icon, x, y);
                    if (!s.covered)
                        continue;
                    ++covered;
                    red += s.colour.red;
                    green += s.colour.green;
                    blue += s.colour.blue;
                }
            }
            std::uint8_t* out = &pixels[(static_cast<size_t>(py) * size + px) * 4];
            // A pixel with no covered sample is written fully transparent.
            if (covered == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            // The colour averages only the covered samples, because alpha is not premultiplied: an
            // edge pixel keeps the shape's colour and only its alpha drops.
            auto channel = [&](double sum) {
                return static_cast<std::uint8_t>(std::lround(sum / covered * 255));
            };
            out[0] = channel(red);
            out[1] = channel(green);
            out[2] = channel(blue);
            // Alpha is the covered share of the 16 samples: 6 covered gives 255 × 6 / 16 = 95.6,
            // rounded to 96.
            out[3] = static_cast<std::uint8_t>(std::lround(255.0 * covered / (grid * grid)));
        }
    }
    return pixels;
}

// libpng's write callback: appends each chunk of output to the vector registered as the io
// pointer.
void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

std::vector<std::uint8_t> encodePNG(const std::vector<std::uint8_t>& rgba, int size) {
    std::vector<std::uint8_t> encoded;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng jumps back here on any error after this point; both structs are freed, and an empty
    // result tells makeIcns to fail.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &encoded, appendToVector, nullptr);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < size; ++row)
        png_write_row(png, &rgba[static_cast<size_t>(row) * size * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return encoded;
}

// Most significant byte first: 0x00000410 becomes 00 00 04 10.
void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// An icns container: "icns", the total length, then one (type, length, PNG) entry per size.
std::vector<std::uint8_t> makeIcns(const FolderIcon& icon) {
    struct Entry {
        const char* type;
        int size;
    };
    const Entry entries[] = {{"icp5", 32}, {"icp6", 64}, {"ic07", 128}, {"ic08", 256}, {"ic09", 512}};
    std::vector<std::uint8_t> body;
    for (const Entry& entry : entries) {
        std::vector<std::uint8_t> png = encodePNG(render(icon, entry.size), entry.size);
        if (png.empty())
            return {};
        body.insert(body.end(), entry.type, entry.type + 4);
        // Each entry's length counts its own 8-byte header of type and length as well as the PNG.
        appendBigEndian(body, static_cast<std::uint32_t>(png.size() + 8));
        body.insert(body.end(), png.begin(), png.end());
    }
    std::vector<std::uint8_t> file{'i', 'c', 'n', 's'};
    // The file length likewise counts the 8 bytes of the magic and the length field.
    appendBigEndian(file, static_cast<std::uint32_t>(body.size() + 8));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

} // namespace

int main(int argc, char** argv) {
    // Exit status 2 means bad usage; 1 means an icon could not be made or written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const FolderIcon icons[] = {
        {"Blue", {0.20, 0.56, 0.95}},
        {"Green", {0.25, 0.74, 0.36}},
        {"Orange", {0.98, 0.58, 0.16}},
        {"Purple", {0.62, 0.38, 0.86}},
        {"Red", {0.92, 0.27, 0.27}},
        {"Yellow", {0.98, 0.80, 0.18}},
        {"Graphite", {0.50, 0.53, 0.57}},
        // The application's own icon: shipped as a resource, never copied into the library.
        {"AppIcon", {0.10, 0.62, 0.66}, Mark::plus},
    };
    for (const FolderIcon& icon : icons) {
        std::vector<std::uint8_t> data = makeIcns(icon);
        std::string path = std::string(argv[1]) + "/" + icon.name + ".icns";
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // Empty data means an encoding failure; the stream's state catches a file that could not
        // be opened or fully written.
        if (data.empty() || !file) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
