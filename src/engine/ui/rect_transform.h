#pragma once
// RectTransform: where an interface element sits inside its parent's rectangle.
//
// The anchors mark a region of the parent rectangle (0..1 on each axis): equal anchors pin
// the element to a point, spread anchors stretch it with the parent. The element's size is
// that region plus sizeDelta, and its pivot (0..1 of its own size) sits at anchoredPosition
// from the point of the region the pivot names. The object's Transform scale (x, y) scales
// the element and everything inside it about the pivot; its position and rotation are not
// used by the layout.
//
// The parent rectangle is that of the nearest parent with a RectTransform; parents without
// one are passed over. A Canvas fills the screen, so an element directly under one lays out
// against the whole screen in reference units.

#include <string>

#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/ui/rect.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

class RectTransform final : public Component {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vec2 a) { anchorMin_ = a; }
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vec2 a) { anchorMax_ = a; }
    /// Sets both anchors at once.
    void setAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    /// The point of the element that anchoredPosition places, 0..1 of its size.
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 p) { pivot_ = p; }
    /// The pivot's offset from its anchor point, in the parent's units.
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(Vec2 p) { anchoredPosition_ = p; }
    /// Size beyond the anchor region: the whole size when both anchors are equal.
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 s) { sizeDelta_ = s; }

    /// The element's own rectangle relative to its pivot, unscaled, on the engine's screen.
    Rect rect() const;
    /// The same, for a screen of the given size in pixels.
    Rect rect(int screenW, int screenH) const;
    /// Where the element is on its canvas, scale applied, in reference units from the canvas's
    /// bottom-left corner, on the engine's screen. Without a canvas above, in screen pixels.
    Rect canvasRect() const;
    /// The same, for a screen of the given size in pixels.
    Rect canvasRect(int screenW, int screenH) const;

    /// Where the element's pivot is on the screen, in pixels from the bottom-left corner.
    Vec2 screenPosition() const;
    Vec2 screenPosition(int screenW, int screenH) const;
    /// Moves the element so that its pivot lands on a screen point (pixels from the
    /// bottom-left corner), as when an effect is shown over something in the 3D view.
    void setScreenPosition(Vec2 screenPoint);
    void setScreenPosition(Vec2 screenPoint, int screenW, int screenH);

private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
};

/// A new object under `parent` with a RectTransform laid out by the anchors, anchored
/// position, size delta and pivot given: the start of every interface element.
GameObject& createRectObject(Scene& scene, std::string name, Transform* parent, Vec2 anchorMin,
                             Vec2 anchorMax, Vec2 position, Vec2 size, Vec2 pivot = {0.5f, 0.5f});

}  // namespace engine
