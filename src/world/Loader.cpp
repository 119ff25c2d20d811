#include "world/Loader.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/services/random.h"

void Loader::start() {
    fillImg = gameObject().getComponent<engine::Image>();
    incrFloat = 0;
    invoke<&Loader::increaser>(engine::Random::range(0.05f, 0.1f));
}

void Loader::increaser() {
    incrFloat += engine::Random::range(0.05f, 0.15f);
    invoke<&Loader::increaser>(engine::Random::range(0.05f, 0.5f));
}

void Loader::update() {
    engine::Image* bar = fillImg.get();
    if (!bar) return;
    float fill = bar->fillAmount();
    float step = kFillSpeed * engine().time().deltaTime();
    float gap = incrFloat - fill;
    // The image keeps its amount within 0..1, so a target past 1 fills it exactly.
    bar->setFillAmount(std::abs(gap) <= step ? incrFloat : fill + (gap > 0 ? step : -step));
    if (bar->fillAmount() == 1.0f && !loopOnce) {
        invoke<&Loader::sceneLoad>(0.02f);
        loopOnce = true;
    }
}

void Loader::sceneLoad() {
    engine().sceneManager().loadScene(kNextScene);
}
