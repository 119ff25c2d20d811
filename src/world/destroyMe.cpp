#include "world/destroyMe.h"

#include "engine/engine.h"
#include "engine/scene/scene.h"

void destroyMe::update() {
    timer += engine().time().deltaTime();
    if (timer >= deathtimer && !gameObject().isDestroying()) scene().destroy(gameObject());
}
