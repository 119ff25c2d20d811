#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

/// The daily gift, built into the game scene after the home screens:
/// - into `rewardCanvas`, the popup: the balance, the money gift "moneyReward" (the amount,
///   the triple button with its advert mark, the collect button) and the car gift
///   "carReward" (the six gift cars under "carReward/carParent", named "car19" to "car24",
///   the claim and refuse buttons);
/// - the root object "DailyReward", wired to the popup, to the ready label and count-down on
///   the home screen's gift button, and bound to that button.
void buildDailyReward(engine::Scene& scene, engine::GameObject& rewardCanvas);

}  // namespace content
