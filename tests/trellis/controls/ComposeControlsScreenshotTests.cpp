// The kit's row controls rendered the way a window draws them (Pango text, Cairo raster): button,
// toggle and compact-picker rows at rest, hovered and disabled, each control size, and an open
// pop-up menu. With TARNU_TEST_SCREENSHOT_DIR set, the pictures are also written there, to be
// looked at.
#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/Backend.h"
#include "platform/appkit/panels/Menu.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/VirtualTimeScope.h"
#include "platform/views/controls/Button.h"
#include "platform/views/controls/Toggle.h"
#include "platform/views/core/Group.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/controls/TrellisButton.h"
#include "trellis/controls/TrellisCompactPicker.h"
#include "trellis/controls/TrellisCompose.h"
#include "trellis/controls/TrellisToggle.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using ui::View;

namespace {

// Installs the headless backend's text engine so the rendered pictures contain real glyphs. The
// destructor puts a FallbackTextEngine back, so tests run later do not inherit Pango; each test
// creates one before building its host.
class PangoText {
  public:
    PangoText() { backend::HeadlessBackend::installTextEngine(); }
    ~PangoText() { ui::setTextEngine(std::make_shared<ui::FallbackTextEngine>()); }
};

// Pixels per point: every point rectangle is multiplied by this before pixel lookups, and the
// rendered image is twice the host size.
constexpr double scale = 2;

double luminance(const ui::RGBA& c) {
    return (c.red + c.green + c.blue) / 3;
}

// Writes only when the variable is set and not empty, so normal runs touch no files; a failed
// write counts as a test failure.
void keep(const backend::RasterImage& image, const std::string& name) {
    if (const char* folder = std::getenv("TARNU_TEST_SCREENSHOT_DIR"); folder && *folder) {
        EXPECT_TRUE(image.writePNG(std::filesystem::path(folder) / (name + ".png")));
    }
}

// Renders over the light window background, so areas with nothing drawn read as that colour.
backend::RasterImage render(ui::TestHost& t, ui::Size size) {
    return backend::HeadlessBackend::render(t.displayList(), size, scale,
                                            ui::windowBackgroundColor(ui::ColorScheme::light));
}

/// The darkest and the mean luminance inside `rect` (points).
std::pair<double, double> darkestAndMean(const backend::RasterImage& image, ui::Rect rect) {
    // Samples every pixel whose index falls between the truncated, scaled bounds; for example {10,
    // 20, 4, 4} covers x 20 to 27 and y 40 to 47, 64 samples. An empty rect samples nothing and
    // returns darkest 1 with mean 1, so it never passes a "dark" check.
    double darkest = 1, sum = 0;
    int count = 0;
    for (int y = static_cast<int>(rect.minY() * scale); y < static_cast<int>(rect.maxY() * scale); ++y)
        for (int x = static_cast<int>(rect.minX() * scale); x < static_cast<int>(rect.maxX() * scale); ++x) {
            const double l = luminance(image.color(x, y));
            darkest = std::min(darkest, l);
            sum += l;
            ++count;
        }
    return {darkest, count ? sum / count : 1};
}

// The "size" state starts at 2, so each picker first selects the "Medium" text tagged with id 2.
// sizes builds the three tagged options afresh for each picker. The frame matches the 360 by 330
// host so that rows stack from the top with no spacing.
struct Gallery final : ui::Component<Gallery> {
    View body(ui::Context& cx) const {
        auto on = cx.state<bool>("on", true);
        auto size = cx.state<int>("size", 2);
        const auto sizes = [] {
            return ui::Group({ui::Text::verbatim("Small").id(1), ui::Text::verbatim("Medium").id(2),
                              ui::Text::verbatim("Large").id(3)});
        };
        // The accessibility identifiers "menu" and "segmented" are what the hover steps in the
        // test look elements up by.
        return ui::VStack(
                   {.spacing = 0},
                   {
                       View(TrellisButton::withTitles("Icon cache", "Clear", std::nullopt, [] {}))
                           .accessibilityIdentifier("button"),
                       View(TrellisButton::withTitles("Disabled button", "Clear", std::nullopt, [] {}))
                           .disabled(true),
                       TrellisToggle::withTitle("Launch at login", on.binding()),
                       TrellisToggle::withTitle("Show in menu bar", ui::Binding<bool>::constant(false)),
                       View(TrellisToggle::withTitle("Disabled switch", ui::Binding<bool>::constant(true)))
                           .disabled(true),
                       View(TrellisCompactPicker(size.binding(), sizes)).accessibilityIdentifier("menu"),
                       View(TrellisCompose::withTitle(
                           "Menu",
                           [size, sizes] { return View(TrellisCompactPicker(size.binding(), sizes)); })),
                       View(TrellisCompose::withTitle(
                           "Segmented",
                           [size, sizes] {
                               // The segmented style is set on the picker itself, inside the
                               // compose row's control builder.
                               return View(TrellisCompactPicker(size.binding(), sizes))
                                   .modifier(trellisCompactPickerStyle(TrellisCompactPickerStyle::segmented))
                                   .accessibilityIdentifier("segmented");
                           })),
                       View(TrellisCompose::withTitle("Disabled picker",
                                                      [size, sizes] {
                                                          return View(TrellisCompactPicker(size.binding(),
                                                                                           sizes))
                                                              .modifier(trellisCompactPickerStyle(
                                                                  TrellisCompactPickerStyle::segmented));
                                                      }))
                           .disabled(true),
                       ui::Spacer(),
                   })
            .frame(360, 330, ui::Alignment::top());
    }
};

// Checks four titles for dark pixels, then shows that a disabled title's darkest pixel is at least
// 0.15 lighter than the enabled one's.
TEST(ComposeControlsScreenshot, RowsDrawTheirTitlesControlsAndHoverFills) {
    const PangoText pango;
    const ui::Size size{360, 330};
    ui::TestHost t(Gallery(), size);
    const backend::RasterImage rest = render(t, size);
    keep(rest, "compose-controls");

    for (const char* title : {"Icon cache", "Launch at login", "Segmented", "Medium"}) {
        SCOPED_TRACE(title);
        const ui::Element* text = t.findText(title);
        ASSERT_NE(text, nullptr);
        EXPECT_LT(darkestAndMean(rest, t.frame(text)).first, 0.5);
    }
    // Disabled titles are drawn lighter than enabled ones.
    EXPECT_GT(darkestAndMean(rest, t.frame(t.findText("Disabled button"))).first,
              darkestAndMean(rest, t.frame(t.findText("Icon cache"))).first + 0.15);

    // Hovering the button darkens its fill.
    const ui::Element* button = t.findAllOfType(typeid(ui::Button)).at(0);
    const ui::Rect buttonFrame = t.frame(button);
    // A 4-point square, 3 points in from the left and 6 down, sampled away from the title so that
    // only the button's fill is measured.
    const ui::Rect corner{buttonFrame.minX() + 3, buttonFrame.minY() + 6, 4, 4};
    const double before = darkestAndMean(rest, corner).second;
    // The one-second advance gives the hover transition time to finish before the picture is
    // taken.
    t.hover(button);
    t.advance(1);
    const backend::RasterImage hovered = render(t, size);
    keep(hovered, "compose-controls-hovered-button");
    EXPECT_LT(darkestAndMean(hovered, corner).second, before - 0.01);

    // Hovering the segmented picker turns its knob to the background colour.
    const ui::Element* segmented = t.findIdentifier("segmented");
    ASSERT_NE(segmented, nullptr);
    const ui::Rect picker = t.frame(segmented);
    // The second knob is the "Medium" segment, which is selected at rest; hovering 24 points into
    // the picker must make its inside brighter by more than 0.02.
    const ui::Element* knob = t.findAllOfType(typeid(TrellisCompactPicker::SegmentedKnob)).at(1);
    const ui::Rect knobFrame = t.frame(knob);
    const ui::Rect knobInside{knobFrame.minX() + 4, knobFrame.minY() + 6, 4, 4};
    const double knobAtRest = darkestAndMean(rest, knobInside).second;
    t.moveMouse({picker.minX() + 24, picker.midY()});
    t.advance(1);
    const backend::RasterImage hoveredPicker = render(t, size);
    keep(hoveredPicker, "compose-controls-hovered-segmented");
    EXPECT_GT(darkestAndMean(hoveredPicker, knobInside).second, knobAtRest + 0.02);

    // Choosing another segment sends the knob over with the spring.
    const ui::Element* large = t.findAllOfType(typeid(TrellisCompactPicker::SegmentedKnob)).at(2);
    // Clicking "Large" and rendering after 0.04 s captures the knob partway through its move; that
    // picture is only kept, not checked.
    t.click(large);
    t.advance(0.04);
    const backend::RasterImage moving = render(t, size);
    keep(moving, "compose-controls-knob-moving");
    t.advance(1);

    // The hovered menu picker is only rendered and kept, with no assertion.
    t.hover(t.findIdentifier("menu"));
    t.advance(1);
    keep(render(t, size), "compose-controls-hovered-menu");
}

// Each of the five sizes gets a row with a toggle titled by the size's raw value and a compose row
// holding a button. The toggles must grow strictly wider from mini to extraLarge, in findAllOfType
// order.
TEST(ComposeControlsScreenshot, ControlSizesAndStylesOfTheRow) {
    const PangoText pango;
    const ui::Size size{360, 250};
    ui::ViewList rows;
    for (TrellisComposeControlSize controlSize :
         {TrellisComposeControlSize::mini, TrellisComposeControlSize::small,
          TrellisComposeControlSize::regular, TrellisComposeControlSize::large,
          TrellisComposeControlSize::extraLarge}) {
        const std::string name(foundation::rawValue(controlSize));
        rows.push_back(
            View(ui::HStack({.spacing = 0},
                            {View(TrellisToggle::withTitle(name, ui::Binding<bool>::constant(true))),
                             View(TrellisCompose::withTitle(
                                 "bezel", [] { return View(ui::Button::verbatim("Open", [] {})); }))}))
                .modifier(trellisComposeControlSize(controlSize)));
    }
    // The inline row has no toggle, which is why exactly five toggles are expected.
    rows.push_back(View(TrellisCompose::withTitle("Inline style", [] {
                       return View(ui::Button::verbatim("Open", [] {}));
                   })).modifier(trellisComposeStyle(TrellisComposeStyle::inline_)));
    rows.push_back(ui::Spacer());
    ui::TestHost t(
        ui::VStack({.spacing = 0}, std::move(rows)).frame(size.width, size.height, ui::Alignment::top()),
        size);
    const backend::RasterImage image = render(t, size);
    keep(image, "compose-control-sizes");
    // The switches grow with the size.
    const auto toggles = t.findAllOfType(typeid(ui::Toggle));
    ASSERT_EQ(toggles.size(), 5u);
    for (std::size_t i = 1; i < toggles.size(); ++i)
        EXPECT_GT(t.frame(toggles[i]).width(), t.frame(toggles[i - 1]).width());
}

// Opens a real pop-up menu through the appkit event path, with virtual time, no backend and an
// empty screen list, then renders the menu window itself.
TEST(ComposeControlsScreenshot, AnOpenMenuListsItsItemsWithTheCheckmarkAndTheHighlight) {
    const PangoText pango;
    dispatch::VirtualTimeScope time;
    appkit::setBackend(nullptr);
    appkit::Screen::setScreens({});
    // The binding reads and writes a shared int, so copies of it made by the picker all see one
    // value; starting at 2 makes the second row the checked one.
    auto size = std::make_shared<int>(2);
    const ui::Binding<int> binding([size] { return *size; }, [size](int v) { *size = v; });
    auto window =
        std::make_shared<appkit::Window>(ui::Rect{100, 200, 300, 120}, appkit::WindowStyleMask::borderless());
    auto hosting = std::make_shared<appkit::HostingView>(ui::VStack(
        {View(TrellisCompose::withTitle("Icon size",
                                        [binding] {
                                            return View(TrellisCompactPicker(binding, [] {
                                                return ui::Group({ui::Text::verbatim("Small").id(1),
                                                                  ui::Text::verbatim("Medium").id(2),
                                                                  ui::Text::verbatim("Large").id(3)});
                                            }));
                                        })),
         ui::Spacer()}));
    window->setContentView(hosting);
    window->makeKeyAndOrderFront();
    dispatch::RunLoop::main().runUntilIdle();

    const ui::Element* button = nullptr;
    // Depth-first search that keeps the first Button in the hosted element tree.
    std::function<void(const ui::Element*)> find = [&](const ui::Element* e) {
        if (!button && e->node().viewType() == typeid(ui::Button))
            button = e;
        for (const auto& child : e->children())
            find(child.get());
    };
    find(hosting->host().rootElement());
    ASSERT_NE(button, nullptr);
    // The y is flipped against the window height, turning the element's top-down coordinate into
    // the location the mouse event takes.
    const ui::Point at{button->frame().midX(), window->frame().height() - button->frame().midY()};
    // A down then an up on the picker's button make one click, which opens the menu; running the
    // loop until idle lets it appear.
    for (auto type : {appkit::EventType::leftMouseDown, appkit::EventType::leftMouseUp})
        appkit::Application::shared().sendEvent(
            appkit::Event::mouseEvent({.type = type, .location = at, .window = window}));
    dispatch::RunLoop::main().runUntilIdle();
    const std::shared_ptr<appkit::Menu> menu = appkit::Menu::current();
    ASSERT_NE(menu, nullptr);
    // One down-arrow press moves the highlight onto the first item, index 0.
    appkit::Application::shared().sendEvent(appkit::Event::keyEvent(
        {.type = appkit::EventType::keyDown, .keyCode = appkit::KeyCode::downArrow, .window = window}));
    dispatch::RunLoop::main().runUntilIdle();
    ASSERT_EQ(menu->highlightedIndex(), 0u);

    // Draws the menu window first so that its drawing is current when it is rendered over white.
    menu->window().displayIfNeeded();
    const ui::Size menuSize = menu->window().frame().size;
    const backend::RasterImage image =
        backend::HeadlessBackend::render(menu->window().drawing(), menuSize, scale, ui::RGBA{1, 1, 1, 1});
    keep(image, "compose-menu-open");
    // The highlighted first row is filled with the accent colour: bluish, not grey.
    const ui::Rect row = menu->rowFrame(0);
    const ui::RGBA highlight =
        image.color(static_cast<int>((row.minX() + 8) * scale), static_cast<int>(row.midY() * scale));
    EXPECT_GT(highlight.blue, highlight.red + 0.2);
    // The checked second row draws its checkmark in the column before the labels.
    const auto [darkest, mean] =
        darkestAndMean(image, {appkit::Menu::horizontalInset, menu->rowFrame(1).minY(),
                               appkit::Menu::checkmarkColumn, appkit::Menu::rowHeight});
    EXPECT_LT(darkest, 0.5);
    (void)mean;

    // Dismisses the menu, closes every window and drains the run loop while virtual time is still
    // in scope, so no window or pending work carries into later tests.
    menu->dismiss();
    window->close();
    appkit::Application::shared().closeAllWindows();
    dispatch::RunLoop::main().runUntilIdle();
}

} // namespace
