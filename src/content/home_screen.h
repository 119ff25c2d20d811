#pragma once

namespace engine {
class Scene;
}

namespace content {

/// The screens around play: home, settings and the garage shell, with their UiManager.
void buildHomeScreens(engine::Scene& scene);

}  // namespace content
