#pragma once
// Pop-up menus: a list of items that a control (a menu picker) asks the window layer to show at
// its place, one of them checked. The view does not make windows: it hands a `MenuRequest` to
// the presentation host of its view tree (PresentationHost::presentMenu), which opens the menu
// in a window of its own and reports the choice, or that the menu closed without one.
#include "platform/views/core/Environment.h"
#include "platform/views/core/View.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace ui {

class ViewHost;

struct MenuItem {
    /// What the row shows (a text, a label); drawn with the menu's font and colours.
    View label;
    /// A disabled item is drawn dimmed and cannot be chosen.
    bool isEnabled = true;
};

struct MenuRequest {
    std::vector<MenuItem> items;
    /// The item drawn with a checkmark; the menu opens with it under the control.
    std::optional<std::size_t> checkedIndex;
    /// The control's frame in the presenting tree's window coordinates (top left origin).
    Rect anchor;
    /// The presenting view's environment, which the rows inherit.
    EnvironmentValues environment;
    /// Called once with the index of the item the user chose; the menu has closed already.
    std::function<void(std::size_t index)> onChoose;
    /// Called once when the menu closes, with or without a choice (after `onChoose`).
    std::function<void()> onClose;
};

/// One open menu, as its presenter keeps it.
class PresentedMenu {
  public:
    virtual ~PresentedMenu() = default;
    /// Closes the menu without a choice (the control went away); closing twice does nothing.
    virtual void dismiss() = 0;
    virtual bool isOpen() const = 0;
};

} // namespace ui
