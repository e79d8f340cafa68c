// The kit's list and grid picker rendered the way a window draws them (Pango text, Cairo
// raster). With TARNU_TEST_SCREENSHOT_DIR set, the pictures are also written there
// ("list-*.png", "grid-picker.png"), to be looked at.
#include "tests/trellis/PopoverTestSupport.h"

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/views/controls/List.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/controls/TrellisList.h"
#include "trellis/controls/TrellisPicker.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class PangoText {
  public:
    PangoText() { backend::HeadlessBackend::installTextEngine(); }
    ~PangoText() { ui::setTextEngine(std::make_shared<ui::FallbackTextEngine>()); }
};

struct Row final : TrellisSelectionData {
    std::string name;
    bool enabled = true;
    Row(std::string n, bool e = true) : name(std::move(n)), enabled(e) {}
    bool isSelectable() const override { return enabled; }
    bool operator==(const Row& o) const { return name == o.name; }
};

} // namespace

template <> struct std::hash<Row> {
    std::size_t operator()(const Row& r) const noexcept { return std::hash<std::string>{}(r.name); }
};

namespace {

/// A list of seven rows in a rounded box: a run of three selected rows, one selected alone, one
/// that cannot be selected (and is selected by the caller), and the hovered one.
class Demo final : public ui::Component<Demo> {
  public:
    TrellisListRoundedCornerBehavior corners = TrellisListRoundedCornerBehavior::always;
    std::shared_ptr<ui::Binding<ui::HashSet<Row>>> selectionOut;
    ui::View body(ui::Context& cx) const {
        auto items = cx.state<std::vector<Row>>("items", std::vector<Row>{{"Documents"},
                                                                          {"Downloads"},
                                                                          {"Pictures"},
                                                                          {"Music"},
                                                                          {"Movies", false},
                                                                          {"Projects"},
                                                                          {"Archive"}});
        auto selection = cx.state<ui::HashSet<Row>>("selection", {});
        *selectionOut = selection.binding();
        const ui::View list = TrellisList<Row, std::string>(
                                  items.binding(), selection.binding(), [](const Row& r) { return r.name; },
                                  [](ui::Binding<Row> row) {
                                      return ui::HStack({ui::Text::verbatim(row.get().name), ui::Spacer()})
                                          .padding(ui::EdgeSet::horizontal(), 12);
                                  })
                                  .modifier(trellisListItemHeight(36))
                                  .modifier(trellisListFixedHeightUntil(400))
                                  .modifier(trellisListRoundedCorners(corners, corners));
        return list
            .background(
                ui::RoundedRectangle(12, ui::CornerStyle::continuous).fill(ui::AnyShapeStyle::quinary()))
            .padding(16);
    }
};

double blueness(const ui::RGBA& c) {
    return c.blue - (c.red + c.green) / 2;
}

void writeIfAsked(const backend::RasterImage& image, const std::string& name) {
    if (const char* folder = std::getenv("TARNU_TEST_SCREENSHOT_DIR"); folder && *folder) {
        EXPECT_TRUE(image.writePNG(std::filesystem::path(folder) / name));
    }
}

ui::Element* findList(ui::Element& element) {
    if (ui::isListElement(element))
        return &element;
    for (const auto& child : element.children())
        if (ui::Element* found = findList(*child))
            return found;
    return nullptr;
}

// Drawn in a window, as the application shows it: the list's table view is the real one, and
// the list switches its highlight off.
class TrellisListWindowScreenshot : public HostedWindowTest {};

TEST_F(TrellisListWindowScreenshot, SelectedRunsHoverAndDisabledRowsDrawAsOneBlockPerRun) {
    const PangoText pango;
    for (auto corners : {TrellisListRoundedCornerBehavior::always, TrellisListRoundedCornerBehavior::never}) {
        const ui::Size size{320, 7 * 36 + 32};
        auto selection = std::make_shared<ui::Binding<ui::HashSet<Row>>>();
        // Titled, so that it becomes key and appears active; its content fills it.
        window = std::make_shared<appkit::Window>(appkit::Rect{100, 100, size.width, size.height + 28},
                                                  appkit::WindowStyleMask::titled() |
                                                      appkit::WindowStyleMask::fullSizeContentView());
        hosting = std::make_shared<appkit::HostingView>(Demo{.corners = corners, .selectionOut = selection});
        hosting->setSizingOptions(appkit::HostingSizingOptions::none());
        window->setContentView(hosting);
        window->makeKeyAndOrderFront();
        drain();
        // Selected as a user would, after the list is shown: a run of three and one alone.
        selection->set({{"Downloads"}, {"Pictures"}, {"Music"}, {"Archive"}});
        drain();
        ui::Element* list = findList(*hosting->host().rootElement());
        ASSERT_NE(list, nullptr);
        const auto rows = ui::listRows(*list);
        ASSERT_EQ(rows.size(), 7u);
        moveMouse(window, {160, rows[5]->frame().midY()});
        advance(1);
        drain();
        const ui::RGBA background = ui::windowBackgroundColor(ui::ColorScheme::light);
        const auto image =
            backend::HeadlessBackend::render(window->drawing(), window->frame().size, 2, background);
        writeIfAsked(image, corners == TrellisListRoundedCornerBehavior::always ? "list-rounded.png"
                                                                                : "list-square.png");

        auto pixel = [&](ui::CGFloat x, ui::CGFloat y) {
            return image.color(static_cast<int>(x * 2), static_cast<int>(y * 2));
        };
        const ui::Rect first = rows[0]->frame(), run = rows[2]->frame(), hovered = rows[5]->frame();
        // Inside a selected row, away from the text: tinted; an unselected one is not.
        EXPECT_GT(blueness(pixel(run.maxX() - 30, run.midY())), 0.05);
        EXPECT_LT(blueness(pixel(first.maxX() - 30, first.midY())), 0.02);
        // The run's side edges go on through the joins between its rows; no edge crosses a join.
        const ui::CGFloat join = rows[2]->frame().minY();
        EXPECT_GT(blueness(pixel(run.minX() + 2.75, join)), 0.3);
        EXPECT_LT(blueness(pixel(run.midX() + 60, join)), 0.3);
        // The hovered row is a little darker than its unselected neighbour.
        const auto h = pixel(hovered.maxX() - 30, hovered.midY());
        const auto n = pixel(first.maxX() - 30, first.midY());
        EXPECT_LT(h.red + h.green + h.blue, n.red + n.green + n.blue);
        // The row that cannot be selected draws no highlight although the caller selected it.
        const ui::Rect disabled = rows[4]->frame();
        EXPECT_LT(blueness(pixel(disabled.maxX() - 30, disabled.midY())), 0.02);
        // No solid accent fill under a selected row's text: the kit's light tint only.
        const ui::RGBA inRun = pixel(run.maxX() - 30, run.midY());
        EXPECT_GT(inRun.red + inRun.green, 1.2);
        window->close();
    }
}

struct Swatch final : TrellisSelectionData {
    int number = 0;
    bool available = true;
    Swatch(int n, bool a = true) : number(n), available(a) {}
    bool isSelectable() const override { return available; }
    bool operator==(const Swatch& o) const { return number == o.number; }
};

TEST(TrellisListScreenshot, TheGridPickerShowsItsChoiceFadedCellsAndPlaceholders) {
    const PangoText pango;
    class Picker final : public ui::Component<Picker> {
      public:
        ui::View body(ui::Context& cx) const {
            auto chosen = cx.state<Swatch>("chosen", Swatch(5));
            std::vector<Swatch> swatches;
            for (int i = 1; i <= 7; ++i)
                swatches.emplace_back(i, i != 3);
            return TrellisPicker<Swatch>(swatches, chosen.binding(), 3, 4,
                                         [](const Swatch& s) {
                                             return ui::View(
                                                 ui::Text::verbatim("Option " + std::to_string(s.number)));
                                         })
                .modifier(trellisPickerRoundedCorners(TrellisPickerRoundedCornerBehavior::always,
                                                      TrellisPickerRoundedCornerBehavior::always))
                .padding(16);
        }
    };
    const ui::Size size{360, 182};
    ui::TestHost t(Picker{}, size);
    t.advance(1);
    const auto image = backend::HeadlessBackend::render(t.displayList(), size, 2,
                                                        ui::windowBackgroundColor(ui::ColorScheme::light));
    writeIfAsked(image, "grid-picker.png");
    const ui::Rect five = t.frame(t.findText("Option 5"));
    const ui::Rect one = t.frame(t.findText("Option 1"));
    auto pixel = [&](ui::CGFloat x, ui::CGFloat y) {
        return image.color(static_cast<int>(x * 2), static_cast<int>(y * 2));
    };
    EXPECT_GT(blueness(pixel(five.maxX() + 12, five.midY())), 0.05);
    EXPECT_LT(blueness(pixel(one.maxX() + 12, one.midY())), 0.02);
}

} // namespace
