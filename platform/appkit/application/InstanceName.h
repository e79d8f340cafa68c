#pragma once
// One running instance of the application per user and display. A launch claims a name that only
// one process can hold at a time; when another process holds it, the launch asks that one to
// bring its window forward and ends, as launching a running application activates it.
//
// The name lives where the desktop keeps such names (an X selection on the display, whose owner
// the server forgets when the owning connection closes) or, without one, in a lock on a file in
// the user's runtime folder (which the kernel lets go when the process ends). Either way a name
// left by a process that was killed never stops a new launch.
#include <cstdint>
#include <functional>
#include <memory>

namespace appkit {

class InstanceName {
  public:
    virtual ~InstanceName() = default;

    /// Whether this process holds the name.
    virtual bool isHeld() const = 0;

    enum class Answer {
        answered, // the holder took the request
        gone,     // the holder ended before it answered: the name is free again
        silent,   // the holder still holds the name but did not answer in time
    };
    /// Asks the process that holds the name to bring its window forward.
    virtual Answer askHolderToActivate() = 0;

    /// Runs `activate` for each request of a later launch, on a thread of its own, with the time
    /// of the user's launch on the window system's clock (0 when it has none). The watch ends with
    /// this object.
    virtual void watch(std::function<void(std::uint32_t userTime)> activate) = 0;
};

/// What a launch found.
enum class LaunchClaim {
    first,        // this process holds the name: it runs
    handedOver,   // another process holds it and was asked to come forward: this one ends
    holderSilent, // another process holds it but did not answer
    unavailable,  // no name could be claimed at all: this process runs
};

/// Claims a name through `claim` (which returns null when there is no place for one). When a
/// holder ends before it answers, the name is claimed again. The name held is left in `held`.
LaunchClaim claimOrHandOver(const std::function<std::unique_ptr<InstanceName>()>& claim,
                            std::unique_ptr<InstanceName>& held);

} // namespace appkit
