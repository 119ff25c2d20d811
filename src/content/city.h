#pragma once

namespace engine {
class Engine;
}

namespace content {

constexpr int kCityTileCount = 10;
/// Length of one tile along the road.
constexpr float kCityTileLength = 100.0f;
/// The camera rides this high and stops this far short of a junction.
constexpr float kCameraHeight = 18.0f;
constexpr float kCameraStandOff = 12.0f;

void registerCityTiles(engine::Engine& engine);
/// How many side roads tile `n` (1..10) has.
int junctionCountOf(int tile);

}  // namespace content
