#pragma once
// The game's content: both scenes and every template by resource path.

namespace engine {
class Engine;
}

namespace content {

constexpr int kLoadingScene = 0;
constexpr int kGameScene = 1;
/// Whether a scene has this build index.
constexpr bool isScene(int buildIndex) {
    return buildIndex == kLoadingScene || buildIndex == kGameScene;
}

/// Registers the scenes, the templates and the sprite art with the engine.
void registerAll(engine::Engine& engine);

}  // namespace content
