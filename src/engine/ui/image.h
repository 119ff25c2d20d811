#pragma once
// Image: a sprite (or a plain rectangle of colour) drawn into the element's rectangle.

#include <utility>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

enum class ImageType {
    Simple,  ///< the sprite stretched over the rectangle
    Sliced,  ///< corners kept, edges and middle stretched
    Filled,  ///< only the fillAmount share drawn, as fillMethod says
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
public:
    const Sprite& sprite() const { return sprite_; }
    void setSprite(Sprite s) { sprite_ = std::move(s); }

    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Where filling starts: for Horizontal 0 left, 1 right; for Vertical 0 bottom, 1 top;
    /// for Radial360 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    /// Radial fills sweep clockwise, else counter-clockwise.
    bool fillClockwise = true;
    /// Shrinks the drawing to keep the sprite's proportions inside the rectangle.
    bool preserveAspect = false;

    /// Share of a Filled image drawn, 0..1.
    float fillAmount() const { return fillAmount_; }
    /// Clamped to 0..1; NaN counts as 0.
    void setFillAmount(float amount);

private:
    Sprite sprite_;
    float fillAmount_ = 1;
};

}  // namespace engine
