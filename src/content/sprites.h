#pragma once
// The game's sprite pictures, painted from signed distance shapes on first use.

#include <string_view>

namespace engine {
class SpriteArt;
}

namespace content {

/// A bar filling's size in interface units: its picture is painted at that size.
struct PixelSize {
    int x, y;
};
inline constexpr PixelSize kLevelFillSize{604, 40};
inline constexpr PixelSize kLoadFillSize{744, 48};
inline constexpr PixelSize kTimerFillSize{412, 14};

/// Registers a painter for every sprite name the content uses.
void registerSprites(engine::SpriteArt& art);
/// Whether the picture of `name` is made to be stretched by its nine-slice border.
bool isNineSlice(std::string_view name);

}  // namespace content
