/*
 * Tests for TrellisTextField. One group checks the static handleKeyDown: whether each key is
 * passed on and whether it is forwarded to the current key window, depending on that window's
 * animation behaviour. Another checks monitor lifetime: hosting a field installs one monitor in
 * both EventMonitorManager and the platform's EventMonitors, and removing it uninstalls that same
 * monitor. The rest cover committing typed text on Return (empty text becomes nullopt), hex
 * normalisation with onSubmit, and the hover fill. SetUp and TearDown close all windows so no key
 * window carries over between tests.
 */
#include "trellis/values/TrellisTextField.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/Backend.h"
#include "platform/appkit/events/EventMonitors.h"
#include "platform/appkit/windows/Window.h"
#include "platform/views/core/Group.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/layout/Stack.h"
#include "trellis/foundation/EventMonitorManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using appkit::EventModifierFlags;

// Characters default to empty because the forwarding cases only set a key code and modifiers.
appkit::Event keyDown(std::uint16_t keyCode, EventModifierFlags flags = {}, std::string characters = {}) {
    appkit::Event::Key key;
    key.keyCode = keyCode;
    key.modifierFlags = flags;
    key.characters = std::move(characters);
    return appkit::Event::keyEvent(key);
}

// A window that records the keys handed to it.
class RecordingWindow final : public appkit::Window {
  public:
    using Window::Window;
    std::vector<std::uint16_t> keys;
    // Keeps every key handed to the window, so a case can tell one forwarding from none.
    void keyDown(const appkit::Event& event) override { keys.push_back(event.keyCode()); }
};

// The animation behaviour decides which kind of window the key window is; makeKeyAndOrderFront
// makes it key, and the returned pointer keeps it alive for the case.
std::shared_ptr<RecordingWindow> keyWindow(appkit::WindowAnimationBehavior behavior) {
    auto window = std::make_shared<RecordingWindow>(ui::Rect{100, 100, 300, 200});
    window->setAnimationBehavior(behavior);
    window->makeKeyAndOrderFront();
    return window;
}

ui::Element* inputLeaf(ui::TestHost& t) {
    return t.find([](const ui::Element& e) { return ui::textInputSnapshot(e).has_value(); });
}

// Sends one key event per character, each with key code 0xffff and the character as its text.
void type(ui::TestHost& t, const std::string& text) {
    for (char c : text)
        t.key(0xffff, std::string(1, c));
}

// Tests compare this count with the value taken at their start, so monitors installed elsewhere do
// not affect them.
std::size_t fieldMonitors() {
    return EventMonitorManager::shared().monitors.size();
}

class TrellisTextFieldTest : public testing::Test {
  protected:
    void SetUp() override {
        // Resets the backend and closes leftover windows so each test begins with no key window.
        appkit::setBackend(nullptr);
        appkit::Application::shared().closeAllWindows();
    }
    void TearDown() override { appkit::Application::shared().closeAllWindows(); }
    // Starts as "Hello"; clearing the field writes nullopt through the binding.
    std::optional<std::string> text = "Hello";
    ui::Binding<std::optional<std::string>> binding{
        [this] { return text; }, [this](std::optional<std::string> v) { text = std::move(v); }};
};

TEST_F(TrellisTextFieldTest, ForwardsKeysToTheModalWindowOnlyWhenItIsKey) {
    const EventModifierFlags command = EventModifierFlags::command();
    const EventModifierFlags shift = EventModifierFlags::shift();
    struct Case {
        const char* name;
        std::optional<appkit::WindowAnimationBehavior> keyWindow; // none: no key window
        std::uint16_t keyCode;
        EventModifierFlags flags;
        // passesOn means handleKeyDown returns the event; forwarded means the recording window
        // received it.
        bool passesOn;
        bool forwarded;
    };
    // Only documentWindow acts as the modal here: Command-W, with or without Shift, is forwarded
    // and not passed on, while plain W and Command-Q are forwarded and also passed on. Ordinary
    // and utility windows receive nothing, and the key is passed on.
    const std::vector<Case> cases = {
        {"no key window", std::nullopt, appkit::KeyCode::w, command, true, false},
        {"an ordinary window", appkit::WindowAnimationBehavior::defaultBehavior, appkit::KeyCode::w, command,
         true, false},
        {"a popup panel", appkit::WindowAnimationBehavior::utilityWindow, appkit::KeyCode::w, command, true,
         false},
        {"command-W in the modal", appkit::WindowAnimationBehavior::documentWindow, appkit::KeyCode::w,
         command, false, true},
        {"command-shift-W in the modal", appkit::WindowAnimationBehavior::documentWindow, appkit::KeyCode::w,
         command | shift, false, true},
        {"a plain W in the modal",
         appkit::WindowAnimationBehavior::documentWindow,
         appkit::KeyCode::w,
         {},
         true,
         true},
        {"command-Q in the modal", appkit::WindowAnimationBehavior::documentWindow, appkit::KeyCode::q,
         command, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes the window from the previous case so the only key window is the one made for this
        // case.
        appkit::Application::shared().closeAllWindows();
        std::shared_ptr<RecordingWindow> window;
        if (c.keyWindow)
            window = keyWindow(*c.keyWindow);
        const std::optional<appkit::Event> result =
            TrellisTextField::handleKeyDown(keyDown(c.keyCode, c.flags));
        EXPECT_EQ(result.has_value(), c.passesOn);
        if (result) {
            EXPECT_EQ(result->keyCode(), c.keyCode) << "passed on unchanged";
        }
        // With no key window only the returned event is checked.
        if (window) {
            EXPECT_EQ(window->keys,
                      c.forwarded ? std::vector<std::uint16_t>{c.keyCode} : std::vector<std::uint16_t>{});
        }
    }
}

TEST_F(TrellisTextFieldTest, AShownFieldKeepsOneMonitorAndRemovesItWhenItGoes) {
    const std::size_t before = fieldMonitors();
    const std::size_t platformBefore = appkit::EventMonitors::count();
    {
        // Building a field value without hosting it installs nothing; the monitor belongs to a
        // field that appears on screen.
        const TrellisTextField notShown = TrellisTextField::verbatim("", binding);
        EXPECT_EQ(fieldMonitors(), before) << "a field value that never appears installs nothing";
    }

    ui::TestHost t(TrellisTextField::verbatim("", binding).frame(200, std::nullopt), {300, 100});
    EXPECT_EQ(fieldMonitors(), before + 1);
    EXPECT_EQ(appkit::EventMonitors::count(), platformBefore + 1);

    // Through the platform's event path: Command-W never reaches the field while the modal is key.
    const auto modal = keyWindow(appkit::WindowAnimationBehavior::documentWindow);
    // process returns false because the event is consumed, yet the modal still receives it once.
    EXPECT_FALSE(appkit::EventMonitors::process(keyDown(appkit::KeyCode::w, EventModifierFlags::command())));
    EXPECT_EQ(modal->keys.size(), 1u);

    // The view around is evaluated again (a new field value, with a new identifier), then goes.
    t.setRoot(TrellisTextField::verbatim("", binding).frame(200, std::nullopt));
    t.setRoot(TrellisTextField::verbatim("", binding).frame(210, std::nullopt));
    t.setRoot(ui::EmptyView());
    EXPECT_EQ(fieldMonitors(), before) << "the monitor installed on appearing is the one removed";
    EXPECT_EQ(appkit::EventMonitors::count(), platformBefore);
}

TEST_F(TrellisTextFieldTest, StringFieldsTakeTheTextAsTypedAndEmptyTextAsNoValue) {
    ui::TestHost t(TrellisTextField::verbatim("Name", binding).frame(200, std::nullopt), {300, 100});
    EXPECT_EQ(ui::textInputSnapshot(*inputLeaf(t))->text, "Hello");
    const ui::Rect leaf = t.frame(inputLeaf(t));
    // Clicking one point inside the right edge puts the caret after "Hello", so the typed text is
    // appended.
    t.click(ui::Point{leaf.maxX() - 1, leaf.midY()}); // the field is as wide as its text
    type(t, " you");
    // The binding keeps "Hello" until Return ends editing.
    EXPECT_EQ(text, "Hello") << "committed when editing ends";
    t.key(ui::keycode::returnKey);
    EXPECT_EQ(text, "Hello you");
    // Select all, delete, Return: the committed empty text reaches the binding as nullopt.
    t.key(ui::keycode::a, "a", ui::ModifierFlags::command());
    t.key(ui::keycode::deleteKey);
    t.key(ui::keycode::returnKey);
    EXPECT_EQ(text, std::nullopt);
}

TEST_F(TrellisTextFieldTest, AHexFormatNormalisesTheTypedColour) {
    text = "#000000";
    const auto hex = StringFormatStyle::hex(StringFormatStyle::HexStrategy::uppercasedWithWell());
    int submitted = 0;
    ui::TestHost t(TrellisTextField("", binding, hex).onSubmit([&] { ++submitted; }).frame(200, std::nullopt),
                   {300, 100});
    t.click(inputLeaf(t));
    t.key(ui::keycode::a, "a", ui::ModifierFlags::command());
    // The typed "ff 00 aa!" comes out as "#FF00AA": spaces and '!' dropped, letters uppercased,
    // '#' in front. The binding and the displayed text both get the normalised form, and onSubmit
    // runs exactly once.
    type(t, "ff 00 aa!");
    t.key(ui::keycode::returnKey);
    EXPECT_EQ(text, "#FF00AA");
    EXPECT_EQ(ui::textInputSnapshot(*inputLeaf(t))->text, "#FF00AA");
    EXPECT_EQ(submitted, 1);
}

TEST_F(TrellisTextFieldTest, WearsTheKitsHoverLook) {
    ui::TestHost t(
        ui::VStack(
            {TrellisTextField::verbatim("", binding, ui::Text::verbatim("Name")).frame(200, std::nullopt)}),
        {300, 100});
    // findType locates the field element itself, whose drawing commands hold the background fill.
    const ui::Element* field = t.findType<TrellisTextField>();
    ASSERT_NE(field, nullptr);
    const ui::Rect box = t.frame(field);
    EXPECT_EQ(box.height(), 30) << "the kit's minimum height";
    EXPECT_EQ(t.frame(inputLeaf(t)).minX(), box.minX() + 8) << "the kit's horizontal padding";

    // The fill under the text: quinary at rest, quaternary under the pointer.
    auto fillAlphas = [&] {
        std::vector<double> alphas;
        for (const auto& drawn : t.commandsOf(field))
            if (const auto* fill = std::get_if<ui::dl::FillPath>(&drawn))
                if (const auto* color = std::get_if<ui::RGBA>(&fill->paint);
                    color && fill->path.boundingRect().width() >= box.width() - 0.5)
                    alphas.push_back(color->alpha);
        return alphas;
    };
    ASSERT_FALSE(fillAlphas().empty());
    EXPECT_NEAR(fillAlphas().front(), 0.05, 0.001);
    t.hover(field);
    // Advancing half a second lets the hover change settle before the fill is read again.
    t.advance(0.5);
    EXPECT_NEAR(fillAlphas().front(), 0.10, 0.001);
}

} // namespace
