#pragma once
// An alert that stands for work under way: its title over an indeterminate spinner and a
// "Cancel" button (Escape presses it too), attached, like the platform's other alerts, to the
// window the user is working in (SystemAlert::presenter). It stays until the work ends (`close`)
// or the user cancels; only cancelling runs the cancel action. Main thread only.
#include <functional>
#include <memory>
#include <string>

namespace ui {
class PresentedSheet;
}

namespace appkit {

class ProgressAlert : public std::enable_shared_from_this<ProgressAlert> {
  public:
    /// Shows the alert; none when no window can show it (the work may go on without it).
    static std::shared_ptr<ProgressAlert> show(const std::string& title, std::function<void()> onCancel);
    ~ProgressAlert();
    ProgressAlert(const ProgressAlert&) = delete;
    ProgressAlert& operator=(const ProgressAlert&) = delete;

    /// The work ended: the alert goes without running the cancel action. Closing twice does nothing.
    void close();
    /// Brings the window the alert is attached to to the front, the alert itself key.
    void bringToFront();
    bool isShown() const { return sheet_ != nullptr; }

  private:
    ProgressAlert() = default;
    void cancel();

    std::shared_ptr<ui::PresentedSheet> sheet_;
    std::function<void()> onCancel_;
};

} // namespace appkit
