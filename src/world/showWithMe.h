#pragma once
// showWithMe: keeps another object shown exactly while this one is enabled, for scene parts
// that belong to a screen but cannot sit under its canvas (a 3D stand in front of the camera).

#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

class showWithMe : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target;

    void onEnable() override {
        if (target) target->setActive(true);
    }
    void onDisable() override {
        if (target) target->setActive(false);
    }
};
