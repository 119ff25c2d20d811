#pragma once
// SpriteArt: the pictures behind sprite names, as RGBA pixels. The content registers a painter
// for each name; a picture is painted the first time someone asks for it, so runs that never
// draw never paint.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct SpritePixels {
    int width = 0, height = 0;
    /// Rows from the top, 4 bytes a pixel, not premultiplied.
    std::vector<uint8_t> rgba;
    /// Pixels at each edge that keep their size when the sprite is stretched (nine-slice);
    /// 0 stretches the whole picture.
    int border = 0;
};

class SpriteArt {
public:
    using Painter = std::function<SpritePixels()>;

    /// Registers (or replaces) the painter of a name.
    void add(std::string name, Painter painter);
    bool contains(std::string_view name) const;
    /// The picture of a name, painted on first use; nullptr for an unknown name.
    const SpritePixels* find(std::string_view name);
    /// Every registered name, in no particular order.
    std::vector<std::string> names() const;

private:
    struct Entry {
        Painter painter;
        std::unique_ptr<SpritePixels> pixels;
    };
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine
