#pragma once
// The pictures particles are drawn with, all white so each particle's colour tints them.

namespace engine {
class SpriteArt;
}

namespace content {

inline constexpr const char* kFxDot = "fx/dot";            ///< a soft round glow
inline constexpr const char* kFxSpark = "fx/spark";        ///< a streak, long along x
inline constexpr const char* kFxPuff = "fx/puff";          ///< a lumpy soft cloud
inline constexpr const char* kFxStar = "fx/star";          ///< a four-pointed twinkle
inline constexpr const char* kFxConfetti = "fx/confetti";  ///< a paper strip
inline constexpr const char* kFxShard = "fx/shard";        ///< a broken-off chunk

void registerEffectSprites(engine::SpriteArt& art);

}  // namespace content
