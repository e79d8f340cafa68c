/*
 * Builds the settings pane. body reads the layout, the title-bar height and a per-view
 * clicked-outside flag. It places a header bar of title-bar height above a divider and the
 * content, and the content is laid out through layoutView according to the layout's case. A nearly
 * transparent background behind the content flips the flag, and the flag's current value reaches
 * the content through the environment. The static makers differ only in the header builder they
 * pass. TabHeaderButtonStyle brightens the labels of header buttons while the pointer is over
 * them.
 */
#include "trellis/containers/TrellisPane.h"

#include "platform/foundation/ProcessInfo.h"
#include "platform/views/animation/Animation.h"
#include "platform/views/controls/Form.h"
#include "platform/views/core/Group.h"
#include "platform/views/input/Gestures.h"
#include "platform/views/layout/LazyStack.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/containers/AutoScrollView.h"
#include "trellis/containers/TrellisFormStyle.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"

#include <limits>
#include <string>

namespace {

// Built once and shared, so every body call hands the same style value to the header bar.
const ui::AnyButtonStyle& tabHeaderButtonStyle() {
    static const ui::AnyButtonStyle style{TabHeaderButtonStyle{}};
    return style;
}

const ui::AnyFormStyle& trellisFormStyle() {
    static const ui::AnyFormStyle style{TrellisFormStyle{}};
    return style;
}

/// The page as a form in the kit's form style; nothing before macOS 15, which the form style's
/// section enumeration needs.
ui::View formLayout(const TrellisViewBuilder& content) {
    // Checked on every build. On earlier systems the page is replaced by the empty view, not by
    // another layout.
    if (!foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(15))
        return ui::EmptyView();
    return ui::AnyView(
        ui::Form(callViewBuilderClosure(content)).modifier(ui::formStyle(trellisFormStyle())).clipped(false));
}

/// The page's children in a lazy column `spacing` apart, 12 points in from every edge, scrolling
/// vertically when it does not fit. The scroll position belongs to the page: a page of another
/// view type (another tab's screen) gets a scroll container of its own, at the top.
ui::View stackedLayout(const TrellisViewBuilder& content, ui::CGFloat spacing) {
    const ui::View page = callViewBuilderClosure(content);
    // The built page's view type name becomes the scroll container's identity. Rebuilding the same
    // page keeps its scroll offset, while a page of another type gets a new container that starts
    // at the top.
    const std::string pageType = page.viewType().name();
    return ui::View(AutoScrollView(ui::ScrollAxes::verticalOnly(), false,
                                   [page, spacing] {
                                       return ui::LazyVStack({.alignment = ui::HorizontalAlignment::leading,
                                                              .spacing = spacing},
                                                             page)
                                           .padding(12);
                                   }))
        .clipped(false)
        .id(pageType);
}

ui::View layoutView(const TrellisPaneLayout& layout, const TrellisViewBuilder& content) {
    switch (layout.kind()) {
    case TrellisPaneLayout::Case::none:
        return callViewBuilderClosure(content);
    case TrellisPaneLayout::Case::form:
        return formLayout(content);
    case TrellisPaneLayout::Case::stacked:
        // The spacing is dereferenced only in the stacked case, where the layout carries it.
        return stackedLayout(content, *layout.stackedSpacing());
    }
    // Reached only if kind() returns a value outside the three handled cases.
    return ui::EmptyView();
}

} // namespace

TrellisPane TrellisPane::withTitle(std::string_view title, TrellisViewBuilder content) {
    return TrellisPane(std::move(content),
                       [title = std::string(title)] { return ui::View(ui::Text::verbatim(title)); });
}

TrellisPane TrellisPane::withTitleKey(ui::LocalizedStringKey title, TrellisViewBuilder content) {
    return TrellisPane(std::move(content),
                       [title = std::move(title)] { return ui::View(localizedKeyText(title)); });
}

TrellisPane TrellisPane::withContentOnly(TrellisViewBuilder content) {
    return TrellisPane(std::move(content), [] { return ui::EmptyView(); });
}

ui::View TrellisPane::body(ui::Context& cx) const {
    const TrellisPaneLayout layout = cx.environment(Key_trellisPaneLayout);
    const ui::CGFloat titleBarHeight = cx.environment(Key_trellisTitleBarHeight);
    // Per-view state found by name. Readers react to each change of the value, so true and false
    // carry no meaning of their own.
    const auto clickedOutside = cx.state<bool>("trellisClickedOutside", false);

    // The stack keeps the bar, at its full height, when the header shows nothing.
    const ui::View headerBar =
        ui::ZStack({.alignment = ui::Alignment::leading()}, {callViewBuilderClosure(header_)})
            .buttonStyle(tabHeaderButtonStyle())
            .padding(ui::EdgeSet::horizontal(), 10)
            .padding(ui::EdgeSet::trailing(), 5)
            .frame(std::nullopt, titleBarHeight, ui::Alignment::leading());
    // Invisible but hit-testable: it takes the taps that no view of the page takes.
    const ui::View clickedOutsideCatcher = ui::View(ui::Color::white().opacity(0.0001))
                                               .onTapGesture([clickedOutside] { clickedOutside.toggle(); })
                                               .ignoresSafeArea(ui::SafeAreaRegions::all, ui::EdgeSet::all());
    // The catcher is a background, so it lies under the page and gets only the taps that fall
    // through the page's own views.
    const ui::View contentArea = layoutView(layout, content_)
                                     .environment(Key_trellisClickedOutside, clickedOutside.get())
                                     .background(clickedOutsideCatcher, ui::Alignment::center());

    // Zero spacing keeps the divider flush against both the header bar and the content.
    return ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 0},
                      {headerBar, ui::Divider(), contentArea})
        .modifier(trellisListFixedHeightUntil(std::numeric_limits<ui::CGFloat>::infinity()))
        .modifier(trellisBackground());
}

ui::View TabHeaderButtonStyle::makeBody(ui::Context& cx,
                                        const ui::ButtonStyleConfiguration& configuration) const {
    const ui::Animation animationFast = cx.environment(Key_trellisAnimationFast);
    // Per-button hover state that starts false, so a label draws in the secondary style until the
    // pointer first enters.
    const auto isHovering = cx.state<bool>("isHovering", false);
    return configuration.label
        .foregroundStyle(isHovering.get() ? ui::AnyShapeStyle::primary() : ui::AnyShapeStyle::secondary())
        .onHover([animationFast, isHovering](bool hovering) {
            // The state change runs inside withAnimation, so the switch of foreground style
            // animates with trellisAnimationFast.
            ui::withAnimation(animationFast, [&] { isHovering.set(hovering); });
        });
}
