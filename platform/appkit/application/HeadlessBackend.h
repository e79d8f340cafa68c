#pragma once
// The in-memory backend: windows exist only in the model, presented drawings are kept for
// tests to read, and waiting for input simply sleeps until woken.
#include "platform/appkit/application/Backend.h"

#include <condition_variable>
#include <mutex>

namespace appkit {

class HeadlessPresenter final : public WindowPresenter {
  public:
    void windowDidChange(Window& window, WindowChange change) override;
    void present(Window& window, const ui::DisplayList& displayList) override;
    void beginWindowDrag(Window& window, const Event& mouseDown) override;
    void showResizePointer(ResizeEdges edges) override { resizePointer_ = edges; }

    const ui::DisplayList& lastDisplayList() const { return last_; }
    int presentCount() const { return presents_; }
    int shadowInvalidations() const { return shadows_; }
    int dragCount() const { return drags_; }
    /// The edges of the last resize pointer asked for (none: the arrow).
    ResizeEdges resizePointer() const { return resizePointer_; }

  private:
    ui::DisplayList last_;
    int presents_ = 0, shadows_ = 0, drags_ = 0;
    ResizeEdges resizePointer_;
};

class HeadlessBackend final : public Backend {
  public:
    std::unique_ptr<WindowPresenter> makePresenter(Window& window) override;
    void processEvents(std::chrono::nanoseconds maxWait) override;
    void wakeUp() override;

  private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool woken_ = false;
};

} // namespace appkit
