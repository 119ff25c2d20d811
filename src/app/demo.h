#pragma once
// DemoNarrator: the lines a demo run prints besides the bot's own (play started, car
// released): a junction emptied and a crash, once each as they happen. It also picks the
// frame the demo's picture shows: a level being played, never an advert or a popup.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

class DemoNarrator {
public:
    /// Frames a demo runs when no --frames was given: long enough to clear a junction or two.
    static constexpr int64_t kFrames = 1800;

    /// Looks at the scene after a frame; returns the lines for what happened in it.
    std::vector<std::string> afterFrame(engine::Engine& engine, int64_t frame);
    /// Whether the frame just run shows play: the road with a car of the player's on it,
    /// nothing over it but the level's own interface. True once, on the frame to keep.
    bool pictureFrame(engine::Engine& engine);
    /// Frames after the first release the picture waits, so the car is out on the road.
    static constexpr int kAfterRelease = 30;

private:
    std::unordered_set<const engine::GameObject*> emptied_;
    const void* scene_ = nullptr;
    bool wasOver_ = false;
    int sinceRelease_ = -1;
    bool pictured_ = false;
};
