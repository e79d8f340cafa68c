// The sidebar: its scroll area reaching past its edges by the overflow, the margins that rest the
// first row at its edge, the fade mask over the overflow bands, section spacing, and the dimming
// of an inactive window. Also one rendered sidebar with three tabs.
#include "tests/trellis/SidebarTestSupport.h"

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/views/core/Group.h"
#include "platform/views/layout/ScrollView.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/containers/TrellisSidebar.h"
#include "trellis/containers/TrellisSidebarSection.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

using ui::CGFloat;
using ui::Rect;
using ui::View;
using Row = TrellisSidebarTab<DemoTab>;
using Section = TrellisSidebarSection<DemoTab>;

namespace {

/// Records the top and bottom content margins the sidebar's content sees.
class MarginProbe final : public ui::Component<MarginProbe> {
  public:
    explicit MarginProbe(std::shared_ptr<std::pair<CGFloat, CGFloat>> seen) : seen_(std::move(seen)) {}
    View body(ui::Context& cx) const {
        *seen_ = {cx.environment(Key_trellisContentMarginsTop),
                  cx.environment(Key_trellisContentMarginsBottom)};
        return ui::EmptyView();
    }

  private:
    std::shared_ptr<std::pair<CGFloat, CGFloat>> seen_;
};

ui::Binding<DemoTab> fixedSelection(int number) {
    return ui::Binding<DemoTab>::constant(DemoTab{number, ""});
}

/// A 200-point sidebar of `sections` sections of three tabs each.
View sidebar(int sections, std::shared_ptr<std::pair<CGFloat, CGFloat>> seen = nullptr) {
    return View(TrellisSidebar([sections, seen] {
               ui::ViewList children;
               if (seen)
                   children.push_back(MarginProbe(seen));
               for (int i = 0; i < sections; ++i) {
                   std::vector<DemoTab> tabs;
                   for (int n = 1; n <= 3; ++n)
                       tabs.push_back({10 * i + n, "Tab " + std::to_string(10 * i + n)});
                   children.push_back(Section(fixedSelection(1), tabs));
               }
               return ui::Group(children);
           }))
        .frame(200, std::nullopt);
}

ui::Element* scrollElement(ui::TestHost& host) {
    return host.find(
        [](const ui::Element& e) { return ui::scrollStateOf(const_cast<ui::Element&>(e)) != nullptr; });
}

/// The mask laid over the sidebar, as drawn.
const ui::DisplayList* maskOf(ui::TestHost& host) {
    for (const auto& command : host.displayList().commands)
        if (const auto* mask = std::get_if<ui::dl::PushMask>(&command))
            return mask->mask.get();
    return nullptr;
}

/// The vertical extents of the gradient fills in a mask, top to bottom, with their first stops.
struct Band {
    CGFloat top, bottom;
    double firstAlpha, lastAlpha;
};
std::vector<Band> gradientBands(const ui::DisplayList& mask) {
    std::vector<Band> out;
    for (const auto& command : mask.commands)
        if (const auto* fill = std::get_if<ui::dl::FillPath>(&command))
            if (const auto* gradient = std::get_if<ui::LinearGradientPaint>(&fill->paint)) {
                const Rect r = fill->path.boundingRect();
                out.push_back({r.minY(), r.maxY(), gradient->stops.front().color.alpha,
                               gradient->stops.back().color.alpha});
            }
    return out;
}

} // namespace

TEST(TrellisSidebar, TheScrollAreaOverflowsTheSidebarAndTheFirstRowRestsAtItsEdge) {
    struct Case {
        CGFloat overflow;
        CGFloat inheritedTop, inheritedBottom;
    };
    for (const Case& c : {Case{50, 0, 0}, Case{0, 0, 0}, Case{30, 10, 6}}) {
        SCOPED_TRACE(c.overflow);
        auto seen = std::make_shared<std::pair<CGFloat, CGFloat>>();
        View root = sidebar(1, seen).modifier(trellisSidebarOverflow(c.overflow));
        root = root.modifier(trellisContentMargins(ui::EdgeInsets{c.inheritedTop, 0, c.inheritedBottom, 0}));
        ui::TestHost host(ui::HStack({root, ui::Spacer()}), {400, 300});
        host.advance(0.5);
        const Rect sidebarFrame = host.frame(host.findType<TrellisSidebar>());
        EXPECT_EQ(sidebarFrame, (Rect{0, 0, 200, 300})); // fills the height, reports no overflow
        ui::Element* scroll = scrollElement(host);
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(host.frame(scroll), (Rect{12, -c.overflow, 176, 300 + 2 * c.overflow}));
        const auto rows = host.findAllOfType(typeid(Row));
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(host.frame(rows[0]), (Rect{12, c.inheritedTop, 176, 38}));
        EXPECT_EQ(*seen,
                  (std::pair<CGFloat, CGFloat>{c.overflow + c.inheritedTop, c.overflow + c.inheritedBottom}));
        // The content measured with its margins and the 12-point padding below the last section.
        const CGFloat sections = 3 * 38 + 2 * 8;
        EXPECT_EQ(ui::scrollStateOf(*scroll)->contentSize.height,
                  c.overflow + c.inheritedTop + sections + 12 + c.overflow + c.inheritedBottom);
    }
}

TEST(TrellisSidebar, RowsFadeAcrossTheOverflowBands) {
    ui::TestHost host(ui::HStack({sidebar(1), ui::Spacer()}), {400, 300});
    host.advance(0.5);
    const ui::DisplayList* mask = maskOf(host);
    ASSERT_NE(mask, nullptr);
    const std::vector<Band> bands = gradientBands(*mask);
    ASSERT_EQ(bands.size(), 2u);
    // Clear at the outer edge, white at the sidebar's edge, over exactly the 50-point bands.
    EXPECT_EQ(bands[0].top, -50);
    EXPECT_EQ(bands[0].bottom, 0);
    EXPECT_EQ(bands[0].firstAlpha, 0);
    EXPECT_EQ(bands[0].lastAlpha, 1);
    EXPECT_EQ(bands[1].top, 300);
    EXPECT_EQ(bands[1].bottom, 350);
    EXPECT_EQ(bands[1].firstAlpha, 1);
    EXPECT_EQ(bands[1].lastAlpha, 0);
    // Without overflow the bands have no height: nothing fades.
    ui::TestHost flat(ui::HStack({sidebar(1).modifier(trellisSidebarOverflow(0)), ui::Spacer()}), {400, 300});
    flat.advance(0.5);
    for (const Band& band : gradientBands(*maskOf(flat)))
        EXPECT_EQ(band.top, band.bottom);
}

TEST(TrellisSidebar, SectionsAreTwentyFourPointsApart) {
    ui::TestHost host(ui::HStack({sidebar(2), ui::Spacer()}), {400, 400});
    host.advance(0.5);
    const auto rows = host.findAllOfType(typeid(Row));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(host.frame(rows[3]).minY() - host.frame(rows[2]).maxY(), 24);
    EXPECT_EQ(host.frame(rows[1]).minY() - host.frame(rows[0]).maxY(), 8);
}

TEST(TrellisSidebar, AnInactiveWindowDimsTheContentButNotTheBackground) {
    for (bool active : {true, false}) {
        SCOPED_TRACE(active);
        ui::TestHost host(ui::HStack({sidebar(1), ui::Spacer()}), {400, 300});
        host.host().setAppearsActive(active);
        host.advance(0.5);
        // Walk the drawing: the material behind, then the rows inside a layer.
        std::vector<double> opacities{1};
        std::optional<double> backgroundOpacity, textOpacity;
        for (const auto& command : host.displayList().commands) {
            if (const auto* layer = std::get_if<ui::dl::PushLayer>(&command))
                opacities.push_back(opacities.back() * layer->opacity);
            else if (std::holds_alternative<ui::dl::PushClip>(command) ||
                     std::holds_alternative<ui::dl::PushTransform>(command) ||
                     std::holds_alternative<ui::dl::PushMask>(command))
                opacities.push_back(opacities.back());
            else if (std::holds_alternative<ui::dl::Pop>(command))
                opacities.pop_back();
            else if (const auto* fill = std::get_if<ui::dl::FillPath>(&command)) {
                if (std::holds_alternative<ui::MaterialPaint>(fill->paint) && !backgroundOpacity)
                    backgroundOpacity = opacities.back();
            } else if (std::holds_alternative<ui::dl::DrawText>(command) && !textOpacity)
                textOpacity = opacities.back();
        }
        EXPECT_EQ(backgroundOpacity, 1);
        EXPECT_EQ(textOpacity, active ? 1 : 0.5);
    }
}

namespace {

/// Lays text out with Pango while it lives, then gives the other tests back the harness's
/// measured-by-rule engine.
class PangoText {
  public:
    PangoText() { backend::HeadlessBackend::installTextEngine(); }
    ~PangoText() { ui::setTextEngine(std::make_shared<ui::FallbackTextEngine>()); }
};

double luminance(const ui::RGBA& c) {
    return (c.red + c.green + c.blue) / 3;
}

} // namespace

TEST(TrellisSidebarScreenshot, ASidebarWithThreeTabsDrawsItsRowsTilesAndSelection) {
    const PangoText pango;
    const std::vector<DemoTab> tabs{{1, "General"}, {2, "Icons", true}, {3, "More"}};
    const View root = ui::HStack(
        {View(TrellisSidebar([tabs] {
             return ui::Group({ui::Spacer().frame(std::nullopt, 28), View(Section(fixedSelection(1), tabs))});
         })).frame(200, std::nullopt),
         ui::Spacer()});
    const ui::Size size{260, 240};
    ui::TestHost host(root, size);
    host.advance(0.5);
    const ui::RGBA background = ui::windowBackgroundColor(ui::ColorScheme::light);
    const backend::RasterImage image =
        backend::HeadlessBackend::render(host.displayList(), size, 2, background);
    ASSERT_EQ(image.width(), 520);
    if (const char* folder = std::getenv("TARNU_TEST_SCREENSHOT_DIR"); folder && *folder) {
        EXPECT_TRUE(image.writePNG(std::filesystem::path(folder) / "sidebar-three-tabs.png"));
    }

    const auto rows = host.findAllOfType(typeid(Row));
    ASSERT_EQ(rows.size(), 3u);
    // Right of the titles, inside each row: the selected row's highlight is darker than the others.
    auto sample = [&](const ui::Element* row) {
        const Rect r = host.frame(row);
        return luminance(image.color(static_cast<int>((r.maxX() - 20) * 2), static_cast<int>(r.midY() * 2)));
    };
    EXPECT_LT(sample(rows[0]), sample(rows[1]) - 0.02);
    EXPECT_NEAR(sample(rows[1]), sample(rows[2]), 0.01);
    // The titles draw dark pixels.
    const Rect title = host.frame(host.findText("General"));
    double darkest = 1;
    for (int y = static_cast<int>(title.minY() * 2); y < static_cast<int>(title.maxY() * 2); ++y)
        for (int x = static_cast<int>(title.minX() * 2); x < static_cast<int>(title.maxX() * 2); ++x)
            darkest = std::min(darkest, luminance(image.color(x, y)));
    EXPECT_LT(darkest, 0.5);
    // The indicator dot after "Icons" is drawn in the accent blue.
    const Rect icons = host.frame(host.findText("Icons"));
    bool blue = false;
    for (int y = static_cast<int>(icons.minY() * 2); y < static_cast<int>(icons.midY() * 2); ++y)
        for (int x = static_cast<int>((icons.maxX() + 4) * 2); x < static_cast<int>((icons.maxX() + 8) * 2);
             ++x) {
            const ui::RGBA c = image.color(x, y);
            blue = blue || (c.blue > 0.8 && c.red < 0.4);
        }
    EXPECT_TRUE(blue);
}
