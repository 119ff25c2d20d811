#pragma once
// Sprite: names a picture from the game's art; the content layer knows how to draw it.

#include <string>

namespace engine {

struct Sprite {
    std::string name;

    /// No picture: an image with an empty sprite draws as a plain coloured rectangle.
    bool empty() const { return name.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

}  // namespace engine
