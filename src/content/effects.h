#pragma once

namespace engine {
class Engine;
class GameObject;
class Scene;
class Transform;
}

namespace content {

/// "effects/crash", "effects/subCrash", "twentyText", "emoji", "AlertText", "dollarrBurst".
void registerEffects(engine::Engine& engine);

/// The sparkle of a collected money pickup, on its (hidden) effect object: it plays when shown.
void addPickupSparkle(engine::Scene& s, engine::GameObject& effect);
/// Confetti over a popup, fired whenever it is shown.
void addClearCelebration(engine::Scene& s, engine::Transform& popup);

/// Side of a reaction face when the art does not say.
constexpr float kFaceSize = 120;
/// Dollars in one burst.
constexpr int kBurstDollars = 12;

constexpr const char* kCrashEffect = "effects/crash";
constexpr const char* kSubCrashEffect = "effects/subCrash";

}  // namespace content
