#pragma once
// AutoPlayer: plays like a careful player, from what is on the screen only: it presses the
// home screen to start, waits at each junction until the front car can reach its lane without
// meeting a vehicle, then taps.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/ref.h"

namespace engine {
class Engine;
class GameObject;
class Transform;
}  // namespace engine

class AutoPlayer {
public:
    /// Where to tap this frame (fractions of the screen from the top-left), if anywhere.
    std::optional<engine::Vec2> decide(engine::Engine& engine, int64_t frame);

    /// Things of note the bot did, one line each ("frame 130: started play", ...).
    std::vector<std::string> takeEvents();

    /// Frames the bot waits after the home screen appears before pressing it.
    static constexpr int kHomeDelayFrames = 80;

private:
    struct Seen {
        engine::Ref<engine::GameObject> object;
        engine::Vec3 position;
    };
    // Whether the car, released now, would drive clear of every vehicle as they move on.
    bool laneClear(const engine::Transform& car, engine::Vec3 camera) const;
    void watchTraffic(engine::Engine& engine);
    std::optional<engine::Vec2> emptySpot(engine::Engine& engine) const;

    std::unordered_map<const engine::GameObject*, Seen> traffic_;
    std::unordered_map<const engine::GameObject*, engine::Vec3> velocity_;
    int64_t homeSince_ = -1;
    int64_t lastTap_ = -1000;
    std::optional<engine::Vec3> lastCamera_;
    float cameraStep_ = 1e9f;
    const void* lastScene_ = nullptr;
    int loads_ = 0;
    std::vector<std::string> events_;
};
