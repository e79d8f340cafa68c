#pragma once
// The window side of a pop-up menu (platform/views/PopUpMenu.h): a borderless window at the
// pop-up-menu level, placed so that the checked item lies over the control that opened it (kept
// on the screen's visible frame), listing the items in rows with a checkmark column.
//
// While it is open the menu tracks on its own, through a local event monitor: the pointer
// highlights the enabled row under it and a click on that row chooses it; the up and down arrows
// move the highlight over the enabled rows, Return, Enter or Space choose the highlighted row,
// and Escape closes the menu. A press anywhere outside the menu closes it without a choice and
// is swallowed, as are the other keys. The menu also closes when its parent window closes or
// stops being the key window, and when another menu opens.
#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/events/EventMonitors.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/views/presentation/PopUpMenu.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace appkit {

class MenuModel;

class Menu final : public ui::PresentedMenu, public std::enable_shared_from_this<Menu> {
  public:
    static constexpr CGFloat rowHeight = 22;
    /// Space above the first row and below the last.
    static constexpr CGFloat verticalInset = 5;
    /// Space between the menu's edge and a row's highlight.
    static constexpr CGFloat horizontalInset = 5;
    /// Width of the checkmark column before the rows' labels.
    static constexpr CGFloat checkmarkColumn = 20;
    static constexpr CGFloat cornerRadius = 6;

    /// Opens a menu over `presenter`'s window, anchored at the request's control frame (in
    /// `presenter`'s coordinates); null when the presenter has no window.
    static std::shared_ptr<Menu> popUp(HostingView& presenter, ui::MenuRequest request);
    /// The open menu, if any: one menu tracks at a time, so opening another closes it.
    static std::shared_ptr<Menu> current();
    ~Menu() override;

    void dismiss() override;
    bool isOpen() const override { return !closed_; }

    Window& window() const { return *window_; }
    std::optional<std::size_t> highlightedIndex() const;
    /// The frame of row `index` in the menu window's top-left coordinates.
    ui::Rect rowFrame(std::size_t index) const;

    /// Highlights the next enabled row below (`step` 1) or above (-1) the highlighted one,
    /// starting from the top or bottom when nothing is highlighted; stays at the ends.
    void moveHighlight(int step);
    /// Chooses row `index` when it is enabled: closes, then reports the choice.
    void choose(std::size_t index);

  private:
    Menu() = default;
    std::optional<Event> handleEvent(const Event& event);
    void close(std::optional<std::size_t> choice);
    ui::Rect placement(HostingView& presenter, ui::Size size) const;

    ui::MenuRequest request_;
    std::shared_ptr<MenuModel> model_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<HostingView> hostingView_;
    EventMonitor monitor_;
    std::vector<ObserverToken> parentObservers_;
    bool closed_ = false;
};

} // namespace appkit
