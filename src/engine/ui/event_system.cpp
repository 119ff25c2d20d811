#include "engine/ui/event_system.h"

#include <utility>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// A shown object under a canvas, and its place in draw order.
struct Drawn {
    const GameObject* object;
    const Canvas* canvas;
    int index;

    // Larger is drawn later, so on top.
    std::pair<int, int> depth() const { return {canvas->sortingOrder, index}; }
};

void collect(const GameObject& o, const Canvas* canvas, std::vector<Drawn>& out) {
    if (!o.activeSelf()) return;
    if (const Canvas* own = o.getComponent<Canvas>()) canvas = own;
    if (canvas) out.push_back({&o, canvas, static_cast<int>(out.size())});
    for (const Transform* child : o.transform().children())
        collect(child->gameObject(), canvas, out);
}

std::vector<Drawn> drawOrder(const Scene& scene) {
    std::vector<Drawn> out;
    for (const GameObject* root : scene.roots()) collect(*root, nullptr, out);
    return out;
}

bool hits(const Graphic& g, const Drawn& where, Vec2 screenPoint, int screenW, int screenH) {
    if (!g.raycastTarget || !g.isActiveAndEnabled()) return false;
    const RectTransform* rt = g.gameObject().getComponent<RectTransform>();
    if (!rt) return false;
    Vec2 p = where.canvas->screenToCanvas(screenPoint, screenW, screenH);
    return rt->canvasRect(screenW, screenH).contains(p);
}

}  // namespace

void EventSystem::setSelectedGameObject(GameObject* object) {
    selected_ = object;
}

Button* EventSystem::raycast(Vec2 screenPoint, const Scene& scene, int screenW, int screenH) const {
    // The top-most graphic under the point takes the press, as on a real screen: a popup's
    // backdrop shields the buttons behind it. The press goes to the nearest button at or
    // above that graphic, if that button can be pressed.
    const std::vector<Drawn> drawn = drawOrder(scene);
    const Drawn* top = nullptr;
    for (const Drawn& d : drawn) {
        for (const auto& component : d.object->components()) {
            auto* g = componentCast<Graphic>(component.get());
            if (g && hits(*g, d, screenPoint, screenW, screenH) &&
                (!top || d.depth() >= top->depth())) {
                top = &d;
                break;
            }
        }
    }
    if (!top) return nullptr;
    for (const Transform* t = &top->object->transform(); t; t = t->parent()) {
        if (auto* button = t->gameObject().getComponent<Button>()) {
            bool usable = button->interactable && button->isActiveAndEnabled();
            return usable ? button : nullptr;
        }
    }
    return nullptr;
}

bool EventSystem::isPointerOverUi(Vec2 screenPoint, const Scene& scene, int screenW,
                                  int screenH) const {
    for (const Drawn& d : drawOrder(scene))
        for (const auto& component : d.object->components())
            if (auto* g = componentCast<Graphic>(component.get()))
                if (hits(*g, d, screenPoint, screenW, screenH)) return true;
    return false;
}

void EventSystem::process(Input& input, Scene& scene, int screenW, int screenH) {
    Vec2 at = input.pointerPosition();
    if (input.pointerDown()) {
        Button* hit = raycast(at, scene, screenW, screenH);
        pressed_ = hit;
        selected_ = hit ? &hit->gameObject() : nullptr;
        // A window drawn over the game keeps its presses to itself.
        const Canvas* canvas = hit ? Canvas::of(hit->gameObject()) : nullptr;
        if (canvas && canvas->capturesPointer) input.takePress();
    }
    if (input.pointerUp()) {
        Button* pressed = std::exchange(pressed_, nullptr).get();
        // A press that slid off the button (or under another one) is no tap.
        if (pressed && raycast(at, scene, screenW, screenH) == pressed) pressed->click();
    }
}

}  // namespace engine
