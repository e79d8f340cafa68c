// The kit's list in a real window (the SDL backend, under Xvfb in CI), with the real platform
// objects behind it: the table behind the list has its own highlight switched off, so a selected
// row shows the kit's light tint, not the table's solid accent. The frame is checked by the
// pixels the window presented (a PNG, as TARNU_SCREENSHOT asks); a copy is kept in the build
// folder as trellis-list-window.png to look at.
#include "platform/appkit/images/IcnsImage.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/views/TableView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/backend/render/Screenshot.h"
#include "platform/backend/sdl/SdlWindowBackend.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/views/controls/List.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/controls/TrellisList.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Keeps the four items and the selection in component state and writes the selection's binding
// into selectionOut on every body run, so the test can select a row from outside once the window
// is up.
struct Shown final : ui::Component<Shown> {
    std::shared_ptr<ui::Binding<ui::HashSet<std::string>>> selectionOut;
    ui::View body(ui::Context& cx) const {
        auto items =
            cx.state<std::vector<std::string>>("items", {"Documents", "Downloads", "Pictures", "Music"});
        auto selection = cx.state<ui::HashSet<std::string>>("selection", {});
        *selectionOut = selection.binding();
        // The id function maps each item to its own string, so the set {"Downloads"} selects the
        // second row.
        return TrellisList<std::string>(
                   items.binding(), selection.binding(), [](const std::string& s) { return s; },
                   [](ui::Binding<std::string> row) {
                       // The spacer pushes the title to the left, so the right end of each row
                       // shows only the row's background, which is where the test samples.
                       return ui::HStack({ui::Text::verbatim(row.get()), ui::Spacer()})
                           .padding(ui::EdgeSet::horizontal(), 12);
                   })
            .modifier(trellisListItemHeight(36))
            .modifier(trellisListFixedHeightUntil(400))
            .padding(16);
    }
};

// Depth-first, pre-order search of the element tree: returns the first list element met, or null
// if the tree has none.
ui::Element* findList(ui::Element& element) {
    if (ui::isListElement(element))
        return &element;
    for (const auto& child : element.children())
        if (ui::Element* found = findList(*child))
            return found;
    return nullptr;
}

// Depth-first over platform subviews: each child is tested before its own subviews and before its
// next sibling, and null comes back when no table exists.
appkit::TableView* findTable(const appkit::PlatformView& view) {
    for (const auto& child : view.subviews()) {
        if (auto* table = dynamic_cast<appkit::TableView*>(child.get()))
            return table;
        if (auto* found = findTable(*child))
            return found;
    }
    return nullptr;
}

class TrellisListWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // When SetUp skips, TearDown still runs with no window and an empty folder, which the
        // checks in TearDown allow for.
        if (!std::getenv("DISPLAY") || !backend::installSdlBackend())
            GTEST_SKIP() << "no X display";
        // The process id keeps concurrent runs of this test from sharing one frame file.
        folder_ = fs::temp_directory_path() / ("trellis-list-window-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        ::setenv("TARNU_SCREENSHOT", (folder_ / "frame.png").c_str(), 1);
    }
    // Closes and drops the window and hosting view first, lets the run loop process that, and only
    // then detaches the backend and clears the idle handler.
    void TearDown() override {
        if (window_)
            window_->close();
        window_.reset();
        hosting_.reset();
        dispatch::RunLoop::main().runFor(50ms);
        ::unsetenv("TARNU_SCREENSHOT");
        appkit::setBackend(nullptr);
        dispatch::RunLoop::main().clearIdleHandler();
        // The window's text engine goes with it: the tests after this one measure text alone.
        ui::setTextEngine(std::make_shared<ui::FallbackTextEngine>());
        if (!folder_.empty())
            fs::remove_all(folder_);
    }
    // Tries screenshot numbers 1 to 63 and returns the first file on disk; an empty path means no
    // frame was written, which the test treats as a failure.
    fs::path frameFile() const {
        for (int n = 1; n < 64; ++n)
            if (auto path = backend::screenshotPath(n); path && fs::exists(*path))
                return *path;
        return {};
    }

    fs::path folder_;
    // Held by the fixture rather than the test body so TearDown can close the window even when an
    // assertion ends the test early.
    std::shared_ptr<appkit::Window> window_;
    std::shared_ptr<appkit::HostingView> hosting_;
};

TEST_F(TrellisListWindow, ASelectedRowShowsTheKitsTintAndNotTheTablesHighlight) {
    auto selection = std::make_shared<ui::Binding<ui::HashSet<std::string>>>();
    // The height is four 36-point rows, plus 16 points of padding above and below, plus 28: 144 +
    // 32 + 28 = 204 points.
    window_ = std::make_shared<appkit::Window>(appkit::Rect{100, 100, 320, 4 * 36 + 32 + 28},
                                               appkit::WindowStyleMask::titled() |
                                                   appkit::WindowStyleMask::fullSizeContentView());
    hosting_ = std::make_shared<appkit::HostingView>(Shown{.selectionOut = selection});
    hosting_->setSizingOptions(appkit::HostingSizingOptions::none());
    window_->setContentView(hosting_);
    window_->makeKeyAndOrderFront();
    // The first wait lets the window appear and draw; the second lets the selection change reach a
    // presented frame before it is read.
    dispatch::RunLoop::main().runFor(300ms);
    selection->set({"Downloads"});
    dispatch::RunLoop::main().runFor(500ms);

    appkit::TableView* table = findTable(*hosting_);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->selectionHighlightStyle(), appkit::TableViewSelectionHighlightStyle::none);

    const fs::path file = frameFile();
    ASSERT_FALSE(file.empty()) << "the window wrote no frame";
    // overwrite_existing lets each run replace the copy kept from the run before.
    fs::copy_file(file, fs::path(TARNU_BINARY_DIR) / "trellis-list-window.png",
                  fs::copy_options::overwrite_existing);
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto bitmap = appkit::decodePNG(bytes);
    ASSERT_TRUE(bitmap);
    // Pixels per point, e.g. a 640-pixel-wide frame over a 320-point view gives 2, so point
    // coordinates can be turned into pixel indices.
    const double scale = double(bitmap->width) / hosting_->bounds().width();
    auto pixel = [&](ui::CGFloat x, ui::CGFloat y) {
        // Row-major index with coordinates truncated to whole pixels; red comes from bits 16 to
        // 23, green from 8 to 15 and blue from 0 to 7, and alpha is fixed at 1.
        const uint32_t v = bitmap->pixels[std::size_t(y * scale) * bitmap->width + std::size_t(x * scale)];
        return ui::RGBA{((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0, 1};
    };
    ui::Element* list = findList(*hosting_->host().rootElement());
    ASSERT_NE(list, nullptr);
    const auto rows = ui::listRows(*list);
    ASSERT_EQ(rows.size(), 4u);
    // Row 1 is "Downloads", the selected one; row 0 is an unselected row used for comparison.
    const ui::Rect selected = rows[1]->frame(), other = rows[0]->frame();
    // 30 points in from the right edge at mid-height lands in the spacer, clear of the title text.
    const ui::RGBA inSelected = pixel(selected.maxX() - 30, selected.midY());
    const ui::RGBA inOther = pixel(other.maxX() - 30, other.midY());
    // Tinted towards the accent, but light: no solid fill under the row.
    EXPECT_GT(inSelected.blue - (inSelected.red + inSelected.green) / 2, 0.03);
    EXPECT_GT(inSelected.red + inSelected.green, 1.2);
    // The unselected row must be close to neutral, with blue no more than 0.02 above the red-green
    // mean.
    EXPECT_LT(inOther.blue - (inOther.red + inOther.green) / 2, 0.02);
}

} // namespace
