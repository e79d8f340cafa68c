#pragma once
// Owns a window and closes it on request; the modal presentation keeps its window this way.
#include "platform/appkit/events/Responder.h"

#include <memory>

namespace appkit {

class Window;
class ViewController;

class WindowController : public Responder {
  public:
    explicit WindowController(std::shared_ptr<Window> window = nullptr);
    ~WindowController() override;

    std::shared_ptr<Window> window() const { return window_; }
    void setWindow(std::shared_ptr<Window> window);
    std::shared_ptr<ViewController> contentViewController() const;
    void setContentViewController(std::shared_ptr<ViewController> controller);

    /// Orders the window front and makes it key.
    void showWindow();
    /// Closes the window (it stays owned by the controller).
    void close();

  private:
    std::shared_ptr<Window> window_;
};

} // namespace appkit
