#pragma once
// instantiateEffectCaller: fires a timed chain of effect copies, and starts the chain over
// every `timeLimit` seconds for as long as its object lives.

#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/resources.h"
#include "engine/scene/transform.h"

class instantiateEffectCaller : public engine::Behaviour {
public:
    /// One effect of the chain.
    struct chainEffect {
        bool isPlayed = false;                         ///< fired in the current cycle
        float activateTimer = 0;                       ///< second of the cycle at which it fires
        engine::Template Effect;                       ///< what to copy
        engine::Ref<engine::Transform> effectLocator;  ///< where and how the copy is placed
    };

    bool fired = false;   ///< cleared when a cycle ends
    float timer = 0;      ///< seconds since the current cycle began
    float timeLimit = 0;  ///< length of one cycle
    std::vector<chainEffect> chainEffectList;

    void update() override;
};
