#pragma once
// junctionManager: one side-road junction. It queues the level's cars on its side road, takes
// the camera when it comes near, and turns taps into releases of the front car. The last
// junction emptied starts the level clear.

#include <cstdint>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"

class GameManager;
class UiManager;
class VibrationDemo;

class junctionManager : public engine::Behaviour {
public:
    float zDiffrance = 0;
    engine::Ref<engine::GameObject> cam;
    engine::Ref<engine::GameObject> currntCar;
    engine::Ref<GameManager> gameManager;
    engine::Ref<UiManager> uiManager;
    engine::Ref<VibrationDemo> vibro;
    std::vector<int32_t> intsToAdd;
    bool clearCall = false;

    void start() override;
    void update() override;

    /// The numbers of the cars the player owns, ascending.
    void addAvailableCars();
    /// Builds the queue.
    void SpawnVehicles();
    void clearWait();
    void makeCamTargetNull();

    static constexpr engine::Methods<junctionManager> kMethods{
        engine::op<&junctionManager::SpawnVehicles>("SpawnVehicles"),
        engine::op<&junctionManager::clearWait>("clearWait"),
        engine::op<&junctionManager::makeCamTargetNull>("makeCamTargetNull"),
    };
    const engine::MethodTable* methods() const override { return &kMethods; }

    static constexpr float kSlotSpacing = 6.0f;
    /// The camera is handed to a junction less than this far ahead of it.
    static constexpr float kHandOverDistance = 40.0f;
    /// Taps count only with the camera this close.
    static constexpr float kTapDistance = 25.0f;
    static constexpr int32_t kDollarsPerCar = 10;

private:
    engine::Routine checkFOrEmoji(engine::Ref<engine::GameObject> obj);
    void release(engine::GameObject& car);
};
