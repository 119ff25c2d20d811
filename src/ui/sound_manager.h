#pragma once
// SoundManager: the one place that makes sound: the looping music and the nine cues, gated
// by "forMusic" and "forSound".

#include "engine/audio/audio_clip.h"
#include "engine/scene/behaviour.h"

namespace engine {
class AudioSource;
}

class SoundManager : public engine::Behaviour {
public:
    engine::AudioClipPtr buttonClip;      ///< onButtonTap
    engine::AudioClipPtr crashClip;       ///< onCrash
    engine::AudioClipPtr dollarClip;      ///< onDollarGet
    engine::AudioClipPtr hornCLip;        ///< onHorn
    engine::AudioClipPtr loseClip;        ///< onLose
    engine::AudioClipPtr noNetClip;       ///< onNoNet
    engine::AudioClipPtr unlockClip;      ///< onUnlock
    engine::AudioClipPtr winClip;         ///< onWon
    engine::AudioClipPtr musicClip;       ///< the background loop
    engine::AudioClipPtr collectDollars;  ///< onDollarCollect
    /// The music player, on the child object musicObj.
    engine::Ref<engine::AudioSource> musicAudio;
    /// The cue player, on this object.
    engine::Ref<engine::AudioSource> selfAudioSource;
    engine::Ref<engine::GameObject> musicObj;
    /// The instance that owns the music; reads empty once that instance is destroyed, so each
    /// load of the game scene starts its own music.
    static inline engine::Ref<SoundManager> sManager;

    void start() override;
    void update() override;

    void onButtonTap();
    void onCrash();
    void onDollarGet();
    void onHorn();
    void onLose();
    void onWon();
    void onNoNet();
    void onUnlock();
    void onDollarCollect();

private:
    void play(const engine::AudioClipPtr& clip, float volume);
};
