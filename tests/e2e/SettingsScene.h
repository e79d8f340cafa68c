/*
 * Builds a fixed 650 by 500 settings-style window. SettingsScene keeps the selected tab index as
 * state, lists a SidebarRow for each entry of sceneTabs whose tap sets that index, and picks
 * GeneralPane, AppearancePane or ExtensionsPane for the scrolling pane. Each pane keeps its own
 * flags through Context::state under string keys. GeneralPane animates a bar between two widths,
 * and ExtensionsPane presents a sheet that closes itself. The layout constants and the
 * accessibility identifiers are what the tests find elements by.
 */
#pragma once
// A settings-like window built only from the engine's primitives: a sidebar of three tabs, a
// scrolling pane with a title, grouped sections of rows (text on the left, a switch or a bordered
// button on the right, dividers between rows), a lazy grid of coloured tiles and a button that
// animates a bar. The end-to-end tests show it in a real window and drive it with real input.
#include "platform/views/animation/Animation.h"
#include "platform/views/controls/Button.h"
#include "platform/views/controls/Toggle.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/Color.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/Image.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/input/Gestures.h"
#include "platform/views/layout/LazyStack.h"
#include "platform/views/layout/ScrollView.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "platform/views/presentation/Sheet.h"

#include <string>
#include <vector>

namespace e2e {

// The title is shown both in the sidebar and as the pane's heading, and it forms the row's
// accessibility identifier "tab-<title>". The symbol names a system image.
struct TabInfo {
    std::string title;
    std::string symbol;
};

// Built once on first use. The order of the entries is the selection index, 0 to 2, which
// SettingsScene maps to the General, Appearance and Extensions panes.
inline const std::vector<TabInfo>& sceneTabs() {
    static const std::vector<TabInfo> tabs{
        {"General", "gearshape"}, {"Appearance", "paintpalette"}, {"Extensions", "puzzlepiece.extension"}};
    return tabs;
}

/// Sizes the tests find things by.
namespace layout {
// Sidebar rows start sidebarTop below the top and sidebarInset in from each side, and each row is
// rowHeight tall with rowSpacing between rows. For example, the second row's top is 52 + 28 + 2 =
// 82 and its vertical centre is 96.
inline constexpr ui::CGFloat sidebarWidth = 200;
inline constexpr ui::CGFloat sidebarTop = 52; // below the traffic lights
inline constexpr ui::CGFloat rowHeight = 28;
inline constexpr ui::CGFloat rowSpacing = 2;
inline constexpr ui::CGFloat sidebarInset = 10;
// The width of the animated bar in GeneralPane, toggled by its "expand" button.
inline constexpr ui::CGFloat barCollapsed = 100;
inline constexpr ui::CGFloat barExpanded = 360;
/// Long enough for several frames even on a loaded machine with sanitizers.
inline constexpr double barAnimationDuration = 1.2;
} // namespace layout

// The backgrounds SettingsScene gives the sidebar and the pane.
inline const ui::RGBA sidebarColor{0.90, 0.90, 0.91, 1};
inline const ui::RGBA paneColor{0.96, 0.96, 0.96, 1};

// A sidebar entry whose look follows selected_. A selected row has a tinted rounded fill with
// white text and icon; any other row has a clear fill, primary text and a tinted icon.
class SidebarRow final : public ui::Component<SidebarRow> {
  public:
    SidebarRow(TabInfo tab, bool selected, std::function<void()> select)
        : tab_(std::move(tab)), selected_(selected), select_(std::move(select)) {}
    // contentShape with a Rectangle gives the tap the whole row frame, spacer and clear background
    // included, not just the icon and the text.
    ui::View body(ui::Context&) const {
        // Selected rows draw both icon and text in white so that they stand out on the tinted
        // fill; the icon of any other row keeps the tint.
        const ui::AnyShapeStyle content =
            selected_ ? ui::AnyShapeStyle(ui::Color::white()) : ui::AnyShapeStyle::primary();
        return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 6},
                          {
                              ui::View(ui::Image::system(tab_.symbol))
                                  .foregroundStyle(selected_ ? content : ui::AnyShapeStyle::tint())
                                  .frame(18, 18),
                              ui::View(ui::Text::verbatim(tab_.title)).foregroundStyle(content),
                              ui::Spacer(),
                          })
            .padding(ui::EdgeSet::horizontal(), 8)
            .frame(std::nullopt, layout::rowHeight)
            .background(
                ui::RoundedRectangle(5, ui::CornerStyle::continuous)
                    .fill(selected_ ? ui::AnyShapeStyle::tint() : ui::AnyShapeStyle(ui::Color::clear())))
            .contentShape(ui::Rectangle())
            .onTapGesture(select_)
            .accessibilityIdentifier("tab-" + tab_.title);
    }

  private:
    // Copied into the row, so the row does not depend on the lifetime of the sceneTabs entry.
    TabInfo tab_;
    bool selected_;
    // Called on tap; SettingsScene passes a closure that sets the selection to this row's index.
    std::function<void()> select_;
};

/// A row of a section: a title on the left, a control on the right.
inline ui::View sectionRow(const std::string& title, ui::View control) {
    // The spacer pushes the control to the trailing edge. Every row is 36 points tall with 10
    // points of horizontal padding.
    return ui::HStack({.alignment = ui::VerticalAlignment::center},
                      {ui::Text::verbatim(title), ui::Spacer(), std::move(control)})
        .padding(ui::EdgeSet::horizontal(), 10)
        .frame(std::nullopt, 36);
}

/// Rows on a rounded grouped background, with dividers between them.
inline ui::View section(const std::string& header, const std::vector<ui::View>& rows) {
    // Dividers go only between rows, so n rows give 2n - 1 views; for example, 3 rows give row,
    // divider, row, divider, row. With no rows, the grouped background holds an empty stack under
    // the header.
    ui::ViewList stacked;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            stacked.push_back(ui::Divider().padding(ui::EdgeSet::horizontal(), 10));
        stacked.push_back(rows[i]);
    }
    // One shape serves both the white fill and the one-point border, so the border follows the
    // same continuous corners.
    const ui::RoundedRectangle shape(8, ui::CornerStyle::continuous);
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 6},
                      {
                          ui::View(ui::Text::verbatim(header))
                              .font(ui::Font::headline())
                              .foregroundStyle(ui::AnyShapeStyle::secondary()),
                          ui::VStack({.spacing = 0}, stacked)
                              .background(shape.fill(ui::Color::white()))
                              .overlay(shape.strokeBorder(ui::AnyShapeStyle::quaternary(), 1)),
                      });
}

// The identifier serves as the toggle's hidden label and as its accessibility identifier, so tests
// find each switch by the same string that names its state.
inline ui::View settingsSwitch(ui::Binding<bool> isOn, const std::string& identifier) {
    return ui::Toggle::verbatim(identifier, std::move(isOn))
        .toggleStyle(ui::AnyToggleStyle::switchStyle())
        .labelsHidden()
        .accessibilityIdentifier(identifier);
}

inline ui::View tileGrid(int count) {
    return ui::LazyVGrid(
        {.columns = {ui::GridItem::adaptive(64, 90)}, .spacing = 10}, ui::ForEach(0, count, [](int i) {
            return ui::RoundedRectangle(6, ui::CornerStyle::continuous)
                .fill(ui::Color(0.25 + 0.03 * (i % 8), 0.45, 0.95 - 0.05 * (i % 8)))
                .frame(std::nullopt, 56)
                .overlay(
                    ui::View(ui::Text::verbatim(std::to_string(i + 1))).foregroundStyle(ui::Color::white()));
        }));
}

class GeneralPane final : public ui::Component<GeneralPane> {
  public:
    ui::View body(ui::Context& cx) const {
        // Each flag is state under its own string key, with the given starting value.
        auto launchAtLogin = cx.state<bool>("launchAtLogin", false);
        auto showsMenu = cx.state<bool>("showsMenu", true);
        auto expanded = cx.state<bool>("expanded", false);
        // Read on every evaluation of body, so the bar's frame follows the current value of
        // expanded.
        const ui::CGFloat barWidth = expanded.get() ? layout::barExpanded : layout::barCollapsed;
        return ui::VStack(
            {.alignment = ui::HorizontalAlignment::leading, .spacing = 18},
            {
                section("Startup",
                        {
                            sectionRow("Launch at Login",
                                       settingsSwitch(launchAtLogin.binding(), "launchAtLogin")),
                            sectionRow("Show in Menu Bar", settingsSwitch(showsMenu.binding(), "showsMenu")),
                            sectionRow("Icon Library", ui::Button::verbatim("Reveal", [] {})
                                                           .buttonStyle(ui::AnyButtonStyle::bordered())),
                        }),
                section("Icons", {ui::View(tileGrid(18)).padding(10)}),
                section("Motion",
                        {
                            sectionRow("Bar", ui::Button::verbatim(expanded.get() ? "Collapse" : "Expand",
                                                                   [expanded] {
                                                                       // The state change runs inside withAnimation so that
                                                                       // the bar's width change, 100 to 360 or back, eases
                                                                       // over barAnimationDuration instead of jumping.
                                                                       ui::withAnimation(
                                                                           ui::Animation::easeInOut(
                                                                               layout::barAnimationDuration),
                                                                           [&] {
                                                                               // Flips the flag, which also switches the button's
                                                                               // title between "Expand" and "Collapse".
                                                                               expanded.set(!expanded.get());
                                                                           });
                                                                   })
                                                  .accessibilityIdentifier("expand")),
                            ui::HStack({ui::RoundedRectangle(4)
                                            .fill(ui::Color::green())
                                            .frame(barWidth, 20)
                                            .accessibilityIdentifier("bar"),
                                        ui::Spacer()})
                                .padding(10),
                        }),
            });
    }
};

// reduceMotion starts out on, unlike the switches in GeneralPane, which start out as false and
// true.
class AppearancePane final : public ui::Component<AppearancePane> {
  public:
    ui::View body(ui::Context& cx) const {
        auto reduceMotion = cx.state<bool>("reduceMotion", true);
        return section(
            "Look", {
                        sectionRow("Reduce Motion", settingsSwitch(reduceMotion.binding(), "reduceMotion")),
                        sectionRow("Accent", ui::Circle().fill(ui::AnyShapeStyle::tint()).frame(16, 16)),
                    });
    }
};

/// A sheet that closes itself with the dismiss action.
class ExtensionSheet final : public ui::Component<ExtensionSheet> {
  public:
    ui::View body(ui::Context& cx) const {
        // Read from the environment while body runs and captured by value in the Done action, so
        // pressing Done closes the sheet that presents this view.
        const ui::DismissAction dismiss = cx.environment(ui::env::dismiss);
        return ui::VStack(
                   {.alignment = ui::HorizontalAlignment::leading, .spacing = 12},
                   {
                       ui::View(ui::Text::verbatim("Add an Extension")).font(ui::Font::headline()),
                       ui::View(ui::Text::verbatim("Extensions appear here once they are installed."))
                           .foregroundStyle(ui::AnyShapeStyle::secondary()),
                       ui::Spacer(),
                       ui::HStack({ui::Spacer(), ui::Button::verbatim("Done", [dismiss] { dismiss(); })
                                                     .buttonStyle(ui::AnyButtonStyle::borderedProminent())
                                                     .accessibilityIdentifier("done")}),
                   })
            .padding(20)
            .frame(360, 160);
    }
};

// The button sets showsSheet, and the sheet modifier presents ExtensionSheet through that same
// binding.
class ExtensionsPane final : public ui::Component<ExtensionsPane> {
  public:
    ui::View body(ui::Context& cx) const {
        auto showsSheet = cx.state<bool>("showsSheet", false);
        return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 12},
                          {
                              ui::Text::verbatim("No extensions yet."),
                              ui::Button::verbatim("Add Extension", [showsSheet] { showsSheet.set(true); })
                                  .accessibilityIdentifier("addExtension"),
                          })
            .sheet(showsSheet.binding(), ExtensionSheet());
    }
};

class SettingsScene final : public ui::Component<SettingsScene> {
  public:
    ui::View body(ui::Context& cx) const {
        // The selection is an index into sceneTabs; it picks both the pane's content and its
        // title.
        auto selection = cx.state<int>("selection", 0);
        ui::ViewList rows;
        // Each row captures its own i and a copy of the state handle, so a tap selects exactly
        // that row.
        for (int i = 0; i < int(sceneTabs().size()); ++i)
            rows.push_back(
                SidebarRow(sceneTabs()[i], selection.get() == i, [selection, i] { selection.set(i); }));
        const ui::View sidebar =
            ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = layout::rowSpacing}, rows)
                .padding(ui::EdgeInsets{layout::sidebarTop, layout::sidebarInset, 0, layout::sidebarInset})
                .frame({.width = layout::sidebarWidth,
                        .maxHeight = ui::infinity,
                        .alignment = ui::Alignment::top()})
                .background(ui::Color(sidebarColor));
        // Index 0 picks GeneralPane and index 1 AppearancePane; any other index picks
        // ExtensionsPane.
        const ui::View content = selection.get() == 0   ? ui::View(GeneralPane())
                                 : selection.get() == 1 ? ui::View(AppearancePane())
                                                        : ui::View(ExtensionsPane());
        // The pane's stack is padded 36 at the top and 20 elsewhere, and it is stretched to full
        // width with leading alignment, so short content does not centre. The content is tagged
        // with the selection index.
        const ui::View pane =
            ui::ScrollView({.showsIndicators = false},
                           ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 16},
                                      {
                                          ui::View(ui::Text::verbatim(sceneTabs()[selection.get()].title))
                                              .font(ui::Font::title2().weight(ui::Font::Weight::semibold))
                                              .accessibilityIdentifier("paneTitle"),
                                          content.id(selection.get()),
                                      })
                               .padding(ui::EdgeInsets{36, 20, 20, 20})
                               .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()}))
                .accessibilityIdentifier("pane")
                .background(ui::Color(paneColor));
        // Sidebar (200 wide), divider and pane share a fixed 650 by 500 frame, so the pane gets
        // the remaining width. ignoresSafeArea lets the sidebar colour reach the top edge, and
        // sidebarTop keeps its rows below that area.
        return ui::HStack({.spacing = 0}, {sidebar, ui::Divider(), pane}).frame(650, 500).ignoresSafeArea();
    }
};

} // namespace e2e
