#pragma once
// PaintAhead: paints the sprites a coming scene will show, one a frame, while the scene it
// sits in (a loading screen) runs; a first paint then never lands on a frame of play. Only
// paints when a renderer draws the pictures (SpriteArt::drawn).

#include <string>
#include <vector>

#include "engine/scene/behaviour.h"

namespace engine {

class PaintAhead final : public Behaviour {
public:
    /// The names to paint; empty: every registered sprite.
    std::vector<std::string> names;
    /// Pictures painted a frame; one keeps the frame within its time (a face costs ~4 ms).
    int perFrame = 1;

    void start() override;
    void update() override;
};

}  // namespace engine
