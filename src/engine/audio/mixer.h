#pragma once
// Mixer: the engine's list of playing AudioSources. Each frame it moves their playback on by
// the frame's real time (audio ignores the game's time scale, so music plays on through a
// pause), and on request it renders what they sound like for an output device.
//
// A source started during a frame begins sounding when the frame ends: that frame's advance
// leaves it at the start of its clip. So a platform that, after each tick, renders one
// frame's worth with mix() and queues it, plays every clip from its first sample, in full.
// Main thread only. Without an output device nothing calls mix(), and that is fine.

#include <vector>

#include "engine/scene/ref.h"

namespace engine {

class AudioSource;

class Mixer {
public:
    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    /// The sources playing now, in the order they were started.
    [[nodiscard]] std::vector<AudioSource*> playing() const;

    /// Moves every playing source on by `seconds`; a non-looping source stops at the end of
    /// its clip, a looping one wraps around. Called by the engine once per frame.
    void advance(float seconds);

    /// Writes `frames` interleaved frames of `channels` channels at `sampleRate` into `out`:
    /// the playing sources summed at their volumes from where they are now, resampled
    /// linearly, clamped to [-1, 1]. Playback does not move.
    void mix(float* out, int frames, int channels, int sampleRate) const;

private:
    friend class AudioSource;
    void add(AudioSource& source);
    void remove(AudioSource& source);

    // Refs, so a source deleted without being stopped reads empty instead of dangling.
    std::vector<Ref<AudioSource>> sources_;
};

}  // namespace engine
