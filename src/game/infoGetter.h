#pragma once
// infoGetter: the level table. Advances the saved level after a cleared level and hands the
// level's six parameters to the level controller.

#include <cstdint>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

class GameManager;

/// One row of the level table.
struct LevelRow {
    float speedOfVehicle;
    float rotateSpeed;
    float posMoveSpeed;
    int32_t junctionCount;
    int32_t carsOfJunction;
    float difBtwCars;
    friend bool operator==(const LevelRow&, const LevelRow&) = default;
};

class infoGetter : public engine::Behaviour {
public:
    float speedOfVehicle = 0;
    float rotateSpeed = 0;
    float posMoveSpeed = 0;
    int32_t junctionCount = 0;
    int32_t carsOfJunction = 0;
    float difBtwCars = 0;
    engine::Ref<GameManager> gameManger;
    /// The last level that ended was cleared. Outlives scene loads, not the process.
    static inline bool canGoNext = false;

    /// Level advance: runs when the scene's objects are created.
    void awake() override;
    /// Selects the row for the saved level, stores it and calls setValue.
    void managerLevel();
    /// Copies the six parameters into the level controller.
    void setValue();

    /// The row used for `level`: 1..20 their own, 21..99 by the last digit, else fall-through.
    static LevelRow rowFor(int32_t level);
};
