// The whole engine in a real window: the settings-like scene is shown through the SDL backend on
// a desktop of its own (an Xvfb that no other test shares, so nothing takes its pointer or
// focus), driven with real X input through xdotool, and checked by the pixels of the frames the
// window presented (written as PNG files, as TARNU_SCREENSHOT asks). Copies of the frames are
// kept in the build folder as e2e-settings-scene*.png to look at.
#include "SettingsScene.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/images/IcnsImage.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/WindowScene.h"
#include "platform/backend/render/Screenshot.h"
#include "platform/backend/sdl/SdlWindowBackend.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/views/layout/ScrollView.h"
#include "tests/support/DesktopSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

/// A frame read back from a PNG file, with colours looked up in window points.
struct Frame {
    ui::Bitmap bitmap;
    double scale = 1;

    ui::RGBA at(ui::Point p) const {
        const int x = int(p.x * scale), y = int(p.y * scale);
        if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height)
            return {0, 0, 0, 0};
        const uint32_t v = bitmap.pixels[std::size_t(y) * bitmap.width + x];
        return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0, (v >> 24) / 255.0};
    }
};

bool near(ui::RGBA a, ui::RGBA b, double tolerance = 0.04) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

std::string describe(ui::RGBA c) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.3f, %.3f, %.3f)", c.red, c.green, c.blue);
    return text;
}

ui::Element* findIdentifier(ui::Element* element, const std::string& identifier) {
    if (!element)
        return nullptr;
    if (element->node().accessibilityIdentifier() == identifier)
        return element;
    for (const auto& child : element->children())
        if (ui::Element* found = findIdentifier(child.get(), identifier))
            return found;
    return nullptr;
}

ui::Element* findText(ui::Element* element, const std::string& text) {
    if (!element)
        return nullptr;
    if (element->node().text() == text)
        return element;
    for (const auto& child : element->children())
        if (ui::Element* found = findText(child.get(), text))
            return found;
    return nullptr;
}

ui::Element* findScrollView(ui::Element* element) {
    if (!element)
        return nullptr;
    if (ui::scrollStateOf(*element))
        return element;
    for (const auto& child : element->children())
        if (ui::Element* found = findScrollView(child.get()))
            return found;
    return nullptr;
}

/// The X server of this process's windows. It lives until the process ends: the backend keeps
/// its connection to it once opened.
testsupport::DesktopSession& ownDesktop() {
    static testsupport::DesktopSession desktop;
    return desktop;
}

class SettingsSceneWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!ownDesktop().ready())
            GTEST_SKIP() << ownDesktop().whyNotReady();
        // Before the backend first opens the display; xdotool, run from here, inherits it too.
        ::setenv("DISPLAY", ownDesktop().display().c_str(), 1);
        if (!backend::installSdlBackend())
            GTEST_SKIP() << "no X display";
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xdotool is not installed";
        folder_ = fs::temp_directory_path() / ("e2e-scene-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        ::setenv("TARNU_SCREENSHOT", (folder_ / "frame.png").c_str(), 1);

        scene_ = std::make_unique<appkit::WindowScene>("Settings", "settings",
                                                       [] { return e2e::SettingsScene(); });
        scene_->windowStyle(appkit::WindowStyle::hiddenTitleBar)
            .windowResizability(appkit::WindowResizability::contentSize)
            .defaultSize({650, 500});
        window_ = scene_->open();
        pump(400ms);
        presenter_ = backend::SdlWindowBackend::presenterOf(*window_);
        ASSERT_NE(presenter_, nullptr);
        ASSERT_NE(presenter_->native(), nullptr);
        framePath_ = firstFrameFile();
        ASSERT_FALSE(framePath_.empty()) << "the window wrote no frame";
    }

    void TearDown() override {
        if (window_)
            window_->close();
        scene_.reset();
        window_.reset();
        pump(50ms);
        ::unsetenv("TARNU_SCREENSHOT");
        appkit::setBackend(nullptr);
        dispatch::RunLoop::main().clearIdleHandler();
        if (!folder_.empty())
            fs::remove_all(folder_);
    }

    /// Runs the main run loop (which waits for X input when idle) for a while.
    static void pump(std::chrono::milliseconds duration) { dispatch::RunLoop::main().runFor(duration); }

    /// The frame file of this window: the windows of earlier tests in the process took the
    /// first names.
    fs::path firstFrameFile() const {
        for (int n = 1; n < 64; ++n)
            if (auto path = backend::screenshotPath(n); path && fs::exists(*path))
                return *path;
        return {};
    }

    ui::Element* root() const { return scene_->hostingView()->host().rootElement(); }
    static ui::Element* sheetHost(const appkit::Window& sheet) {
        auto* hosting = dynamic_cast<appkit::HostingView*>(sheet.contentView().get());
        return hosting ? hosting->host().rootElement() : nullptr;
    }
    ui::Element* element(const std::string& identifier) const { return findIdentifier(root(), identifier); }

    /// The last frame the window presented, read back from its PNG file.
    Frame frame() const {
        std::ifstream in(framePath_, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        auto bitmap = appkit::decodePNG(bytes);
        EXPECT_TRUE(bitmap) << framePath_;
        return {bitmap.value_or(ui::Bitmap{}), presenter_->native()->scale()};
    }

    /// Keeps a copy of the last frame in the build folder for people to look at.
    void keepFrame(const std::string& name) const {
        fs::copy_file(framePath_, fs::path(TARNU_BINARY_DIR) / name, fs::copy_options::overwrite_existing);
    }

    /// A point of a window (the scene's by default) on the X screen, in pixels.
    std::pair<int, int> screenPixel(ui::Point inWindow, const backend::NativeWindow* window = nullptr) const {
        if (!window)
            window = presenter_->native();
        const ui::Rect native = window->frame();
        const double scale = window->scale();
        return {int(std::lround((native.minX() + inWindow.x) * scale)),
                int(std::lround((native.minY() + inWindow.y) * scale))};
    }

    void xdotool(const std::string& arguments) const {
        const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    void moveTo(ui::Point inWindow, const backend::NativeWindow* window = nullptr) const {
        const auto [x, y] = screenPixel(inWindow, window);
        xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
    }

    void click(ui::Point inWindow, const backend::NativeWindow* window = nullptr) const {
        moveTo(inWindow, window);
        const int presents = presenter_->presentCount();
        xdotool("click 1");
        settle(presents);
    }

    /// Runs the loop until the window presented a frame after `presents` (or 5 seconds passed),
    /// then a little more for the frames that follow it: a loaded machine may take a while.
    void settle(int presents) const {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (presenter_->presentCount() <= presents && std::chrono::steady_clock::now() < deadline)
            pump(20ms);
        pump(200ms);
    }

    static ui::Point center(const ui::Element* e) { return {e->frame().midX(), e->frame().midY()}; }

    /// Sidebar row `index`, a point inside it left of its content.
    static ui::Point rowPoint(int index) {
        using namespace e2e::layout;
        return {sidebarInset + 3, sidebarTop + index * (rowHeight + rowSpacing) + rowHeight / 2};
    }

    fs::path folder_, framePath_;
    std::unique_ptr<appkit::WindowScene> scene_;
    std::shared_ptr<appkit::Window> window_;
    backend::SdlWindowPresenter* presenter_ = nullptr;
    const ui::RGBA accent_ = ui::Color::accentColor().resolve();
};

} // namespace

TEST_F(SettingsSceneWindow, ShowsTheSceneAndFollowsRealInput) {
    // The window: 650 by 500 points where the model says, with its traffic lights drawn.
    EXPECT_EQ(window_->frame().size, (ui::Size{650, 500}));
    const ui::Rect native = presenter_->native()->frame();
    EXPECT_EQ(native, backend::SdlWindowBackend::toNative(window_->frame()));
    Frame shown = frame();
    ASSERT_EQ(shown.bitmap.width, int(650 * shown.scale));
    keepFrame("e2e-settings-scene.png");
    EXPECT_TRUE(near(shown.at({13, 14}), {1.0, 0.373, 0.341, 1})) << describe(shown.at({13, 14}));

    // The sidebar: the first tab selected with the tint behind it, the others on the sidebar colour.
    EXPECT_TRUE(near(shown.at(rowPoint(0)), accent_)) << describe(shown.at(rowPoint(0)));
    EXPECT_TRUE(near(shown.at(rowPoint(1)), e2e::sidebarColor)) << describe(shown.at(rowPoint(1)));
    ui::Element* title = element("paneTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_NE(findText(title, "General"), nullptr);
    EXPECT_GT(title->frame().minX(), e2e::layout::sidebarWidth);

    // The pixels on screen are the ones presented.
    const backend::RasterImage onScreen = presenter_->native()->capture();
    ASSERT_FALSE(onScreen.isEmpty());
    EXPECT_TRUE(
        near(onScreen.color(int(rowPoint(0).x * shown.scale), int(rowPoint(0).y * shown.scale)), accent_));

    // A switch, off: its track shows no tint at either end. A real click turns it on.
    ui::Element* launch = element("launchAtLogin");
    ASSERT_NE(launch, nullptr);
    const ui::Rect track = launch->frame();
    const ui::Point leftEnd{track.minX() + 4, track.midY()}, rightEnd{track.maxX() - 4, track.midY()};
    EXPECT_FALSE(near(shown.at(leftEnd), accent_, 0.1)) << describe(shown.at(leftEnd));
    EXPECT_FALSE(near(shown.at(rightEnd), accent_, 0.1)) << describe(shown.at(rightEnd));
    click(center(launch));
    shown = frame();
    EXPECT_TRUE(near(shown.at(leftEnd), accent_)) << "switched on: " << describe(shown.at(leftEnd));
    keepFrame("e2e-settings-scene-switched.png");

    // The wheel scrolls the pane, down to its end.
    ui::Element* scroll = findScrollView(root());
    ASSERT_NE(scroll, nullptr);
    const ui::CGFloat titleTop = title->frame().minY();
    const Frame beforeScroll = shown;
    moveTo({425, 300});
    xdotool("click --repeat 30 --delay 15 5");
    pump(400ms);
    const ui::ScrollState* state = ui::scrollStateOf(*scroll);
    ASSERT_NE(state, nullptr);
    EXPECT_GT(state->offset.y, 0);
    EXPECT_DOUBLE_EQ(state->offset.y, state->maximumOffset().y) << "30 notches reach the end";
    EXPECT_NEAR(title->frame().minY(), titleTop - state->offset.y, 0.5);
    shown = frame();
    keepFrame("e2e-settings-scene-scrolled.png");
    // The pane's pixels moved up by the offset; the sidebar's stayed.
    const ui::CGFloat offset = state->offset.y;
    int paneMatches = 0, paneSamples = 0, sidebarChanges = 0;
    for (ui::CGFloat y = 40; y + offset < 490; y += 7) {
        for (ui::CGFloat x = 215; x < 640; x += 11, ++paneSamples)
            paneMatches += near(shown.at({x, y}), beforeScroll.at({x, y + offset}), 0.02);
        for (ui::CGFloat x = 5; x < 195; x += 11)
            sidebarChanges += !near(shown.at({x, y}), beforeScroll.at({x, y}), 0.02);
    }
    EXPECT_GT(paneMatches, paneSamples * 9 / 10) << paneMatches << " of " << paneSamples;
    EXPECT_EQ(sidebarChanges, 0);

    // The button animates the bar with withAnimation: frames in between are presented.
    ui::Element* expand = element("expand");
    ui::Element* bar = element("bar");
    ASSERT_TRUE(expand && bar);
    ASSERT_LT(expand->frame().maxY(), 500) << "scrolled into view";
    EXPECT_DOUBLE_EQ(bar->frame().width(), e2e::layout::barCollapsed);
    const int presentsBefore = presenter_->presentCount();
    moveTo(center(expand));
    xdotool("click 1");
    // The bar's drawn length in each frame the window presented meanwhile.
    auto greenLength = [&](const Frame& f) {
        int length = 0;
        while (near(f.at({bar->frame().minX() + length + 0.5, bar->frame().midY()}),
                    ui::Color::green().resolve()))
            ++length;
        return length;
    };
    // Sampled on the main queue between the frames the animation presents; the frame halfway
    // through is kept to look at.
    const auto clicked = std::chrono::steady_clock::now();
    const auto halfway = std::chrono::duration<double>(e2e::layout::barAnimationDuration / 2);
    bool keptHalfway = false;
    std::vector<int> lengths;
    std::function<void()> sample = [&] {
        if (const Frame f = frame(); !f.bitmap.isEmpty())
            lengths.push_back(greenLength(f));
        if (!keptHalfway && std::chrono::steady_clock::now() - clicked >= halfway) {
            keepFrame("e2e-settings-scene-midanimation.png");
            keptHalfway = true;
        }
        if (lengths.size() < 300 && (lengths.empty() || lengths.back() < e2e::layout::barExpanded - 1))
            dispatch::DispatchQueue::main().asyncAfter(10ms, sample);
    };
    dispatch::DispatchQueue::main().async(sample);
    pump(3000ms);
    EXPECT_DOUBLE_EQ(bar->frame().width(), e2e::layout::barExpanded);
    EXPECT_TRUE(std::any_of(lengths.begin(), lengths.end(),
                            [](int length) {
                                return length > e2e::layout::barCollapsed + 1 &&
                                       length < e2e::layout::barExpanded - 1;
                            }))
        << "no frame showed the bar between its two lengths: " << ::testing::PrintToString(lengths);
    EXPECT_GT(presenter_->presentCount(), presentsBefore + 2);
    shown = frame();
    const ui::Point barEnd{bar->frame().maxX() - 5, bar->frame().midY()};
    EXPECT_TRUE(near(shown.at(barEnd), ui::Color::green().resolve())) << describe(shown.at(barEnd));
    keepFrame("e2e-settings-scene-animated.png");

    // A click on another tab: the selection moves and the pane shows that tab, from its top.
    click(rowPoint(1));
    shown = frame();
    keepFrame("e2e-settings-scene-appearance.png");
    EXPECT_TRUE(near(shown.at(rowPoint(1)), accent_)) << describe(shown.at(rowPoint(1)));
    EXPECT_TRUE(near(shown.at(rowPoint(0)), e2e::sidebarColor)) << describe(shown.at(rowPoint(0)));
    title = element("paneTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_NE(findText(title, "Appearance"), nullptr);
    EXPECT_EQ(element("launchAtLogin"), nullptr);
    ui::Element* reduceMotion = element("reduceMotion");
    ASSERT_NE(reduceMotion, nullptr);
    EXPECT_TRUE(near(shown.at({reduceMotion->frame().minX() + 4, reduceMotion->frame().midY()}), accent_));

    // A press on the title bar's strip moves the window with the pointer until the release.
    const ui::Point origin = window_->frame().origin;
    const auto [toX, toY] = screenPixel({160, 50});
    moveTo({100, 10});
    xdotool("mousedown 1");
    pump(100ms);
    xdotool("mousemove --sync " + std::to_string(toX) + " " + std::to_string(toY));
    pump(200ms);
    xdotool("mouseup 1");
    pump(200ms);
    EXPECT_EQ(window_->frame().origin, (ui::Point{origin.x + 60, origin.y - 40}));
    EXPECT_EQ(presenter_->native()->frame(), backend::SdlWindowBackend::toNative(window_->frame()));

    // A sheet: drawn into the window under its title bar, with no window of its own, taking
    // the clicks that land on it; closed by its dismiss action.
    click(rowPoint(2));
    ui::Element* add = element("addExtension");
    ASSERT_NE(add, nullptr);
    click(center(add));
    ASSERT_NE(window_->attachedSheet(), nullptr);
    std::shared_ptr<appkit::Window> sheet = window_->attachedSheet()->sharedWindow();
    auto* sheetPresenter = backend::SdlWindowBackend::presenterOf(*sheet);
    EXPECT_TRUE(!sheetPresenter || !sheetPresenter->native()) << "a sheet has no native window";
    EXPECT_EQ(sheet->frame().size, (ui::Size{360, 160}));
    EXPECT_EQ(sheet->frame().midX(), window_->frame().midX());
    EXPECT_EQ(sheet->frame().maxY(), window_->frame().maxY() - appkit::Window::standardTitlebarHeight);
    EXPECT_TRUE(sheet->isKeyWindow());
    keepFrame("e2e-settings-scene-sheet.png");
    ui::Element* done = findIdentifier(sheetHost(*sheet), "done");
    ASSERT_NE(done, nullptr);
    // The done button in the window's points: the sheet's layer is at its frame's place.
    const ui::Point sheetTopLeft{sheet->frame().minX() - window_->frame().minX(),
                                 window_->frame().maxY() - sheet->frame().maxY()};
    const ui::Point doneInWindow{sheetTopLeft.x + done->frame().midX(),
                                 sheetTopLeft.y + done->frame().midY()};
    const ui::Point doneFill{sheetTopLeft.x + done->frame().minX() + 3, doneInWindow.y};
    shown = frame();
    EXPECT_TRUE(near(shown.at(doneFill), accent_)) << "the prominent button is filled with the tint";
    // A click on the window beside the sheet stays with the sheet: the tabs do not change.
    click(rowPoint(0));
    EXPECT_EQ(window_->attachedSheet(), sheet.get());
    EXPECT_NE(findText(element("paneTitle"), "Extensions"), nullptr);
    click(doneInWindow);
    EXPECT_EQ(window_->attachedSheet(), nullptr);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(window_->isKeyWindow());
    shown = frame();
    EXPECT_FALSE(near(shown.at(doneFill), accent_)) << "the sheet is gone from the window's drawing";
}
