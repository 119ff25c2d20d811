#pragma once
// RunStats: what a run saw happen, for --report and --levels: the level ends in order and how
// each ended, each level's dollars and what the balance grew by, pickups and crashes. The
// level's objects are looked up once a scene load, so a frame costs a few field reads; the
// store is read only when a popup opens and when the scene reloads.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace engine {
class Engine;
}
class GameManager;
class UiManager;

class RunStats {
public:
    /// Looks at the frame that just ran.
    void afterFrame(engine::Engine& engine);

    /// The level ends in order, "cleared" or "failed". A level ends when the scene is loaded
    /// again after one of its popups opened; the reload says how: a cleared level goes on.
    const std::vector<std::string>& outcomes() const { return outcomes_; }
    /// Each level's dollars as its popup last showed them.
    const std::vector<int>& scores() const { return scores_; }
    /// What the balance grew by from each popup to its reload, pickups aside.
    const std::vector<int>& payouts() const { return payouts_; }
    /// "+20" labels that appeared: money pickups collected.
    int pickups() const { return pickups_; }
    /// Levels that went from playing to lost.
    int crashes() const { return crashes_; }
    /// Each level's play, seconds from the start gate opening to its popup (0 if it never
    /// opened).
    const std::vector<double>& playSeconds() const { return playSeconds_; }

private:
    void countPickups();

    std::vector<std::string> outcomes_;
    std::vector<int> scores_, payouts_;
    std::vector<double> playSeconds_;
    int64_t frame_ = 0, startedAt_ = -1, popupAt_ = -1;
    int pickups_ = 0, crashes_ = 0;
    bool wasGameOver_ = false;
    int gameLoads_ = -1, allLoads_ = -1;
    bool popupSeen_ = false;
    int moneyAtPopup_ = 0, pickupsAtPopup_ = 0, lastScore_ = 0;
    engine::Ref<GameManager> level_;
    engine::Ref<UiManager> gate_;
    engine::Ref<engine::GameObject> labelHolder_;
    std::vector<engine::Ref<engine::GameObject>> labels_;
};
