#pragma once
// The application's instance name where the display offers none (no X server to hold a selection
// on): a lock on a file in the user's runtime folder, named after the display, and a socket beside
// it on which the holder takes requests. The kernel lets the lock go when the holder ends, however
// it ends, so a lock file or socket a killed process left behind is claimed anew.
#include "platform/appkit/application/InstanceName.h"
#include "platform/dispatch/DescriptorWatch.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace appkit {

class InstanceSocket final : public InstanceName {
  public:
    /// Claims `name` for the display `display` in `folder` (created, private to the user, when
    /// missing). Null when the folder or the lock cannot be made.
    static std::unique_ptr<InstanceSocket>
    claim(const std::string& folder, const std::string& name, const std::string& display,
          std::chrono::milliseconds answerWait = std::chrono::seconds(5));
    /// The user's runtime folder: `$XDG_RUNTIME_DIR/tarnu`, or a folder of the user's own in the
    /// temporary folder without one.
    static std::string defaultFolder();
    ~InstanceSocket() override;
    InstanceSocket(const InstanceSocket&) = delete;
    InstanceSocket& operator=(const InstanceSocket&) = delete;

    bool isHeld() const override { return listener_ >= 0; }
    Answer askHolderToActivate() override;
    void watch(std::function<void(std::uint32_t userTime)> activate) override;

  private:
    InstanceSocket(int lock, std::string socketPath, std::chrono::milliseconds answerWait);
    bool listen();
    /// One exchange with the holder: whether it answered.
    bool exchangeWithHolder(std::chrono::steady_clock::time_point deadline);
    bool lockIsFree();
    void answerWaitingRequests(const std::function<void(std::uint32_t)>& activate);

    int lock_;
    std::string socketPath_;
    std::chrono::milliseconds answerWait_;
    int listener_ = -1;
    std::unique_ptr<dispatch::DescriptorWatch> watch_;
};

} // namespace appkit
