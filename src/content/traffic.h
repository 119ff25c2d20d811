#pragma once

#include <vector>

#include "engine/scene/resources.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content {

/// The road vehicle templates "vehicles/<kind>" and the player's cars "cars/1".."cars/36".
void registerTraffic(engine::Engine& engine);
/// The vehicle templates a level draws from.
std::vector<engine::Template> vehicleTemplates();
/// The scene's first vehicles, in both lanes, under "vehicleParent".
void buildFirstVehicles(engine::Scene& scene);

constexpr int kPlayerCarCount = 36;

}  // namespace content
