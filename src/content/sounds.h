#pragma once
// The game's sounds, synthesized in code at start-up (no sound files ship with the game), and
// the scene's SoundManager that plays them.

#include "engine/audio/audio_clip.h"

namespace engine {
class Scene;
}

namespace content {

/// The nine cue clips and the music, 44.1 kHz mono.
struct Sounds {
    engine::AudioClipPtr button;   ///< a short soft click
    engine::AudioClipPtr crash;    ///< a noise burst over a low thump
    engine::AudioClipPtr dollar;   ///< a two-note coin ding
    engine::AudioClipPtr horn;     ///< a two-tone car horn
    engine::AudioClipPtr lose;     ///< a descending jingle
    engine::AudioClipPtr noNet;    ///< a soft low blip
    engine::AudioClipPtr unlock;   ///< a bell chime
    engine::AudioClipPtr win;      ///< an ascending arpeggio
    engine::AudioClipPtr music;    ///< the background loop, 24 s, seamless
    engine::AudioClipPtr collect;  ///< a quick high sparkle
};

/// Synthesizes all ten afresh; the same samples every time.
[[nodiscard]] Sounds synthesizeSounds();
/// The ten sounds, synthesized on first use and shared for the rest of the run (the game scene
/// is built again for every level).
const Sounds& sounds();

/// Adds the "SoundManager" object with its ten clips to the scene.
void buildSound(engine::Scene& scene);

}  // namespace content
