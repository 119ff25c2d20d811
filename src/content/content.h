#pragma once
// The game's content: both scenes and every template by resource path.

namespace engine {
class Engine;
}

namespace content {

constexpr int kLoadingScene = 0;
constexpr int kGameScene = 1;

/// Registers the scenes and templates with the engine.
void registerAll(engine::Engine& engine);

}  // namespace content
