#pragma once

namespace engine {
class Scene;
}

namespace content {

/// Builds the game scene's objects into `scene`.
void buildGameScene(engine::Scene& scene);

}  // namespace content
