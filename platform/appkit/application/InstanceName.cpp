#include "platform/appkit/application/InstanceName.h"

namespace appkit {

LaunchClaim claimOrHandOver(const std::function<std::unique_ptr<InstanceName>()>& claim,
                            std::unique_ptr<InstanceName>& held) {
    // A holder that ends while it is asked frees the name; a few rounds cover holders that end
    // one after another, as when several launches race with a quitting instance.
    constexpr int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
        auto name = claim();
        if (!name)
            return LaunchClaim::unavailable;
        if (name->isHeld()) {
            held = std::move(name);
            return LaunchClaim::first;
        }
        switch (name->askHolderToActivate()) {
        case InstanceName::Answer::answered:
            return LaunchClaim::handedOver;
        case InstanceName::Answer::silent:
            return LaunchClaim::holderSilent;
        case InstanceName::Answer::gone:
            break;
        }
    }
    return LaunchClaim::holderSilent;
}

} // namespace appkit
