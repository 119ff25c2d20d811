#pragma once
// storeManager: one car slot of the garage. Every time the slot is shown it redraws itself
// from the store (owned, selected or locked); a click on an owned slot puts its car on show.

#include "engine/scene/behaviour.h"

class storeManager : public engine::Behaviour {
public:
    void start() override;
    void onEnable() override;

    /// Slot refresh; scheduled just after the slot is enabled.
    void EnableWait();
    /// Bound to the slot's button.
    void showCar();

    static constexpr engine::Methods<storeManager> kMethods{
        engine::op<&storeManager::EnableWait>("EnableWait"),
    };
    const engine::MethodTable* methods() const override { return &kMethods; }

    /// Puts the refresh after the enabling itself, so after the garage's own refresh.
    static constexpr float kEnableDelay = 0.0001f;
};
