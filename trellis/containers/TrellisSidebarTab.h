#pragma once
// One row of a kit sidebar: a full-width button showing the tab's icon in a small rounded tile,
// its title and, when the tab asks for it, a small glowing dot in the tint colour. It highlights
// on hover, while pressed and while it is the selected tab, and selects its tab when clicked.
//
//     TrellisSidebarTab<SettingsTab>(tab, selectionAsOptional)
//
// The row keeps one piece of state, whether it is the selected one. It starts false and follows
// the active-tab binding when the row appears and whenever the binding's value changes, each time
// inside an animation of `trellisAnimationFast`, so a row that first appears already selected
// animates its highlight in. Clicking writes the tab into the binding (also when it is already
// the selected one). Reads `trellisMinHeight`, `trellisTintColor`, `trellisAnimation` and
// `trellisAnimationFast`.
//
// Sizes: the icon is fitted into 18 by 18 points inside a square tile of `trellisMinHeight`; the
// label is at least `trellisMinHeight` high and the button pads it by 4 points, so with the
// default of 30 a row is at least 38 points high. The title never truncates or wraps.
#include "platform/views/animation/Animation.h"
#include "platform/views/controls/Button.h"
#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"
#include "platform/views/drawing/Color.h"
#include "platform/views/drawing/Image.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/TrellisTabItem.h"

#include <functional>
#include <optional>
#include <string>

/// The parts of a sidebar row that do not depend on the tab type.
struct TrellisSidebarTabParts {
    /// Corner radius of the row's highlight and outline.
    static constexpr ui::CGFloat cornerRadius = 12;

    /// The icon tile: the image fitted into 18 by 18 points, centred in a square of `minHeight`
    /// on the quinary fill, with corners of 8 and a one-point quaternary outline inside them.
    static ui::View decoratedImage(const ui::Image& image, ui::CGFloat minHeight);
    /// The dot column: a 4-point dot in the current tint, 4 points from the title, glowing in
    /// `glow`, kept at the top of the column; it fades in and out with `animation`.
    static ui::View indicator(ui::RGBA glow, const ui::Animation& animation);
    /// The label: tile, title (with the dot when asked), and a spacer, at least `minHeight` high.
    static ui::View label(ui::View tile, std::string title, bool hasIndicator, ui::CGFloat minHeight,
                          const ui::Animation& animation, ui::RGBA glow);
    /// The one-point quaternary outline of the selected row.
    static ui::View activeOutline();
    /// The button with the row's style and, while selected, its outline.
    static ui::View row(ui::View label, std::function<void()> select, ui::State<bool> isActive);
    /// `tintColor` as drawn inside `cx`'s environment.
    static ui::RGBA resolvedTint(ui::Context& cx, const ui::Color& tintColor);
    /// Sets `isActive` to `value` inside an animation of `animationFast`.
    static void setActive(const ui::State<bool>& isActive, bool value, const ui::Animation& animationFast);
};

/// The icon tile of a sidebar row.
template <TrellisTabItem Tab> class DecoratedImageView final : public ui::Component<DecoratedImageView<Tab>> {
  public:
    explicit DecoratedImageView(Tab tab) : tab_(std::move(tab)) {}

    ui::View body(ui::Context& cx) const {
        return TrellisSidebarTabParts::decoratedImage(tab_.image(), cx.environment(Key_trellisMinHeight));
    }

  private:
    Tab tab_;
};

template <TrellisTabItem Tab> class TrellisSidebarTab final : public ui::Component<TrellisSidebarTab<Tab>> {
  public:
    TrellisSidebarTab(Tab tab, ui::Binding<std::optional<Tab>> activeTab)
        : activeTab_(std::move(activeTab)), tab_(std::move(tab)) {}

    ui::View body(ui::Context& cx) const {
        const ui::CGFloat minHeight = cx.environment(Key_trellisMinHeight);
        const ui::Color tintColor = cx.environment(Key_trellisTintColor);
        const ui::Animation animation = cx.environment(Key_trellisAnimation);
        const ui::Animation animationFast = cx.environment(Key_trellisAnimationFast);
        const ui::State<bool> isActive = cx.state<bool>("isActive", false);

        const ui::View label = TrellisSidebarTabParts::label(
            DecoratedImageView<Tab>(tab_), tab_.title(), tab_.hasIndicator(), minHeight, animation,
            TrellisSidebarTabParts::resolvedTint(cx, tintColor));
        auto select = [activeTab = activeTab_, tab = tab_] { activeTab.set(tab); };
        auto follow = [activeTab = activeTab_, tab = tab_, isActive, animationFast] {
            const std::optional<Tab> current = activeTab.get();
            TrellisSidebarTabParts::setActive(isActive, current.has_value() && *current == tab,
                                              animationFast);
        };
        return TrellisSidebarTabParts::row(label, select, isActive)
            .onAppear(follow)
            .onChange(activeTab_.get(), std::function<void()>(follow));
    }

  private:
    ui::Binding<std::optional<Tab>> activeTab_;
    Tab tab_;
};
