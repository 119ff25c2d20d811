#pragma once
// cars: one of the player's cars. Queued, it closes up to its slot when the car ahead leaves;
// released, it drives into the near lane and leaves once well past the camera. Touching an
// untouched road vehicle is the crash; driving through a money pickup pays 20 dollars.

#include <cstdint>

#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"

class GameManager;
class SoundManager;
class VibrationDemo;

class cars : public engine::Behaviour {
public:
    bool isTap = false;
    engine::Ref<engine::GameObject> cam;
    engine::Ref<GameManager> gameManager;
    bool isBack = false;
    float zPos = 0;
    engine::Ref<engine::GameObject> mainScoreDiaplayTxt;
    engine::Ref<VibrationDemo> vibro;
    engine::Ref<SoundManager> sManager;
    bool goRoad = false;
    float destPos = 6;
    bool canMove = false;
    int32_t gotScore = 20;

    void start() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& other) override;
    void onTriggerEnter(engine::Collider& other) override;

    /// The slot moves one place toward the road; the car starts closing up.
    void moveForward();
    void hornAfter();
    void destroyTo(engine::GameObject& obj);
    /// One count step of a pickup's dollars into the balance.
    void countDown();
    void onDestroy() override;

    static constexpr engine::Methods<cars> kMethods{
        engine::op<&cars::hornAfter>("hornAfter"),
        engine::op<&cars::countDown>("countDown"),
    };
    const engine::MethodTable* methods() const override { return &kMethods; }

    static constexpr float kSlotSpacing = 6.0f;
    // A queued car's x read back through its rotated junction carries float noise.
    static constexpr float kInSlot = 1e-4f;
    static constexpr float kCrashPush = 250.0f;
    static constexpr int32_t kPickupDollars = 20;
    static constexpr float kCountStep = 0.05f;
    static constexpr float kEffectLife = 2.5f;

private:
    void showBalance(int32_t money);
    /// The balance saved at the last pickup, its 20 dollars in it; the count's label climbs to it.
    int32_t paidBalance_ = 0;
};
