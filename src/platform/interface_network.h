#pragma once
// Network reachability from the machine's interfaces: reachable when any interface other
// than loopback is up and has an address.

#include "engine/services/network.h"

namespace platform {

class InterfaceNetwork final : public engine::Network {
public:
    engine::Reachability reachability() const override;
};

}  // namespace platform
