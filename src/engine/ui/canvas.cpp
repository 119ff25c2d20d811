#include "engine/ui/canvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/scene/game_object.h"

namespace engine {

float Canvas::scaleFactor(int screenW, int screenH) const {
    assert(referenceResolution.x > 0 && referenceResolution.y > 0);
    // A minimised window reports zero; keep the scale finite.
    float w = static_cast<float>(std::max(screenW, 1));
    float h = static_cast<float>(std::max(screenH, 1));
    float logWidth = std::log2(w / referenceResolution.x);
    float logHeight = std::log2(h / referenceResolution.y);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 Canvas::canvasSize(int screenW, int screenH) const {
    float s = scaleFactor(screenW, screenH);
    return {static_cast<float>(std::max(screenW, 1)) / s,
            static_cast<float>(std::max(screenH, 1)) / s};
}

Vec2 Canvas::canvasToScreen(Vec2 p, int screenW, int screenH) const {
    return p * scaleFactor(screenW, screenH);
}

Vec2 Canvas::screenToCanvas(Vec2 p, int screenW, int screenH) const {
    return p * (1.0f / scaleFactor(screenW, screenH));
}

Canvas* Canvas::of(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().getComponent<Canvas>()) return c;
    return nullptr;
}

}  // namespace engine
