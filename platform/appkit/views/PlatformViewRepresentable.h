#pragma once
// Platform views and view controllers hosted inside the declarative tree. A representable is
// a small value class that makes its platform object once per identity, updates it on every
// update of the view that shows it, and dismantles it when the view goes away:
//
//     class EffectBackground final
//         : public appkit::PlatformViewRepresentable<EffectBackground, appkit::VisualEffectView> {
//     public:
//         std::shared_ptr<appkit::VisualEffectView> makePlatformView(Context&) const {
//             return std::make_shared<appkit::VisualEffectView>();
//         }
//         void updatePlatformView(appkit::VisualEffectView& view, Context&) const {
//             view.setMaterial(material_);
//         }
//     private:
//         appkit::VisualEffectView::Material material_ = appkit::VisualEffectView::Material::menu;
//     };
//     ui::View v = EffectBackground().padding(8);
//
// Optional members: `std::shared_ptr<Coordinator> makeCoordinator() const` (a coordinator is
// made once per identity, before the platform object, and handed to every call in the
// context), `static void dismantlePlatformView(View&, Coordinator&)`, and
// `std::optional<ui::Size> sizeThatFits(ui::ProposedSize, View&, Context&) const`. Without
// the latter, the view takes the proposal, its fitting size where the proposal is
// unspecified or infinite.
//
// The platform view joins the hosting view's tree in the order of the view tree, inside the
// platform views of the backed views around it (a scroll view's document view, a list row's
// cell), and a hosted view controller becomes a child of the hosting view's root controller.
#include "platform/appkit/views/PlatformView.h"
#include "platform/appkit/views/ViewController.h"
#include "platform/views/core/Element.h"
#include "platform/views/core/View.h"

#include <memory>
#include <optional>
#include <typeindex>

namespace appkit {

/// The coordinator of a representable that declares none.
struct NoCoordinator {};

template <class Coordinator> struct RepresentableContext {
    Coordinator& coordinator;
    const ui::EnvironmentValues& environment;
};

/// What an element that shows a representable keeps (one per identity).
struct RepresentableSlot {
    std::shared_ptr<PlatformView> view;
    std::shared_ptr<ViewController> controller;
    std::shared_ptr<void> coordinator;
};

/// The non-template half of the bridge, shared by every representable.
struct RepresentableSupport {
    /// Puts a new platform object under the hosting view of `element` (the view joins the
    /// hosting view's tree in tree order after the update; a controller becomes a child of
    /// the hosting view's root controller at once).
    static void attach(ui::Element& element, RepresentableSlot& slot);
    static void detach(RepresentableSlot& slot);
    static ui::Size defaultSize(const PlatformView& view, ui::ProposedSize proposal);
    static void place(RepresentableSlot& slot, ui::Rect bounds);
    static void draw(const RepresentableSlot& slot, const ui::Element& element, ui::DrawContext& dc);
    static bool hitTest(const RepresentableSlot& slot, const ui::Element& element, ui::Point point);
};

namespace detail {

template <class R, class View, class Coordinator> class RepresentableNode final : public ui::ViewNode {
  public:
    explicit RepresentableNode(R value) : value_(std::move(value)) {}

    std::type_index viewType() const override { return typeid(R); }
    std::string debugName() const override { return "PlatformViewRepresentable"; }

    void build(ui::Element& element) const override {
        RepresentableSlot& slot = element.data<RepresentableSlot>();
        if (!slot.coordinator)
            slot.coordinator = makeCoordinator();
        auto& coordinator = *std::static_pointer_cast<Coordinator>(slot.coordinator);
        RepresentableContext<Coordinator> context{coordinator, element.environment()};
        if (!slot.view) {
            makeObject(slot, context);
            if (!slot.view)
                return;
            RepresentableSupport::attach(element, slot);
        }
        update(slot, context);
    }

    void unmount(ui::Element& element) const override {
        RepresentableSlot* slot = element.findData<RepresentableSlot>();
        if (!slot || !slot->view)
            return;
        auto coordinator = std::static_pointer_cast<Coordinator>(slot->coordinator);
        dismantle(*slot, *coordinator);
        RepresentableSupport::detach(*slot);
    }

    ui::Size sizeThatFits(ui::Element& element, ui::ProposedSize proposal) const override {
        RepresentableSlot* slot = element.findData<RepresentableSlot>();
        if (!slot || !slot->view)
            return proposal.replacingUnspecified({0, 0});
        if constexpr (requires(const R& r, View& v, RepresentableContext<Coordinator>& c) {
                          { r.sizeThatFits(proposal, v, c) } -> std::convertible_to<std::optional<ui::Size>>;
                      }) {
            auto& coordinator = *std::static_pointer_cast<Coordinator>(slot->coordinator);
            RepresentableContext<Coordinator> context{coordinator, element.environment()};
            if (std::optional<ui::Size> size = value_.sizeThatFits(proposal, typedView(*slot), context))
                return *size;
        }
        return RepresentableSupport::defaultSize(*slot->view, proposal);
    }

    void place(ui::Element& element, ui::Rect bounds) const override {
        if (RepresentableSlot* slot = element.findData<RepresentableSlot>())
            RepresentableSupport::place(*slot, bounds);
    }

    void draw(const ui::Element& element, ui::DrawContext& dc) const override {
        if (RepresentableSlot* slot = element.findData<RepresentableSlot>())
            RepresentableSupport::draw(*slot, element, dc);
    }

    bool hitTestSelf(const ui::Element& element, ui::Point point) const override {
        RepresentableSlot* slot = element.findData<RepresentableSlot>();
        return slot && RepresentableSupport::hitTest(*slot, element, point);
    }

  private:
    static constexpr bool isController = std::derived_from<View, ViewController>;

    std::shared_ptr<Coordinator> makeCoordinator() const {
        if constexpr (requires(const R& r) {
                          { r.makeCoordinator() } -> std::convertible_to<std::shared_ptr<Coordinator>>;
                      })
            return value_.makeCoordinator();
        else
            return std::make_shared<Coordinator>();
    }

    void makeObject(RepresentableSlot& slot, RepresentableContext<Coordinator>& context) const {
        if constexpr (isController) {
            std::shared_ptr<View> controller = value_.makePlatformViewController(context);
            if (!controller)
                return;
            slot.controller = controller;
            slot.view = controller->view();
        } else {
            slot.view = value_.makePlatformView(context);
        }
    }

    View& typedView(RepresentableSlot& slot) const {
        if constexpr (isController)
            return static_cast<View&>(*slot.controller);
        else
            return static_cast<View&>(*slot.view);
    }

    void update(RepresentableSlot& slot, RepresentableContext<Coordinator>& context) const {
        if constexpr (isController)
            value_.updatePlatformViewController(typedView(slot), context);
        else
            value_.updatePlatformView(typedView(slot), context);
    }

    void dismantle(RepresentableSlot& slot, Coordinator& coordinator) const {
        if constexpr (isController) {
            if constexpr (requires(View & v, Coordinator & c) { R::dismantlePlatformViewController(v, c); })
                R::dismantlePlatformViewController(typedView(slot), coordinator);
        } else {
            if constexpr (requires(View & v, Coordinator & c) { R::dismantlePlatformView(v, c); })
                R::dismantlePlatformView(typedView(slot), coordinator);
        }
    }

    R value_;
};

} // namespace detail

/// Base of a representable that hosts a platform view of class `View` (see the file comment).
template <class Derived, class View = PlatformView, class Coordinator = NoCoordinator>
class PlatformViewRepresentable : public ui::ViewModifiers {
  public:
    using Context = RepresentableContext<Coordinator>;
    using CoordinatorType = Coordinator;

  protected:
    PlatformViewRepresentable() : ui::ViewModifiers(&make) {}

  private:
    static ui::View make(const ui::ViewModifiers& self) {
        return ui::View::make<detail::RepresentableNode<Derived, View, Coordinator>>(
            static_cast<const Derived&>(self));
    }
};

/// Base of a representable that hosts a view controller of class `Controller`: it implements
/// `makePlatformViewController(Context&)`, `updatePlatformViewController(Controller&, Context&)`
/// and optionally `static dismantlePlatformViewController(Controller&, Coordinator&)`.
template <class Derived, class Controller = ViewController, class Coordinator = NoCoordinator>
class PlatformViewControllerRepresentable : public ui::ViewModifiers {
  public:
    using Context = RepresentableContext<Coordinator>;
    using CoordinatorType = Coordinator;

  protected:
    PlatformViewControllerRepresentable() : ui::ViewModifiers(&make) {}

  private:
    static ui::View make(const ui::ViewModifiers& self) {
        return ui::View::make<detail::RepresentableNode<Derived, Controller, Coordinator>>(
            static_cast<const Derived&>(self));
    }
};

/// The platform object behind a representable's element (for tests and introspection).
inline std::shared_ptr<PlatformView> representedView(const ui::Element& element) {
    RepresentableSlot* slot = element.findData<RepresentableSlot>();
    return slot ? slot->view : nullptr;
}

} // namespace appkit
