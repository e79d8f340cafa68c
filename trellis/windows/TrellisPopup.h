#pragma once
// The platform side of the kit popup: an invisible platform view laid behind the modified view
// (so it covers exactly the anchor), whose coordinator owns the popup's panel. After every
// update it hands the binding's value to the coordinator on the next main-queue turn.
//
// The coordinator opens the panel beside the anchor on the side `alignment` names, `padding`
// points away, shows the content in it (TrellisPopupWrappingView), keeps it placed as its content
// changes size, and closes it when the binding turns false, on a click or scroll outside the panel
// (which still reaches its target), or when the panel resigns key with `closesOnDefocus`. Closing
// removes its event monitor, writes false into the binding and releases the panel, one turn after
// the panel closed.
#include "trellis/foundation/VisualEffectView.h"
#include "trellis/windows/TrellisPopupPanel.h"

#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/views/PlatformViewRepresentable.h"
#include "platform/appkit/windows/Window.h"
#include "platform/foundation/UUID.h"
#include "platform/views/core/Binding.h"
#include "platform/views/drawing/Path.h"

#include <functional>
#include <memory>

/// What the coordinator needs of the popup: its inputs and the environment values it reads.
struct TrellisPopupParent {
    ui::RectangleCornerRadii cornerRadii = ui::RectangleCornerRadii::all(12);
    ui::CGFloat padding = 12;
    bool sheetClosesOnDefocus = false;
    ui::Binding<bool> isPresented;
    ui::Alignment alignment;
    VisualEffectView::Material material = VisualEffectView::Material::popover;
    std::function<ui::View()> content;
};

class TrellisPopupCoordinator final : public appkit::WindowDelegate,
                                      public std::enable_shared_from_this<TrellisPopupCoordinator> {
  public:
    /// Left, right and other mouse down, and scroll wheel.
    static constexpr appkit::EventTypeMask monitoredEvents{37748746};

    TrellisPopupCoordinator(TrellisPopupParent parent, std::function<ui::View()> content)
        : parent_(std::move(parent)), content_(std::move(content)) {}
    ~TrellisPopupCoordinator() override;

    TrellisPopupParent& parent() { return parent_; }
    std::function<ui::View()>& content() { return content_; }
    const std::shared_ptr<TrellisPopupPanel>& panel() const { return panel_; }
    std::shared_ptr<appkit::PlatformView> parentView() const { return parentView_.lock(); }
    const foundation::UUID& id() const { return id_; }

    /// Opens the panel (or only refreshes the anchor when it is open) or closes it.
    void updatePresentation(bool presented, const std::shared_ptr<appkit::PlatformView>& view);
    void makePanel();
    /// Moves the panel, whose content is `size`, beside the anchor.
    void placePanel(appkit::Size size);
    /// The panel's origin for content of `size` beside `anchor` (screen coordinates).
    static appkit::Point panelOrigin(appkit::Rect anchor, appkit::Size size, ui::Alignment alignment,
                                     ui::CGFloat padding);

    void windowWillClose(appkit::Window& window) override;

  private:
    void installMonitor();

    TrellisPopupParent parent_;
    std::function<ui::View()> content_;
    std::shared_ptr<TrellisPopupPanel> panel_;
    std::weak_ptr<appkit::PlatformView> parentView_;
    foundation::UUID id_;
    appkit::ObserverToken frameObserver_;
};

class TrellisPopup final
    : public appkit::PlatformViewRepresentable<TrellisPopup, appkit::PlatformView, TrellisPopupCoordinator> {
  public:
    TrellisPopup(ui::Binding<bool> isPresented, ui::Alignment alignment, VisualEffectView::Material material,
                 std::function<ui::View()> content)
        : isPresented_(std::move(isPresented)), alignment_(alignment), material_(material),
          content_(std::move(content)) {}

    std::shared_ptr<TrellisPopupCoordinator> makeCoordinator() const;
    std::shared_ptr<appkit::PlatformView> makePlatformView(Context& context) const;
    void updatePlatformView(appkit::PlatformView& view, Context& context) const;
    /// The panel closes with the view that anchors it.
    static void dismantlePlatformView(appkit::PlatformView& view, TrellisPopupCoordinator& coordinator);

  private:
    TrellisPopupParent parentFrom(const ui::EnvironmentValues& environment) const;

    ui::Binding<bool> isPresented_;
    ui::Alignment alignment_;
    VisualEffectView::Material material_;
    std::function<ui::View()> content_;
};
