#pragma once

namespace engine {
class Engine;
}

namespace content {

constexpr int kCityTileCount = 10;
/// Length of one tile along the road.
constexpr float kCityTileLength = 100.0f;

void registerCityTiles(engine::Engine& engine);

}  // namespace content
