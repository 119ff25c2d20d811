#include "app/demo.h"

#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "game/GameManager.h"

std::vector<std::string> DemoNarrator::afterFrame(engine::Engine& engine, int64_t frame) {
    std::vector<std::string> lines;
    const std::string at = "frame " + std::to_string(frame) + ": ";
    // A reload makes new junctions; old addresses may come back.
    if (const void* scene = engine.scene().findObjectOfType<GameManager>(true); scene != scene_) {
        scene_ = scene;
        emptied_.clear();
        wasOver_ = false;
    }
    // Child 0 of a junction is its camera anchor; the queued cars follow it.
    for (const engine::GameObject* j : engine.scene().findGameObjectsWithTag("usedJunction"))
        if (j->transform().childCount() <= 1 && emptied_.insert(j).second)
            lines.push_back(at + "emptied a junction");
    auto* gm = engine.scene().findObjectOfType<GameManager>(true);
    bool over = gm && gm->isGameOver;
    if (over && !wasOver_) lines.push_back(at + "a car crashed");
    wasOver_ = over;
    return lines;
}
