#pragma once

namespace engine {
class Engine;
}

namespace content {

/// "effects/crash", "effects/subCrash", "twentyText", "emoji", "AlertText", "dollarrBurst".
void registerEffects(engine::Engine& engine);

/// Side of a reaction face when the art does not say.
constexpr float kFaceSize = 120;
/// Dollars in one burst.
constexpr int kBurstDollars = 12;

constexpr const char* kCrashEffect = "effects/crash";
constexpr const char* kSubCrashEffect = "effects/subCrash";

}  // namespace content
