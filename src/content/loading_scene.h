#pragma once

namespace engine {
class Scene;
}

namespace content {

/// The loading scene (build index 0): a car turning on a stand under the title, and the bar
/// that loads the game scene once full.
void buildLoadingScene(engine::Scene& s);

}  // namespace content
