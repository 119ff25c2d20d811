#pragma once
// AudioSource: plays one clip on its object, once or looping, at a volume. The engine's Mixer
// moves playback on each frame by real time and sums what is playing.

#include "engine/audio/audio_clip.h"
#include "engine/scene/behaviour.h"

namespace engine {

class AudioSource final : public Behaviour {
public:
    /// Starts the clip over when it reaches its end, instead of stopping.
    bool loop = false;
    /// Plays the clip as soon as the source is enabled on an active object.
    bool playOnAwake = true;

    const AudioClipPtr& clip() const { return clip_; }
    /// Changing the clip stops what was playing.
    void setClip(AudioClipPtr clip);
    /// Linear gain, 0 to 1.
    float volume() const { return volume_; }
    /// Clamped to [0, 1].
    void setVolume(float volume);

    /// Starts the clip from its beginning, also when it was already playing. Does nothing
    /// without a clip, or while the source is disabled or its object inactive.
    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    /// Playback position in seconds from the start of the clip; 0 when stopped.
    float time() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class Mixer;
    AudioClipPtr clip_;
    float volume_ = 1;
    bool playing_ = false;
    bool startedThisFrame_ = false;
    double position_ = 0;  // in frames of the clip
};

}  // namespace engine
