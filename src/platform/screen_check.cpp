#include "platform/screen_check.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/services/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace platform {

namespace {

std::string pathOf(const engine::GameObject& o) {
    std::string path = o.name();
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

void collect(const engine::GameObject& o, const engine::Canvas* canvas, int w, int h,
             std::vector<ShownElement>& out) {
    if (!o.activeSelf()) return;
    if (const auto* own = o.getComponent<engine::Canvas>()) canvas = own;
    if (canvas) {
        const auto* rt = o.getComponent<engine::RectTransform>();
        bool drawn = false;
        for (const auto& c : o.components())
            if (auto* g = dynamic_cast<const engine::Graphic*>(c.get()))
                drawn = drawn || (g->isActiveAndEnabled() && g->color().a > 0);
        if (rt && drawn) {
            engine::Rect r = rt->canvasRect(w, h);
            const float s = canvas->scaleFactor(w, h);
            out.push_back({&o, pathOf(o), {r.x * s, r.y * s, r.width * s, r.height * s}});
        }
    }
    for (const engine::Transform* child : o.transform().children())
        collect(child->gameObject(), canvas, w, h, out);
}

}  // namespace

std::vector<ShownElement> shownElements(engine::Engine& engine) {
    std::vector<ShownElement> out;
    const int w = engine.screen().width(), h = engine.screen().height();
    for (const engine::GameObject* root : engine.scene().roots()) collect(*root, nullptr, w, h, out);
    return out;
}

std::vector<ShownElement> elementsOffScreen(engine::Engine& engine, bool wholly) {
    constexpr float kSlack = 1.0f;
    const float w = static_cast<float>(engine.screen().width());
    const float h = static_cast<float>(engine.screen().height());
    std::vector<ShownElement> out;
    for (ShownElement& e : shownElements(engine)) {
        const engine::Rect& r = e.rect;
        if (r.width <= 0 || r.height <= 0) continue;
        const bool inside = r.x >= -kSlack && r.y >= -kSlack && r.x + r.width <= w + kSlack &&
                            r.y + r.height <= h + kSlack;
        const bool away = r.x >= w || r.y >= h || r.x + r.width <= 0 || r.y + r.height <= 0;
        if (!inside && (wholly || !away)) out.push_back(std::move(e));
    }
    return out;
}

}  // namespace platform
