#pragma once
// HapticsDriver: the scene's handle on the device's vibration motor. Game code finds it by type
// and asks for impacts; it forwards them to the engine's haptics service.

#include "engine/engine.h"
#include "engine/scene/component.h"
#include "engine/services/haptics.h"

namespace engine {

class HapticsDriver final : public Component {
public:
    void impactOccurred(Impact strength) const { engine().haptics().impact(strength); }
};

}  // namespace engine
