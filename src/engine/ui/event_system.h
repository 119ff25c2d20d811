#pragma once
// EventSystem: turns the pointer into button clicks and keeps the selected object.
//
// Hit-testing follows draw order: canvases by sorting order (higher on top), and within
// equal orders, objects in hierarchy order, depth first: scene roots in order, each object
// drawn before its children, later siblings over earlier ones. Only objects under a Canvas
// and with a RectTransform can be hit.

#include "engine/math/vec.h"
#include "engine/scene/ref.h"

namespace engine {

class Button;
class GameObject;
class Input;
class Scene;

class EventSystem {
public:
    /// The object last pressed on (a button's), or nullptr; empty once it is removed.
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void setSelectedGameObject(GameObject* object);
    /// The button held down since the pointer went down on it, or nullptr.
    Button* pressedButton() const { return pressed_.get(); }
    /// Forgets the held press, so letting go clicks nothing (the press became a drag).
    void cancelPress() { pressed_ = nullptr; }

    /// The top-most button under a screen point that would take a tap: shown, enabled and
    /// interactable, with a shown, enabled target graphic that is a raycast target and whose
    /// rectangle holds the point. nullptr when there is none.
    Button* raycast(Vec2 screenPoint, const Scene& scene, int screenW, int screenH) const;
    /// Whether any shown, enabled raycast-target graphic lies under the point.
    bool isPointerOverUi(Vec2 screenPoint, const Scene& scene, int screenW, int screenH) const;

    /// Handles this frame's pointer edges. Down: the button under the pointer is pressed and
    /// its object selected (pressing empty space selects nothing). Up: the pressed button is
    /// clicked if it is still the top-most button under the pointer. A down and an up in the
    /// same frame make a whole tap.
    void process(Input& input, Scene& scene, int screenW, int screenH);

private:
    Ref<GameObject> selected_;
    Ref<Button> pressed_;
};

}  // namespace engine
