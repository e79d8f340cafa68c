// Text entry through the real SDL backend: events pushed into SDL's own queue for a real window
// (Xvfb) travel the whole way to a text field, as the window system's would.
#include "platform/backend/sdl/SdlWindowBackend.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/text/PangoTextEngine.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/views/controls/TextField.h"
#include "platform/views/drawing/TextEngine.h"
#include "platform/views/input/TextInput.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
// After gtest: Xlib defines None and other names as macros.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

/// The rectangles the backend hands to SDL for the input method, recorded on their way there.
std::optional<SDL_Rect> lastTextInputRect;

/// The events of a left click at `point` (points from the window's top left, title bar included).
std::array<SDL_Event, 2> leftClick(const backend::NativeWindow& window, ui::Point point) {
    std::array<SDL_Event, 2> events{};
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Uint32 type = i == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        events[i].button = {.type = type,
                            .windowID = window.id(),
                            .button = SDL_BUTTON_LEFT,
                            .state = Uint8(type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED),
                            .clicks = 1,
                            .x = int(point.x * window.scale()),
                            .y = int(point.y * window.scale())};
    }
    return events;
}

} // namespace

// Sits in front of SDL's own function (the executable's symbol is found first) and passes every
// call on to it, so that the test sees what SDL really received.
extern "C" void SDL_SetTextInputRect(const SDL_Rect* rect) {
    using Function = void (*)(const SDL_Rect*);
    static const auto sdlFunction = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "SDL_SetTextInputRect"));
    if (rect)
        lastTextInputRect = *rect;
    if (sdlFunction)
        sdlFunction(rect);
}

namespace {

class SdlTextInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") || !backend::installSdlBackend())
            GTEST_SKIP() << "no X display";
        appkit::Application::shared().closeAllWindows();
        lastTextInputRect.reset();
        text_ = std::make_shared<std::string>("ab");
        auto text = text_;
        hosting_ = std::make_shared<appkit::HostingView>(
            ui::View(ui::TextField::verbatim(
                         "Name", ui::Binding<std::string>([text] { return *text; },
                                                          [text](std::string v) { *text = std::move(v); })))
                .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity}));
        window_ = std::make_shared<appkit::Window>(appkit::Rect{20, 200, 300, 100},
                                                   appkit::WindowStyleMask::titled());
        window_->setContentView(hosting_);
        window_->makeKeyAndOrderFront();
        pump(150ms);
        auto* presenter = backend::SdlWindowBackend::presenterOf(*window_);
        ASSERT_TRUE(presenter && presenter->native());
        native_ = presenter->native();
    }
    void TearDown() override {
        appkit::Application::shared().closeAllWindows();
        window_.reset();
        hosting_.reset();
        pump(20ms);
        appkit::setBackend(nullptr);
        dispatch::RunLoop::main().clearIdleHandler();
    }

    static void pump(std::chrono::milliseconds duration) { dispatch::RunLoop::main().runFor(duration); }

    void push(SDL_Event event) const { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    /// A click at `point` (points from the window's top left, title bar included).
    void click(ui::Point point) const {
        for (const SDL_Event& event : leftClick(*native_, point))
            push(event);
    }

    void compose(const char* text, int caret) const {
        SDL_Event event{};
        event.edit.type = SDL_TEXTEDITING;
        event.edit.windowID = native_->id();
        std::strncpy(event.edit.text, text, sizeof event.edit.text - 1);
        event.edit.start = caret;
        event.edit.length = 0;
        push(event);
    }

    void type(const char* text) const {
        SDL_Event event{};
        event.text.type = SDL_TEXTINPUT;
        event.text.windowID = native_->id();
        std::strncpy(event.text.text, text, sizeof event.text.text - 1);
        push(event);
    }

    void press(SDL_Scancode scancode, SDL_Keycode keycode, const char* typed = nullptr) const {
        SDL_Event key{};
        key.key = {.type = SDL_KEYDOWN,
                   .windowID = native_->id(),
                   .state = SDL_PRESSED,
                   .keysym = {.scancode = scancode, .sym = keycode}};
        push(key);
        if (typed)
            type(typed);
        key.key.type = SDL_KEYUP;
        key.key.state = SDL_RELEASED;
        push(key);
    }

    std::optional<ui::TextInputSnapshot> field() const {
        std::optional<ui::TextInputSnapshot> found;
        std::function<void(const ui::Element&)> visit = [&](const ui::Element& element) {
            if (auto snapshot = ui::textInputSnapshot(element))
                found = snapshot;
            for (const auto& child : element.children())
                visit(*child);
        };
        if (const ui::Element* root = hosting_->host().rootElement())
            visit(*root);
        return found;
    }

    /// The text drawn as `shown`, and the one-point-high fills along its bottom, in the window's
    /// drawing.
    struct DrawnText {
        ui::TextLayoutRef layout;
        ui::Point origin;
        std::vector<ui::Rect> underlines;
    };
    DrawnText drawn(const std::string& shown) const {
        DrawnText result;
        for (const ui::dl::Command& command : window_->drawing().commands) {
            if (const auto* text = std::get_if<ui::dl::DrawText>(&command);
                text && text->layout->request.text == shown)
                result = {text->layout, text->origin, {}};
            if (const auto* fill = std::get_if<ui::dl::FillPath>(&command); fill && result.layout) {
                const ui::Rect bounds = fill->path.boundingRect();
                const double textBottom = result.origin.y + result.layout->size.height;
                if (std::abs(bounds.height() - 1) < 0.01 && bounds.width() > 1 &&
                    bounds.minY() > result.origin.y && bounds.maxY() <= textBottom + 2)
                    result.underlines.push_back(bounds);
            }
        }
        return result;
    }

    std::shared_ptr<std::string> text_;
    std::shared_ptr<appkit::HostingView> hosting_;
    std::shared_ptr<appkit::Window> window_;
    backend::NativeWindow* native_ = nullptr;
};

} // namespace

TEST_F(SdlTextInputTest, ACompositionShowsUnderlinedAtTheCaretAndCommitsAsTypedText) {
    // The field fills the content, which starts below the 28-point title bar.
    click({150, 28 + 50});
    pump(100ms);
    ASSERT_TRUE(field() && field()->isFocused);
    ASSERT_EQ(field()->selection, ui::TextSelection::insertionPoint(2));
    ASSERT_TRUE(lastTextInputRect) << "the caret of the focused field was never passed to SDL";
    const SDL_Rect caretBefore = *lastTextInputRect;

    compose("\u306B\u307B", 2); // two characters composed, the input method's caret after both
    pump(100ms);
    ASSERT_TRUE(field()->marked);
    EXPECT_EQ(field()->marked->text, "\u306B\u307B");
    EXPECT_EQ(field()->marked->selectionStart, 6u); // bytes
    EXPECT_EQ(field()->text, "ab") << "a composition is not yet part of the text";
    const DrawnText shown = drawn("ab\u306B\u307B");
    ASSERT_TRUE(shown.layout) << "the composition is drawn in the field after the caret";
    ui::TextEngine& engine = *ui::textEngine();
    const double markedStart = shown.origin.x + engine.caretRect(*shown.layout, 2).minX();
    const double markedEnd = shown.origin.x + engine.caretRect(*shown.layout, 8).minX();
    ASSERT_EQ(shown.underlines.size(), 1u);
    EXPECT_NEAR(shown.underlines[0].minX(), markedStart, 0.01);
    EXPECT_NEAR(shown.underlines[0].maxX(), markedEnd, 0.01);
    EXPECT_NEAR(shown.underlines[0].maxY(), shown.origin.y + engine.caretRect(*shown.layout, 2).maxY(), 0.01);

    // The candidate window goes to the caret, after the composed text, in the window's pixels.
    ASSERT_TRUE(lastTextInputRect);
    const double scale = native_->scale();
    EXPECT_NEAR(lastTextInputRect->x, markedEnd * scale, 1.0);
    EXPECT_GT(lastTextInputRect->x, caretBefore.x);
    EXPECT_NEAR(lastTextInputRect->y, caretBefore.y, 4 * scale) << "the line is as high as its tallest glyph";
    EXPECT_GT(lastTextInputRect->h, 0);

    compose("\u306B", 1); // the input method replaces what it showed
    pump(100ms);
    ASSERT_TRUE(field()->marked);
    EXPECT_EQ(field()->marked->text, "\u306B");
    EXPECT_TRUE(drawn("ab\u306B").layout);
    EXPECT_FALSE(drawn("ab\u306B\u307B").layout);

    type("\u65E5\u672C"); // committed
    compose("", 0);
    pump(100ms);
    EXPECT_EQ(*text_, "ab\u65E5\u672C");
    EXPECT_FALSE(field()->marked);
    const DrawnText committed = drawn("ab\u65E5\u672C");
    ASSERT_TRUE(committed.layout);
    EXPECT_TRUE(committed.underlines.empty()) << "committed text is not underlined";
}

TEST_F(SdlTextInputTest, KeysAndTypedTextStillEditTheField) {
    click({150, 28 + 50});
    pump(100ms);
    ASSERT_TRUE(field() && field()->isFocused);
    // As the window system sends them: each key, then the text it typed, if any.
    press(SDL_SCANCODE_C, SDLK_c, "c");
    press(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
    press(SDL_SCANCODE_D, SDLK_d, "d");
    pump(100ms);
    EXPECT_EQ(*text_, "abd");
    EXPECT_EQ(field()->selection, ui::TextSelection::insertionPoint(3));
}

namespace {

/// Gives an unused key of the X keyboard the keysym `keysym` (as a keyboard layout with that key
/// would) and returns its keycode; 0 when every key is taken.
KeyCode mapSpareKey(Display* display, KeySym keysym) {
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    KeySym* map =
        XGetKeyboardMapping(display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    KeyCode spare = 0;
    for (int code = maxCode; code >= minCode && !spare; --code) {
        bool unused = true;
        for (int i = 0; i < perCode; ++i)
            unused = unused && map[(code - minCode) * perCode + i] == NoSymbol;
        if (unused)
            spare = static_cast<KeyCode>(code);
    }
    XFree(map);
    if (spare)
        XChangeKeyboardMapping(display, spare, 1, &keysym, 1);
    XSync(display, False);
    return spare;
}

/// A key pressed and released on `window`, as the X server delivers a key of the keyboard.
void sendKey(Display* display, Window window, KeyCode code) {
    XEvent event{};
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.subwindow = None;
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = code;
    for (const int type : {KeyPress, KeyRelease}) {
        event.xkey.type = type;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XSync(display, False);
}

/// The application's start-up (fonts and SDL's video begun on threads of their own, the backend
/// installed afterwards), then a dead acute and an "e" typed into a focused text field holding
/// "ab". Ends the process: status 0 when the field then holds "abé", else 1 after saying what it
/// holds on standard error.
[[noreturn]] void typeADeadKeyAfterTheApplicationsStart() {
    // What the start-up caches stays in the build folder, as under CTest, not the user's cache.
    setenv("XDG_CACHE_HOME", TARNU_BINARY_DIR "/tests/cache", 0);
    backend::prepareFontsInBackground();
    backend::startSdlBackendInBackground();
    if (!backend::installSdlBackend()) {
        std::fprintf(stderr, "no display\n");
        std::_Exit(1);
    }
    auto text = std::make_shared<std::string>("ab");
    auto hosting = std::make_shared<appkit::HostingView>(
        ui::View(
            ui::TextField::verbatim("Name", ui::Binding<std::string>([text] { return *text; },
                                                                     [text](std::string v) { *text = v; })))
            .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity}));
    auto window =
        std::make_shared<appkit::Window>(appkit::Rect{20, 200, 300, 100}, appkit::WindowStyleMask::titled());
    window->setContentView(hosting);
    window->makeKeyAndOrderFront();
    dispatch::RunLoop::main().runFor(150ms);
    auto* presenter = backend::SdlWindowBackend::presenterOf(*window);
    backend::NativeWindow* native = presenter ? presenter->native() : nullptr;
    if (!native || !native->x11WindowID()) {
        std::fprintf(stderr, "no X11 window\n");
        std::_Exit(1);
    }
    Display* display = native->x11Display();
    const auto xWindow = static_cast<Window>(*native->x11WindowID());
    // The keyboard gets a dead acute, as a Spanish layout has; the window takes the X focus,
    // so SDL gives its input context the keys.
    const KeyCode deadAcute = mapSpareKey(display, XK_dead_acute);
    const KeyCode e = XKeysymToKeycode(display, XK_e);
    XSetInputFocus(display, xWindow, RevertToParent, CurrentTime);
    XSync(display, False);
    for (SDL_Event click : leftClick(*native, {150, 28 + 50})) // into the field
        SDL_PushEvent(&click);
    dispatch::RunLoop::main().runFor(150ms);
    sendKey(display, xWindow, deadAcute);
    sendKey(display, xWindow, e);
    dispatch::RunLoop::main().runFor(150ms);
    std::fprintf(stderr, "dead key %d, field holds \"%s\"\n", int(deadAcute), text->c_str());
    std::fflush(stderr);
    std::_Exit(deadAcute && *text == "ab\u00e9" ? 0 : 1);
}

} // namespace

// The input method and its compose table are opened on the thread that starts SDL's video while
// the first window is laid out; the keys still compose once the window takes them on the main
// thread. Runs in a process of its own, where nothing has started SDL yet.
TEST(SdlTextInputStartTest, ADeadKeyComposesAfterVideoStartedInTheBackground) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(typeADeadKeyAfterTheApplicationsStart(), testing::ExitedWithCode(0), "");
}
