#pragma once
// The platform's translucent material view. On Linux it draws its material as a tint over a
// blur of what its window drew beneath it, in either blending mode; the tints are the light
// appearance's.
#include "platform/appkit/views/PlatformView.h"
#include "platform/views/drawing/Color.h"

namespace appkit {

class VisualEffectView : public PlatformView {
  public:
    /// The platform's materials with their raw values.
    enum class Material : int {
        appearanceBased = 0,
        light = 1,
        dark = 2,
        titlebar = 3,
        selection = 4,
        menu = 5,
        popover = 6,
        sidebar = 7,
        mediumLight = 8,
        ultraDark = 9,
        headerView = 10,
        sheet = 11,
        windowBackground = 12,
        hudWindow = 13,
        fullScreenUI = 15,
        toolTip = 17,
        contentBackground = 18,
        underWindowBackground = 21,
        underPageBackground = 22,
    };
    enum class BlendingMode : int { behindWindow = 0, withinWindow = 1 };
    enum class State : int { followsWindowActiveState = 0, active = 1, inactive = 2 };

    VisualEffectView() = default;
    explicit VisualEffectView(Rect frame) : PlatformView(frame) {}

    Material material() const { return material_; }
    void setMaterial(Material material);
    BlendingMode blendingMode() const { return blendingMode_; }
    void setBlendingMode(BlendingMode mode);
    State state() const { return state_; }
    void setState(State state);
    bool isEmphasized() const { return emphasized_; }
    void setEmphasized(bool emphasized);

    /// Whether the material shows as active (translucent) now.
    bool appearsActive() const;
    /// The fill the material draws with in the light appearance.
    static ui::RGBA tint(Material material, bool active);
    /// How far (points) an active material blurs what lies beneath it.
    static constexpr double backdropBlurRadius = 30;

    void draw(ui::DisplayList& list) const override;

  private:
    Material material_ = Material::appearanceBased;
    BlendingMode blendingMode_ = BlendingMode::behindWindow;
    State state_ = State::followsWindowActiveState;
    bool emphasized_ = false;
};

} // namespace appkit
