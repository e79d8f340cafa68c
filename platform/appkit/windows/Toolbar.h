/*
 * Holds a toolbar's identifier and its display settings: whether it is visible, whether it shows a
 * baseline separator, whether its display mode may be customised, and the mode itself. Each setter
 * only stores its value, and nothing here tells a window or lays it out again.
 */
#pragma once
// A window's toolbar. Ours carries no items; it only makes the title bar taller, as the
// unified style does on the platform.
#include "platform/appkit/application/Object.h"

#include <string>

namespace appkit {

enum class ToolbarDisplayMode : int { defaultMode = 0, iconAndLabel = 1, iconOnly = 2, labelOnly = 3 };

class Toolbar : public Object {
  public:
    // The identifier defaults to empty and is moved into the member.
    explicit Toolbar(std::string identifier = {}) : identifier_(std::move(identifier)) {}

    const std::string& identifier() const { return identifier_; }
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool showsBaselineSeparator() const { return showsBaselineSeparator_; }
    void setShowsBaselineSeparator(bool shows) { showsBaselineSeparator_ = shows; }
    bool allowsDisplayModeCustomization() const { return allowsDisplayModeCustomization_; }
    void setAllowsDisplayModeCustomization(bool allows) { allowsDisplayModeCustomization_ = allows; }
    ToolbarDisplayMode displayMode() const { return displayMode_; }
    void setDisplayMode(ToolbarDisplayMode mode) { displayMode_ = mode; }

  private:
    std::string identifier_;
    // A new toolbar starts visible, with a separator, customisable, and in the default mode.
    bool visible_ = true;
    bool showsBaselineSeparator_ = true;
    bool allowsDisplayModeCustomization_ = true;
    ToolbarDisplayMode displayMode_ = ToolbarDisplayMode::defaultMode;
};

} // namespace appkit
