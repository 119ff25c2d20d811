// The ten city tiles "cityNew/1".."cityNew/10": 100 units of road each.

#include "content/city.h"

#include <string>

#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace content {

void registerCityTiles(engine::Engine& engine) {
    for (int n = 1; n <= kCityTileCount; ++n) {
        engine.resources().add("cityNew/" + std::to_string(n), [n](engine::Scene& s) -> engine::GameObject& {
            engine::GameObject& root = s.createObject("cityNew" + std::to_string(n));
            s.createObject("road", &root.transform());
            return root;
        });
    }
}

}  // namespace content
