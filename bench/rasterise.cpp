// Rasterisation cost of a settings-window-sized drawing: 650 x 500 points at scale 2 with a
// sidebar of rows, a pane title and sections of rows with labels, secondary texts, switches
// (with a shadowed knob) and dividers, as the engine's display list would hold them.
#include "platform/backend/CairoRenderer.h"
#include "platform/backend/PangoTextEngine.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

namespace dl = ui::dl;

// Colour components are fractions from 0 to 1; the last one is alpha, so labels are black at 85
// percent.
constexpr ui::RGBA label{0, 0, 0, 0.85};
constexpr ui::RGBA secondaryLabel{0, 0, 0, 0.5};
constexpr ui::RGBA separator{0, 0, 0, 0.1};
constexpr ui::RGBA accent{0.0, 0.48, 1.0, 1};
constexpr ui::RGBA white{1, 1, 1, 1};

// Text is laid out as one line at most 300 points wide, with a default weight of 400.
ui::TextLayoutRef text(backend::PangoTextEngine& engine, const std::string& string, double size,
                       int weight = 400) {
    ui::TextRequest request;
    request.text = string;
    request.font.pointSize = size;
    request.font.weight = weight;
    request.lineLimit = 1;
    request.maxWidth = 300;
    return engine.layout(request);
}

// The track is a 26 x 15 capsule and the knob is 12 x 12. On, the knob sits at x + 12.5, leaving
// 26 - 12.5 - 12 = 1.5 points on the right. Off, it sits at x + 1.5, with the same gap on the
// left.
void addSwitch(ui::DisplayList& list, ui::Point origin, bool on) {
    list.add(dl::FillPath{ui::Path::capsule({origin.x, origin.y, 26, 15}), on ? accent : separator});
    // The shadowed layer wraps only the knob; the Pop below closes it.
    list.add(
        dl::PushLayer{.shadowColor = ui::RGBA{0, 0, 0, 0.25}, .shadowRadius = 1, .shadowOffset = {0, 0.5}});
    const double knobX = on ? origin.x + 12.5 : origin.x + 1.5;
    list.add(dl::FillPath{ui::Path::ellipse({knobX, origin.y + 1.5, 12, 12}), white});
    list.add(dl::Pop{});
}

ui::DisplayList settingsWindow(backend::PangoTextEngine& engine) {
    ui::DisplayList list;
    list.add(dl::FillPath{ui::Path::rect({0, 0, 650, 500}), ui::RGBA{0.96, 0.96, 0.96, 1}});
    // Sidebar: translucent material with symbol badges and titles.
    list.add(dl::FillPath{ui::Path::rect({0, 0, 200, 500}), ui::RGBA{0.92, 0.92, 0.93, 1}});
    const char* tabs[] = {"General",   "Appearance", "Icons",    "Library",
                          "Shortcuts", "Updates",    "Advanced", "About"};
    const char* glyphs[] = {"settings", "palette", "folder", "collections",
                            "keyboard", "update",  "tune",   "info"};
    // Rows sit 32 points apart from y = 52, so the eighth starts at 52 + 7 * 32 = 276.
    for (int i = 0; i < 8; ++i) {
        const double y = 52 + i * 32;
        // Only the first row gets the selection highlight, 4 points above its 20-point badge and
        // 28 points tall.
        if (i == 0)
            list.add(dl::FillPath{ui::Path::roundedRect({10, y - 4, 180, 28}, 6), separator});
        list.add(dl::FillPath{ui::Path::roundedRect({18, y, 20, 20}, 5), accent});
        list.add(dl::DrawSymbol{glyphs[i], "Material Icons", 13, {18, y, 20, 20}, white});
        list.add(dl::DrawText{text(engine, tabs[i], 13), {46, y + 2}, label});
    }
    // Pane: title and scrolling content.
    list.add(dl::PushClip{ui::Path::rect({200, 0, 450, 500})});
    list.add(dl::DrawText{text(engine, "General", 17, 600), {220, 20}, label});
    double y = 60;
    for (int section = 0; section < 3; ++section) {
        list.add(dl::DrawText{
            text(engine, "Section " + std::to_string(section + 1), 11, 600), {226, y}, secondaryLabel});
        y += 20;
        // rows is a double because it feeds the card heights; the loop's int row is compared
        // against it.
        const double rows = 4, rowHeight = 32;
        list.add(dl::FillPath{ui::Path::roundedRect({220, y, 410, rows * rowHeight}, 10), white});
        // Insetting by half a point centres the 1-point stroke so it spans exactly 220 to 221,
        // inside the filled card.
        list.add(dl::StrokePath{ui::Path::roundedRect({220.5, y + 0.5, 409, rows * rowHeight - 1}, 10),
                                separator, ui::StrokeStyle{.lineWidth = 1}});
        for (int row = 0; row < rows; ++row) {
            const double rowY = y + row * rowHeight;
            // Settings are numbered across sections: section 2, row 3 gives 2 * 4 + 3 + 1 = 12.
            list.add(dl::DrawText{text(engine, "Setting number " + std::to_string(section * 4 + row + 1), 13),
                                  {232, rowY + 8},
                                  label});
            list.add(
                dl::DrawText{text(engine, "Explains what it does", 11), {420, rowY + 10}, secondaryLabel});
            // On and off alternate in a checkerboard: section 0, row 0 is on and section 0, row 1
            // is off.
            addSwitch(list, {592, rowY + 8.5}, (row + section) % 2 == 0);
            // Dividers go only between rows, three per card.
            if (row + 1 < rows)
                list.add(dl::FillPath{ui::Path::rect({232, rowY + rowHeight - 0.5, 386, 0.5}), separator});
        }
        // Each section takes 20 + 128 + 16 points. Headers land at 60, 224 and 388, so the third
        // card runs from 408 to 536 and is cut off by the pane clip at 500.
        y += rows * rowHeight + 16;
    }
    // Closes the pane clip opened above.
    list.add(dl::Pop{});
    return list;
}

void rasteriseSettingsWindow(benchmark::State& state) {
    backend::PangoTextEngine engine;
    // The display list, text layout included, is built once outside the loop; only rendering is
    // timed.
    const ui::DisplayList list = settingsWindow(engine);
    for (auto _ : state) {
        backend::RasterImage image = backend::CairoRenderer::render(list, {650, 500}, 2);
        benchmark::DoNotOptimize(image.data());
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(rasteriseSettingsWindow)->Unit(benchmark::kMillisecond);

/// A window of icons: 40 bitmaps of 512 pixels drawn at 64 points, as the icon library shows them.
void rasteriseIconGrid(benchmark::State& state) {
    // All 40 draw commands share this one bitmap.
    auto bitmap = std::make_shared<ui::Bitmap>();
    bitmap->width = bitmap->height = 512;
    bitmap->pixels.resize(512 * 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            bitmap->pixels[static_cast<std::size_t>(y) * 512 + x] =
                0xff000000u | (uint32_t(x / 2) << 16) | uint32_t(y / 2);
    ui::DisplayList list;
    for (int i = 0; i < 40; ++i)
        list.add(dl::DrawImage{bitmap, {10.0 + (i % 8) * 80, 10.0 + (i / 8) * 90, 64, 64}});
    for (auto _ : state) {
        // Each iteration renders into a new image.
        backend::RasterImage image = backend::CairoRenderer::render(list, {650, 500}, 2);
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(rasteriseIconGrid)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
