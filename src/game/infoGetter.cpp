/*
 * Picks the level's parameters from fixed tables and hands them to GameManager. awake() settles
 * which level is played, advancing it after a clear; GameManager::start() then calls
 * managerLevel(), which copies the row here and passes it on through setValue().
 */
#include "game/infoGetter.h"

#include "engine/engine.h"
#include "game/GameManager.h"
#include "progress/saved_progress.h"

namespace {

// Levels 1 to 20.
constexpr LevelRow kFirstLevels[20] = {
    {5.0f, 65, 0.08f, 1, 1, 5},   {5.5f, 72, 0.09f, 2, 1, 5},   {6.0f, 78, 0.1f, 3, 1, 5},
    {6.5f, 85, 0.15f, 3, 2, 5},   {6.5f, 85, 0.15f, 1, 3, 5},   {7.0f, 90, 0.15f, 5, 1, 5},
    {7.5f, 100, 0.15f, 6, 1, 5},  {8.0f, 105, 0.15f, 4, 2, 5},  {8.0f, 105, 0.15f, 4, 3, 5},
    {10.0f, 130, 0.15f, 5, 3, 5}, {10.0f, 130, 0.15f, 8, 2, 5}, {10.0f, 130, 0.15f, 7, 3, 5},
    {10.0f, 130, 0.15f, 6, 3, 5}, {10.0f, 130, 0.15f, 9, 1, 5}, {10.0f, 130, 0.15f, 10, 2, 5},
    {10.0f, 130, 0.15f, 8, 3, 5}, {11.0f, 145, 0.15f, 6, 3, 5}, {11.0f, 145, 0.15f, 3, 4, 5},
    {12.0f, 160, 0.15f, 3, 5, 5}, {12.0f, 160, 0.15f, 3, 5, 5},
};

// Levels 21 to 99, by the last decimal digit (index 0 is last digit 0).
constexpr LevelRow kByLastDigit[10] = {
    {16, 210, 0.16f, 6, 4, 4.5f}, {13, 175, 0.15f, 5, 4, 5},    {13, 175, 0.15f, 8, 3, 4.5f},
    {14, 190, 0.15f, 7, 3, 4.5f}, {14, 190, 0.15f, 6, 2, 4.5f}, {15, 195, 0.15f, 4, 4, 4.5f},
    {15, 195, 0.15f, 6, 2, 4.5f}, {16, 210, 0.15f, 5, 3, 4.5f}, {16, 210, 0.15f, 6, 3, 4.5f},
    {15, 195, 0.15f, 5, 3, 4.5f},
};

// 100 and above, 0 and below.
constexpr LevelRow kFallThrough = {16, 210, 0.16f, 6, 4, 4.5f};

}  // namespace

LevelRow infoGetter::rowFor(int32_t level) {
    // Level 1 sits at index 0, level 20 at index 19.
    if (level >= 1 && level <= 20) return kFirstLevels[level - 1];
    // Level 47 uses index 7, as do 27 and 37, so the rows repeat every ten levels.
    if (level >= 21 && level <= 99) return kByLastDigit[level % 10];
    return kFallThrough;
}

void infoGetter::awake() {
    gameManger = scene().findObjectOfType<GameManager>();
    progress::Progress saved(engine().prefs());
    // When this call reports a first start, the level must not be advanced as well, or the player
    // would skip level 1.
    if (saved.startFirstLevel()) return;
    if (canGoNext) saved.advanceLevel();
}

void infoGetter::managerLevel() {
    LevelRow row = rowFor(progress::Progress(engine().prefs()).level());
    speedOfVehicle = row.speedOfVehicle;
    rotateSpeed = row.rotateSpeed;
    posMoveSpeed = row.posMoveSpeed;
    junctionCount = row.junctionCount;
    carsOfJunction = row.carsOfJunction;
    difBtwCars = row.difBtwCars;
    setValue();
}

void infoGetter::setValue() {
    GameManager* gm = gameManger.get();
    // Found in awake(), so managerLevel() has to run after it; without a GameManager the row stays
    // in this object.
    if (!gm) return;
    gm->speedOfVehicle = speedOfVehicle;
    gm->rotateSpeed = rotateSpeed;
    gm->posMoveSpeed = posMoveSpeed;
    gm->junctionCount = junctionCount;
    gm->carsOfJunction = carsOfJunction;
    gm->difBtwCars = difBtwCars;
}
