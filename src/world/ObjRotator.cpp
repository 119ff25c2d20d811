#include "world/ObjRotator.h"

#include "engine/math/quat.h"
#include "engine/scene/transform.h"

void ObjRotator::update() {
    engine::Vec3 axis = rotateTo == Direction::right ? engine::Vec3::right()
                        : rotateTo == Direction::up  ? engine::Vec3::up()
                                                     : engine::Vec3::forward();
    engine::Transform& t = transform();
    t.setLocalRotation(t.localRotation() * engine::Quat::angleAxis(speed, axis));
}
