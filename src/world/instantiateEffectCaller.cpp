#include "world/instantiateEffectCaller.h"

#include "engine/engine.h"
#include "engine/scene/scene.h"

void instantiateEffectCaller::update() {
    timer += engine().time().deltaTime();
    for (chainEffect& e : chainEffectList) {
        if (timer < e.activateTimer || e.isPlayed) continue;
        // A locator removed from the scene places nothing; the entry still counts as played so
        // it is not retried every frame.
        if (engine::Transform* at = e.effectLocator.get())
            scene().instantiate(e.Effect, at->position(), at->rotation());
        e.isPlayed = true;
    }
    if (timer >= timeLimit) {
        fired = false;
        for (chainEffect& e : chainEffectList) e.isPlayed = false;
        timer = 0;
    }
}
