#pragma once
// vehicleController: one road vehicle. It drives along its lane, recycles itself around the
// camera so the traffic never ends, and on its first contact with a vehicle or a player's car
// brakes, becomes a physical body and drops any money it carried.

#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"

class GameManager;

class vehicleController : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> cam;
    float distanc = 5;
    engine::Ref<GameManager> gameManager;
    bool brakeSpeed = false;
    bool LoopOnc = false;

    void start() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& other) override;

    /// A fresh random vehicle turned by `rot` degrees, at (`pos`, 0, `zPOs`), moved back
    /// along its lane if a player's car is driving there.
    void spawnVehicle(float rot, float pos, float zPOs);

    /// The window around the camera: vehicles further behind or (forward ones) ahead recycle.
    static constexpr float kBehind = 5.0f;
    static constexpr float kAhead = 70.0f;
    static constexpr float kLaneX = 1.5f;

private:
    float keepClearOfCars(const engine::GameObject& fresh, float rot, float pos, float z);
};
