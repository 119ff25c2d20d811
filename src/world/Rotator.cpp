#include "world/Rotator.h"

#include "engine/engine.h"
#include "engine/math/quat.h"
#include "engine/scene/transform.h"

void Rotator::update() {
    engine::Transform& t = transform();
    float degrees = speed * engine().time().deltaTime();
    t.setLocalRotation(t.localRotation() * engine::Quat::angleAxis(degrees, engine::Vec3::up()));
}
