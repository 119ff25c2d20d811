#pragma once

namespace engine {
class Engine;
}

namespace content {

/// "effects/crash", "effects/subCrash" and the "twentyText" label.
void registerEffects(engine::Engine& engine);

constexpr const char* kCrashEffect = "effects/crash";
constexpr const char* kSubCrashEffect = "effects/subCrash";

}  // namespace content
