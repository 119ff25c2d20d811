#pragma once
// SoundManager: the one place that makes sound: the looping music and the nine cues, gated
// by "forMusic" and "forSound".

#include "engine/scene/behaviour.h"

class SoundManager : public engine::Behaviour {
public:
    void onButtonTap();
    void onCrash();
    void onDollarGet();
    void onHorn();
    void onLose();
    void onWon();
    void onNoNet();
    void onUnlock();
    void onDollarCollect();
};
