#pragma once
// The chain along which unhandled input travels: a view passes what it does not handle to its
// view controller or superview, the content view to its window.
#include "platform/appkit/application/Object.h"
#include "platform/appkit/events/Event.h"
#include "platform/views/input/Input.h"

#include <optional>

namespace appkit {

class Responder : public Object {
  public:
    virtual Responder* nextResponder() const { return nextResponder_; }
    void setNextResponder(Responder* responder) { nextResponder_ = responder; }

    virtual bool acceptsFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return true; }
    virtual bool resignFirstResponder() { return true; }

    // Each default passes the event on to the next responder.
    virtual void mouseDown(const Event& event);
    virtual void mouseUp(const Event& event);
    virtual void mouseDragged(const Event& event);
    virtual void rightMouseDown(const Event& event);
    virtual void rightMouseUp(const Event& event);
    virtual void rightMouseDragged(const Event& event);
    virtual void otherMouseDown(const Event& event);
    virtual void otherMouseUp(const Event& event);
    virtual void otherMouseDragged(const Event& event);
    virtual void mouseMoved(const Event& event);
    virtual void mouseEntered(const Event& event);
    virtual void mouseExited(const Event& event);
    virtual void scrollWheel(const Event& event);
    virtual void keyDown(const Event& event);
    virtual void keyUp(const Event& event);
    virtual void flagsChanged(const Event& event);
    virtual void pressureChange(const Event& event);
    virtual void magnify(const Event& event);

    // Text input, as the platform's text input clients take it. The defaults take none.
    /// Text an input method is composing (empty: the composition ended); true when taken.
    virtual bool setMarkedText(const ui::MarkedText& /*marked*/) { return false; }
    /// The text caret, in the window's coordinates with the origin at its top left, where the
    /// input method places its candidates; nothing when this responder is not editing text.
    virtual std::optional<ui::Rect> textInputCaretRect() const { return std::nullopt; }

    /// Calls the method matching the event's type.
    void dispatchEvent(const Event& event);

  private:
    Responder* nextResponder_ = nullptr;
};

} // namespace appkit
