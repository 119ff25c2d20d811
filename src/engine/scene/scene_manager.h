#pragma once
// SceneManager: scenes registered by build index as builder functions; a load replaces the
// objects of the active scene at the end of the frame.

#include <functional>
#include <map>
#include <string>

namespace engine {

class Scene;

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(Scene& scene) : scene_(scene) {}

    void add(int buildIndex, std::string name, Builder builder);
    bool has(int buildIndex) const { return scenes_.count(buildIndex) != 0; }
    /// Asks for a load at the end of this frame; a later request in the same frame wins.
    void loadScene(int buildIndex);
    /// Loads at once (for start-up and tests, outside a frame).
    void loadSceneNow(int buildIndex);
    /// Performs a requested load; called by the engine at the end of a frame.
    void processPendingLoad();

    int activeBuildIndex() const;
    const std::string& activeName() const;
    /// How many times the scene of `buildIndex` has been loaded in this run.
    int loadCount(int buildIndex) const;

private:
    struct Entry {
        std::string name;
        Builder builder;
        int loads = 0;
    };
    Scene& scene_;
    std::map<int, Entry> scenes_;
    int pending_ = -1;
};

}  // namespace engine
