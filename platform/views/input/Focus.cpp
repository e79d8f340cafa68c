// Keyboard focus and key presses: focusable views, focus tied to state, onKeyPress.
#include "platform/views/core/Element.h"
#include "platform/views/core/View.h"
#include "platform/views/core/ViewHost.h"
#include "platform/views/input/Input.h"

namespace ui {

namespace {

// Accepts focus as the modifier's focusable value says. It writes the binding back only when the
// binding's value differs, so a focus change that already matches the state sets nothing.
class FocusHandler final : public InputHandler {
  public:
    bool focusable = true;
    std::optional<Binding<bool>> binding;
    bool acceptsFocus() const override { return focusable; }
    // The binding says whether focus is here or on a view inside (a text field the modifier
    // wraps takes the focus itself).
    void focusWithinChanged(bool focused, Element&) override {
        if (binding && binding->get() != focused)
            binding->set(focused);
    }
};

// Walks up from the focused element through its parents. It is true when the element itself or any
// descendant holds focus, and false when nothing is focused.
bool isFocusWithin(const ViewHost& host, const Element& element) {
    for (const Element* e = host.focusedElement(); e; e = e->parent())
        if (e == &element)
            return true;
    return false;
}

// A pre-order, depth-first search over children in order. A child qualifies when its handler
// accepts focus and its environment says enabled; `element` itself is not tested.
Element* firstFocusableInside(const Element& element) {
    for (const auto& child : element.children()) {
        if (child->handler() && child->handler()->acceptsFocus() && child->environment()[env::isEnabled])
            return child.get();
        if (Element* found = firstFocusableInside(*child))
            return found;
    }
    return nullptr;
}

/// Where focus goes when state asks for it: a focusable view inside (a text field), else here.
Element* focusTarget(Element& element) {
    Element* inside = firstFocusableInside(element);
    return inside ? inside : &element;
}

class FocusNode final : public ModifierNode {
  public:
    FocusNode(View content, bool focusable, std::optional<Binding<bool>> binding)
        : ModifierNode(std::move(content)), focusable_(focusable), binding_(std::move(binding)) {}
    // The handler is made once; updateHandler copies the node's current values into it on each
    // update.
    std::shared_ptr<InputHandler> makeHandler() const override { return std::make_shared<FocusHandler>(); }
    void updateHandler(InputHandler& handler) const override {
        auto& focus = static_cast<FocusHandler&>(handler);
        focus.focusable = focusable_;
        focus.binding = binding_;
    }
    // The focus move is queued with enqueueAction so that it runs after the update. A weak pointer
    // skips elements removed meanwhile. The wanted value is captured at build time, and focus
    // moves only when state and actual focus disagree: true moves it to focusTarget, false clears
    // it entirely.
    void build(Element& element) const override {
        ModifierNode::build(element);
        if (!binding_ || !element.host())
            return;
        // The state says where focus is; move it after the update.
        const bool wanted = binding_->get();
        std::weak_ptr<Element> weak = element.weak_from_this();
        element.host()->enqueueAction([weak, wanted] {
            auto e = weak.lock();
            if (!e || !e->isMounted() || !e->host())
                return;
            ViewHost* host = e->host();
            const bool within = isFocusWithin(*host, *e);
            if (wanted && !within)
                host->setFocusedElement(focusTarget(*e));
            if (!wanted && within)
                host->setFocusedElement(nullptr);
        });
    }
    // Clears focus only when this element itself holds it; a focused descendant is not checked
    // here.
    void unmount(Element& element) const override {
        if (ViewHost* host = element.host(); host && host->focusedElement() == &element)
            host->setFocusedElement(nullptr);
    }
    // Any previous FocusNode counts as equivalent, whatever its focusable flag or binding.
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const FocusNode*>(&previous);
    }
    std::string debugName() const override { return "focusable"; }

  private:
    bool focusable_;
    std::optional<Binding<bool>> binding_;
};

class KeyPressHandler final : public InputHandler {
  public:
    std::function<KeyPressResult(const KeyPress&)> action;
    // Modifier-only changes and key-ups never reach the action. The result is true only when the
    // action answers handled.
    bool keyEvent(const KeyEvent& event, Element&) override {
        if (!action || event.kind == KeyEvent::Kind::flagsChanged)
            return false;
        KeyPress press{event.keyCode, event.characters, event.modifiers,
                       event.kind == KeyEvent::Kind::up ? KeyPress::Phase::up
                       : event.isRepeat                 ? KeyPress::Phase::repeat
                                                        : KeyPress::Phase::down};
        if (press.phase == KeyPress::Phase::up)
            return false; // the platform reports downs and repeats
        return action(press) == KeyPressResult::handled;
    }
};

class KeyPressNode final : public ModifierNode {
  public:
    KeyPressNode(View content, std::function<KeyPressResult(const KeyPress&)> action)
        : ModifierNode(std::move(content)), action_(std::move(action)) {}
    std::shared_ptr<InputHandler> makeHandler() const override { return std::make_shared<KeyPressHandler>(); }
    void updateHandler(InputHandler& handler) const override {
        static_cast<KeyPressHandler&>(handler).action = action_;
    }
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const KeyPressNode*>(&previous);
    }
    std::string debugName() const override { return "onKeyPress"; }

  private:
    std::function<KeyPressResult(const KeyPress&)> action_;
};

} // namespace

View ViewModifiers::focusable(bool isFocusable) const {
    // Without a binding, the node only sets whether the view accepts focus.
    return View::make<FocusNode>(asView(), isFocusable, std::nullopt);
}
View ViewModifiers::focused(Binding<bool> isFocused) const {
    // A focus binding always makes the view focusable.
    return View::make<FocusNode>(asView(), true, std::move(isFocused));
}
View ViewModifiers::onKeyPress(std::function<KeyPressResult(const KeyPress&)> action) const {
    return View::make<KeyPressNode>(asView(), std::move(action));
}

} // namespace ui
