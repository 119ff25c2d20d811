#pragma once
// Graphic: something an interface element draws, tinted by a colour. Disabling the
// behaviour (or hiding its object) hides it.

#include "engine/math/color.h"
#include "engine/scene/behaviour.h"

namespace engine {

class Graphic : public Behaviour {
public:
    /// The tint, alpha included (0 is invisible, 1 opaque).
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    /// Whether the pointer can hit it; off for decoration laid over buttons.
    bool raycastTarget = true;

private:
    Color color_ = Color::white();
};

}  // namespace engine
