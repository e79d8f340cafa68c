#pragma once
// The application's instance name as an X selection: one per display, and per user because the
// user's id is part of its name. The selection is owned by a helper window of a connection of its
// own, so the server forgets the owner as soon as the process ends, however it ends.
//
// A later launch sends the owner's window a request stamped with the time of the launch; the
// owner appends the requesting window's id to a property of its window as its answer, and the
// later launch, which watches that window, knows it was heard (or that the owner went).
#include "platform/appkit/application/InstanceName.h"
#include "platform/dispatch/DescriptorWatch.h"

#include <chrono>
#include <memory>
#include <string>

struct _XDisplay;

namespace backend {

class X11InstanceSelection final : public appkit::InstanceName {
  public:
    /// Claims the selection named after `name` and this user on the display of `DISPLAY`. Null
    /// when that display cannot be opened.
    static std::unique_ptr<X11InstanceSelection>
    claim(const std::string& name, std::chrono::milliseconds answerWait = std::chrono::seconds(5));
    /// Stops watching and lets the selection go.
    ~X11InstanceSelection() override;
    X11InstanceSelection(const X11InstanceSelection&) = delete;
    X11InstanceSelection& operator=(const X11InstanceSelection&) = delete;

    bool isHeld() const override { return held_; }
    Answer askHolderToActivate() override;
    void watch(std::function<void(std::uint32_t userTime)> activate) override;

  private:
    X11InstanceSelection(_XDisplay* display, const std::string& name, std::chrono::milliseconds answerWait);
    void answerQueuedRequests(const std::function<void(std::uint32_t)>& activate);
    void answer(unsigned long requester);
    /// Waits for the holder's answer to `window`'s request, or for the holder's window to go.
    Answer waitForAnswer();

    _XDisplay* display_;
    unsigned long selection_ = 0, request_ = 0, answers_ = 0;
    unsigned long window_ = 0; // ours: the owner of the selection, or the one that asks
    unsigned long holder_ = 0;
    bool held_ = false;
    std::chrono::milliseconds answerWait_;
    std::unique_ptr<dispatch::DescriptorWatch> watch_;
};

} // namespace backend
