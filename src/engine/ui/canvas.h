#pragma once
// Canvas: the root of an interface layer. Its elements are laid out in reference units that
// scale with the screen, so a layout made for 1080×1920 fits any window. A canvas always
// covers the whole screen; canvases with a higher sorting order draw on top.
//
// Screen coordinates are pixels from the bottom-left corner, as Input reports the pointer;
// canvas coordinates are reference units from the bottom-left corner of the canvas.

#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class Canvas final : public Component {
public:
    /// Higher draws on top of lower.
    int sortingOrder = 0;
    /// A window over the game (an advert, a system sheet): a press that lands on one of its
    /// buttons reaches that button only; behaviours polling the pointer never see it go down.
    bool capturesPointer = false;
    /// The screen size the layout was made for.
    Vec2 referenceResolution{1080, 1920};
    /// 0 fits the reference width to the screen, 1 the reference height; in between blends
    /// the two in log space, so 0.5 of a twice-as-wide screen and a half-as-tall one is 1.
    float matchWidthOrHeight = 0.5f;

    /// Screen pixels per reference unit.
    float scaleFactor(int screenW, int screenH) const;
    /// The whole screen measured in reference units.
    Vec2 canvasSize(int screenW, int screenH) const;
    Vec2 canvasToScreen(Vec2 canvasPoint, int screenW, int screenH) const;
    Vec2 screenToCanvas(Vec2 screenPoint, int screenW, int screenH) const;

    /// The canvas an object belongs to: the nearest one on it or above it, or nullptr.
    static Canvas* of(const GameObject& object);
};

}  // namespace engine
