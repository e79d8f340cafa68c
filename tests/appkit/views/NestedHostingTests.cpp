// Hosting views inside a window's hosting view (as a hosted representable makes them): the window
// has one first responder whichever content holds it, so one field has the focus, a field that
// loses it commits, Tab and Shift-Tab go through every content in view order, and what a nested
// content changes is in the window's next drawing.
#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/application/HeadlessBackend.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/views/PlatformViewRepresentable.h"
#include "platform/appkit/windows/Window.h"
#include "platform/backend/text/PangoTextEngine.h"
#include "platform/foundation/FloatingPointFormatStyle.h"
#include "platform/views/controls/TextField.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/TextEngine.h"
#include "platform/views/input/Input.h"
#include "platform/views/input/TextInput.h"
#include "platform/views/layout/Stack.h"

#include <memory>
#include <string>

using namespace appkit;

namespace {

struct NoCoordinator {};

/// `content` in a hosting view of its own, as the kit's firm-press wrapper shows its field.
class Nested final : public PlatformViewRepresentable<Nested, HostingView, NoCoordinator> {
  public:
    explicit Nested(ui::View content) : content_(std::move(content)) {}
    std::shared_ptr<HostingView> makePlatformView(Context&) const {
        return std::make_shared<HostingView>(content_);
    }
    void updatePlatformView(HostingView& view, Context&) const {
        if (!(content_ == view.rootView()))
            view.setRootView(content_);
    }
    static void dismantlePlatformView(HostingView&, NoCoordinator&) {}
    std::optional<ui::Size> sizeThatFits(ui::ProposedSize proposal, HostingView& view, Context&) const {
        return view.sizeThatFits(proposal);
    }

  private:
    ui::View content_;
};

ui::View numberField(std::shared_ptr<double> value) {
    ui::Binding<double> binding([value] { return *value; }, [value](double v) { *value = v; });
    return ui::View(ui::TextField(ui::LocalizedStringKey("Number"), binding,
                                  foundation::FloatingPointFormatStyle<double>()))
        .frame(200, 24);
}

class NestedHosting : public AppKitTest {
  protected:
    void SetUp() override {
        AppKitTest::SetUp();
        ui::setTextEngine(std::make_shared<backend::PangoTextEngine>()); // fields with real text
        // One field in the window's own content, then two in hosting views of their own.
        outer = std::make_shared<HostingView>(
            ui::VStack({.spacing = 0},
                       {numberField(a), ui::View(Nested(numberField(b))), ui::View(Nested(numberField(c)))}));
        window = std::make_shared<Window>(Rect{0, 0, 200, 72}, WindowStyleMask::borderless());
        window->setContentView(outer);
        window->makeKeyAndOrderFront();
        drain();
        for (const auto& subview : outer->subviews())
            if (auto hosting = std::dynamic_pointer_cast<HostingView>(subview))
                nested.push_back(hosting);
        ASSERT_EQ(nested.size(), 2u);
    }
    void TearDown() override {
        if (window)
            window->close();
        AppKitTest::TearDown();
        ui::setTextEngine(std::make_shared<ui::FallbackTextEngine>());
    }

    /// The text input of the field in row `row` (0 at the top) and the top of its content.
    static const ui::Element* inputIn(const ui::Element& element) {
        if (ui::textInputSnapshot(element))
            return &element;
        for (const auto& child : element.children())
            if (const ui::Element* found = inputIn(*child))
                return found;
        return nullptr;
    }
    /// Clicks the text of the field in row `row` (0 at the top; the window's y grows upwards).
    void clickRow(int row) {
        HostingView& content = row == 0 ? *outer : *nested[static_cast<std::size_t>(row - 1)];
        const ui::Element* input = inputIn(*content.host().rootElement());
        ASSERT_NE(input, nullptr);
        const double top = row == 0 ? 0 : content.frame().minY();
        const Point at{input->frame().midX(), 72 - (top + input->frame().midY())};
        for (EventType type : {EventType::leftMouseDown, EventType::leftMouseUp})
            Application::shared().sendEvent(
                Event::mouseEvent({.type = type, .location = at, .window = window}));
        drain();
    }
    void press(std::uint16_t code, const std::string& characters, EventModifierFlags modifiers = {}) {
        for (EventType type : {EventType::keyDown, EventType::keyUp})
            Application::shared().sendEvent(Event::keyEvent({.type = type,
                                                             .keyCode = code,
                                                             .characters = characters,
                                                             .charactersIgnoringModifiers = characters,
                                                             .modifierFlags = modifiers,
                                                             .window = window}));
        drain();
    }
    void typeOver(const std::string& digit) {
        press(KeyCode::a, "a", EventModifierFlags::command());
        press(KeyCode::one, digit); // the key code does not matter to typed text
    }
    /// Which content has a focused view: 0 the window's own, 1 and 2 the nested ones, -1 none.
    int focusedContent() const {
        const int holders = (outer->host().focusedElement() ? 1 : 0) +
                            (nested[0]->host().focusedElement() ? 1 : 0) +
                            (nested[1]->host().focusedElement() ? 1 : 0);
        EXPECT_LE(holders, 1) << "more than one content shows a focused view";
        if (outer->host().focusedElement())
            return 0;
        for (int i = 0; i < 2; ++i)
            if (nested[i]->host().focusedElement())
                return i + 1;
        return -1;
    }
    std::vector<ui::dl::Command> presented() const {
        return dynamic_cast<HeadlessPresenter*>(window->presenter())->lastDisplayList().commands;
    }

    std::shared_ptr<double> a = std::make_shared<double>(1), b = std::make_shared<double>(2),
                            c = std::make_shared<double>(3);
    std::shared_ptr<HostingView> outer;
    std::vector<std::shared_ptr<HostingView>> nested;
    std::shared_ptr<Window> window;
};

TEST_F(NestedHosting, AClickElsewhereMovesTheOneFocusAndCommitsTheFieldItLeaves) {
    clickRow(0);
    typeOver("5");
    EXPECT_EQ(focusedContent(), 0);
    clickRow(1);
    EXPECT_EQ(*a, 5) << "the window's own field committed on losing the focus";
    EXPECT_EQ(focusedContent(), 1);
    EXPECT_EQ(window->firstResponder(), nested[0].get());
    typeOver("7");
    clickRow(2);
    EXPECT_EQ(*b, 7) << "a nested field committed on losing the focus";
    EXPECT_EQ(focusedContent(), 2);
}

TEST_F(NestedHosting, TabAndShiftTabGoThroughEveryContentInViewOrder) {
    clickRow(1);
    typeOver("8");
    press(KeyCode::tab, "\t");
    EXPECT_EQ(*b, 8) << "Tab commits";
    EXPECT_EQ(focusedContent(), 2);
    press(KeyCode::tab, "\t");
    EXPECT_EQ(focusedContent(), 0) << "from the last field round to the first";
    press(KeyCode::tab, "\t", EventModifierFlags::shift());
    EXPECT_EQ(focusedContent(), 2);
    press(KeyCode::tab, "\t", EventModifierFlags::shift());
    EXPECT_EQ(focusedContent(), 1);
    EXPECT_EQ(window->firstResponder(), nested[0].get());
}

TEST_F(NestedHosting, TextTypedIntoANestedFieldIsInTheWindowsNextDrawing) {
    clickRow(2);
    const auto before = presented();
    typeOver("9");
    EXPECT_NE(presented(), before) << "the typed digit is drawn before it is committed";
    EXPECT_EQ(*c, 3);
}

} // namespace
