#pragma once
// SpriteArt: the pictures behind sprite names, as RGBA pixels. The content registers a painter
// for each name; a picture is painted the first time someone asks for it, so runs that never
// draw never paint. Pictures can also be queued to be painted ahead, a few a frame, while a
// loading screen runs, so no frame of play pays for a first paint. A renderer that has copied a
// picture lets its pixels go; its size stays, and the pixels are painted again if asked for.

#include <cstdint>
#include <deque>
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

    /// Every pixel of its size is there (not let go, not a failed paint).
    bool whole() const {
        return width > 0 && height > 0 &&
               rgba.size() >= static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    }
};

class SpriteArt {
public:
    using Painter = std::function<SpritePixels()>;

    /// Registers (or replaces) the painter of a name.
    void add(std::string name, Painter painter);
    bool contains(std::string_view name) const;
    /// The picture of a name, painted on first use; nullptr for an unknown name. Its pixels
    /// may have been let go (rgba empty; width, height and border stay): see pixels().
    const SpritePixels* find(std::string_view name);
    /// The same picture with its pixels, painted again if they were let go.
    const SpritePixels* pixels(std::string_view name);
    /// Frees a painted picture's pixels (a renderer keeps its own copy); the picture stays
    /// where it was, so pointers to it hold.
    void letGo(std::string_view name);
    /// Every registered name, in no particular order.
    std::vector<std::string> names() const;

    /// The names painted so far, in the order they were painted.
    const std::vector<std::string>& painted() const { return painted_; }

    /// Queues names to be painted ahead of their first use (unknown ones are dropped).
    void paintAhead(const std::vector<std::string>& names);
    /// Paints the next queued picture not painted yet; false when none is left.
    bool paintNext();
    /// Queued pictures not painted yet.
    size_t waiting() const;

    /// Set by a renderer that draws these pictures: painting ahead is only worth it then.
    void setDrawn(bool drawn) { drawn_ = drawn; }
    bool drawn() const { return drawn_; }

private:
    struct Entry {
        Painter painter;
        std::unique_ptr<SpritePixels> pixels;
    };
    std::unordered_map<std::string, Entry> entries_;
    std::vector<std::string> painted_;
    std::deque<std::string> ahead_;
    bool drawn_ = false;
};

}  // namespace engine
