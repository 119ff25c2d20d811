#pragma once
// Animator: a looping idle effect on an interface element (a pulse, a spin, a bob), or an
// entrance that plays once each time the element is shown (a fade, a pop). It only
// keeps time; the renderer reads the effect and applies it on top of the element's own
// layout, so game code stays free to set the element's scale and position. Disabling it (or
// hiding its object) stops the effect.

#include "engine/scene/behaviour.h"

namespace engine {

enum class AnimatorClip { None, Pulse, Spin, Bob, FadeIn, PopIn };

class Animator final : public Behaviour {
public:
    AnimatorClip clip = AnimatorClip::None;
    /// Cycles per second of game time; an entrance plays in 1 / speed seconds of real time,
    /// so it runs also while the game is paused.
    float speed = 1;

    /// How far through the current cycle, 0..1.
    float phase() const { return phase_; }
    /// Scale factor of a running pulse (1 ± 0.1), else 1.
    float pulseScale() const;
    /// Turn of a running spin in degrees, clockwise on screen, else 0.
    float spinDegrees() const;
    /// Vertical offset of a running bob in the element's units (± 10), else 0.
    float bobOffset() const;
    /// Scale of a pop while it enters (0.85 growing to 1), else 1.
    float popScale() const;
    /// Opacity of an entering fade or pop (0 growing to 1), else 1. Only what is drawn fades:
    /// colours, and so the rules' reading of a button's alpha, stay as they are.
    float fade() const;
    /// Whether the effect changes the element's size now: a running pulse, a pop entering.
    bool scaling() const {
        return playing(AnimatorClip::Pulse) || (playing(AnimatorClip::PopIn) && phase_ < 1);
    }

    void onEnable() override;
    void update() override;

private:
    bool playing(AnimatorClip c) const { return clip == c && isActiveAndEnabled(); }
    bool entering() const {
        return (playing(AnimatorClip::FadeIn) || playing(AnimatorClip::PopIn)) && phase_ < 1;
    }
    float phase_ = 0;
};

}  // namespace engine
