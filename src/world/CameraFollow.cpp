#include "world/CameraFollow.h"

#include <algorithm>

#include "engine/engine.h"

void CameraFollow::start() {
    engine::Transform* t = target.get();
    if (!t) return;
    XOffset = transform().position().x - t->position().x;
    ZOffset = transform().position().z - t->position().z;
}

void CameraFollow::update() {
    engine::Transform* t = target.get();
    if (!t) return;
    engine::Vec3 pos = transform().position();
    engine::Vec3 goal{t->position().x + XOffset, pos.y, t->position().z + ZOffset};
    float k = std::clamp(engine().time().deltaTime() * kFollowRate, 0.0f, 1.0f);
    transform().setPosition(pos + (goal - pos) * k);
}
