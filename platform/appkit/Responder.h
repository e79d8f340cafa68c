#pragma once
// The chain along which unhandled input travels: a view passes what it does not handle to its
// view controller or superview, the content view to its window.
#include "platform/appkit/Event.h"
#include "platform/appkit/Object.h"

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

    /// Calls the method matching the event's type.
    void dispatchEvent(const Event& event);

  private:
    Responder* nextResponder_ = nullptr;
};

} // namespace appkit
