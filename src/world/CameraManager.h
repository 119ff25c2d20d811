#pragma once
// CameraManager: carries the main camera down the road. It roams forward until a junction
// hands it a target, eases to a stop at that junction's camera anchor, and roams on once the
// junction lets it go. A lost level stops the roaming camera where it is.

#include "engine/math/quat.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"

class GameManager;

class CameraManager : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target;  ///< anchor of the junction holding the camera
    float speed = 0;
    engine::Quat initRot;
    engine::Ref<engine::GameObject> currentTargetParent;  ///< the junction holding the camera
    engine::Ref<GameManager> gManager;
    float boostFloat = 0;
    engine::Ref<engine::Image> fillImg;

    void start() override;
    void update() override;

    /// Lets the camera roam on from the next frame.
    void makeTargetNull();

    /// Height the camera keeps above the road.
    static constexpr float kHeight = 18.0f;
    /// Share of the remaining distance closed per frame while holding and while roaming.
    static constexpr float kHoldEase = 0.03f;
    static constexpr float kRoamEase = 0.05f;
    /// How far ahead the roaming camera aims; with kRoamEase it moves 1.5 units per frame.
    static constexpr float kRoamLead = 30.0f;
    static constexpr float kFillDrain = 0.001f;
};
