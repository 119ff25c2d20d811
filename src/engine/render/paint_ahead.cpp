#include "engine/render/paint_ahead.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/render/sprite_art.h"

namespace engine {

void PaintAhead::start() {
    SpriteArt& art = engine().spriteArt();
    std::vector<std::string> queue = names.empty() ? art.names() : names;
    if (names.empty()) std::sort(queue.begin(), queue.end());
    art.paintAhead(queue);
}

void PaintAhead::update() {
    SpriteArt& art = engine().spriteArt();
    if (!art.drawn()) return;
    for (int i = 0; i < perFrame && art.paintNext(); ++i) {
    }
}

}  // namespace engine
