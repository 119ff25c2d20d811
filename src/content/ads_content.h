#pragma once

namespace engine {
class Scene;
}

namespace content {

/// The advert objects of the game scene: the facade with its adapter (the first copy stays
/// for the whole run) and the date switch.
void buildAds(engine::Scene& scene);

}  // namespace content
