#pragma once
// Engine: one running game. Owns the scene, the clocks, the scheduled calls and routines,
// the template registry and the outside-world services, and runs frames.
//
//   engine::Engine e(services);
//   e.sceneManager().add(1, "game", buildGameScene);
//   e.sceneManager().loadSceneNow(1);
//   while (running) e.tick(1.0f / 60.0f);

#include <memory>

#include "engine/input/input.h"
#include "engine/particles/particle_settings.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/routine_runner.h"
#include "engine/time/scheduler.h"
#include "engine/time/time.h"
#include "engine/ui/event_system.h"

namespace engine {

class Log;
class Preferences;
class Network;
class Clock;
class Screen;
class Haptics;
class UrlOpener;
class PhysicsWorld;
class PhysicsWorld2D;
class Mixer;
class SpriteArt;
class MainThreadQueue;
class AppLifecycle;

/// The outside world, as the game sees it. Unset entries get a quiet stand-in
/// (no log, an in-memory store, a reachable network, a stopped clock, a 1080×1920 screen,
/// recorded haptics and addresses).
struct Services {
    Log* log = nullptr;
    Preferences* prefs = nullptr;
    Network* network = nullptr;
    Clock* clock = nullptr;
    Screen* screen = nullptr;
    Haptics* haptics = nullptr;
    UrlOpener* urls = nullptr;
};

class Engine {
public:
    explicit Engine(Services services = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Runs one frame lasting `seconds` of unscaled time.
    void tick(float seconds);

    Scene& scene() { return *scene_; }
    SceneManager& sceneManager() { return sceneManager_; }
    Resources& resources() { return resources_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    RoutineRunner& routines() { return routines_; }
    Input& input() { return input_; }
    /// Pointer clicks and the selected interface object.
    EventSystem& eventSystem() { return eventSystem_; }
    /// The 3D physics of the scene; it steps by time().fixedDeltaTime() of game time.
    PhysicsWorld& physics() { return *physics_; }
    /// The flat physics of interface elements; it steps with the 3D world.
    PhysicsWorld2D& physics2D() { return *physics2D_; }
    /// The playing audio sources.
    Mixer& audio() { return *mixer_; }
    /// The pictures behind sprite names, for whoever draws.
    SpriteArt& spriteArt() { return *spriteArt_; }
    /// What every particle system shares: effects on or off, and their seeds.
    ParticleSettings& particles() { return particles_; }
    /// Work posted from other threads, run at the start of each frame.
    MainThreadQueue& mainThread() { return *mainThread_; }
    /// Background and foreground changes of the application.
    AppLifecycle& lifecycle() { return *lifecycle_; }

    Log& log() const { return *services_.log; }
    Preferences& prefs() const { return *services_.prefs; }
    Network& network() const { return *services_.network; }
    Clock& clock() const { return *services_.clock; }
    Screen& screen() const { return *services_.screen; }
    Haptics& haptics() const { return *services_.haptics; }
    UrlOpener& urls() const { return *services_.urls; }

private:
    struct Fallbacks;
    std::unique_ptr<Fallbacks> fallbacks_;
    Services services_;
    Time time_;
    Resources resources_;
    Scheduler scheduler_;
    RoutineRunner routines_{time_};
    Input input_;
    EventSystem eventSystem_;
    std::unique_ptr<PhysicsWorld> physics_;  // outlives the scene's colliders
    std::unique_ptr<PhysicsWorld2D> physics2D_;
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<SpriteArt> spriteArt_;
    ParticleSettings particles_;
    std::unique_ptr<MainThreadQueue> mainThread_;
    std::unique_ptr<AppLifecycle> lifecycle_;
    std::unique_ptr<Scene> scene_;
    SceneManager sceneManager_;
};

}  // namespace engine
