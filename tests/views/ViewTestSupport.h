/*
 * Defines the leaves and the tap modifier that the view engine's tests build their trees from.
 * BoxNode and LabelNode are primitives that measure and draw, and each reports itself equivalent
 * to an earlier node of the same type with the same value. onTap wraps content in a TapNode. The
 * engine asks the TapNode for a TapHandler, and updateHandler copies the node's closures into that
 * handler.
 */
#pragma once
// Small leaves and helpers the engine's own tests build views from.
#include "platform/views/core/Component.h"
#include "platform/views/core/Group.h"
#include "platform/views/core/Primitive.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/input/Input.h"
#include "platform/views/layout/Stack.h"

#include <functional>
#include <string>

namespace viewtest {

/// Fills whatever it is offered (10 by 10 when unspecified), like a colour.
class BoxNode final : public ui::Primitive {
  public:
    explicit BoxNode(ui::RGBA color) : color_(color) {}
    ui::Size sizeThatFits(ui::ProposedSize p, const ui::LeafContext&) const override {
        return p.replacingUnspecified();
    }
    // Fills the frame it is given, with its colour as the paint.
    void draw(ui::DrawContext& dc, ui::Rect frame) const override {
        dc.add(ui::dl::FillPath{ui::Path::rect(frame), color_});
    }
    // Equal colours make two boxes equivalent; anything else, including another node type, does
    // not.
    bool isEquivalent(const ui::ViewNode& previous) const override {
        auto* o = dynamic_cast<const BoxNode*>(&previous);
        return o && o->color_ == color_;
    }
    std::string debugName() const override { return "Box"; }

  private:
    ui::RGBA color_;
};
inline ui::View Box(ui::RGBA color = {0, 0, 1, 1}) {
    return ui::View::make<BoxNode>(color);
}

/// Text measured by the installed text engine at 13 points, wrapping at the proposed width.
class LabelNode final : public ui::Primitive {
  public:
    explicit LabelNode(std::string text) : text_(std::move(text)) {}
    ui::Size sizeThatFits(ui::ProposedSize p, const ui::LeafContext&) const override {
        // With no proposed width the text is laid out at infinite width, so it takes one line
        // unless it breaks on its own.
        ui::TextRequest request{.text = text_, .maxWidth = p.width.value_or(ui::infinity)};
        return ui::textEngine()->layout(request)->size;
    }
    // Exposes the string for lookups by text.
    std::optional<std::string> text() const override { return text_; }
    bool isEquivalent(const ui::ViewNode& previous) const override {
        auto* o = dynamic_cast<const LabelNode*>(&previous);
        return o && o->text_ == text_;
    }
    std::string debugName() const override { return "Label(" + text_ + ")"; }

  private:
    std::string text_;
};
inline ui::View Label(std::string text) {
    return ui::View::make<LabelNode>(std::move(text));
}

/// A handler that counts taps (down and up inside) and hovers.
class TapHandler final : public ui::InputHandler {
  public:
    std::function<void()> action;
    std::function<void(bool)> hover;
    // Accepts every press.
    bool pointerDown(const ui::PointerEvent&, ui::Element&) override { return true; }
    // The action runs only if the release lands inside the element's frame, so a press dragged off
    // before release does nothing.
    void pointerUp(const ui::PointerEvent& e, ui::Element& element) override {
        if (element.frame().contains(e.location) && action)
            action();
    }
    // Hover tracking is wanted only when a hover callback is set.
    bool wantsHover() const override { return static_cast<bool>(hover); }
    void hoverChanged(bool inside, ui::Element&) override {
        if (hover)
            hover(inside);
    }
};

class TapNode final : public ui::ModifierNode {
  public:
    TapNode(ui::View content, std::function<void()> action, std::function<void(bool)> hover)
        : ModifierNode(std::move(content)), action_(std::move(action)), hover_(std::move(hover)) {}
    // Always makes a fresh, empty handler; its closures arrive through updateHandler.
    std::shared_ptr<ui::InputHandler> makeHandler() const override { return std::make_shared<TapHandler>(); }
    void updateHandler(ui::InputHandler& h) const override {
        // The static_cast assumes the handler came from makeHandler here.
        auto& tap = static_cast<TapHandler&>(h);
        tap.action = action_;
        tap.hover = hover_;
    }

  private:
    std::function<void()> action_;
    std::function<void(bool)> hover_;
};
inline ui::View onTap(ui::View content, std::function<void()> action, std::function<void(bool)> hover = {}) {
    return ui::View::make<TapNode>(std::move(content), std::move(action), std::move(hover));
}

} // namespace viewtest
