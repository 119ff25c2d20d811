#pragma once
// CameraFollow: trails a target at the horizontal offset it had at start; height stays.

#include "engine/math/quat.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/transform.h"

class CameraFollow : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    float XOffset = 0;
    float ZOffset = 0;
    engine::Quat rot;

    void start() override;
    void update() override;

    /// Share of the gap closed per second of frame time (clamped to a whole frame's worth).
    static constexpr float kFollowRate = 20.0f;
};
