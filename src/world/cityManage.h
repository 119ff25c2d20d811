#pragma once
// cityManage: a city tile that, once the camera is past it, lays a random tile two lengths
// further on and removes itself, so two tiles always leapfrog ahead of the camera.

#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"

class cityManage : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> cam;
    engine::Ref<engine::GameObject> cityParent;
    float zDifrance = 0;
    std::vector<engine::Template> cities;

    void start() override;
    void update() override;

    static constexpr float kTileLength = 100.0f;
};
