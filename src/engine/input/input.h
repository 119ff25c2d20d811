#pragma once
// Input: the primary pointer (mouse or touch), as the platform fed it for this frame.

#include "engine/math/vec.h"

namespace engine {

class Input {
public:
    /// The pointer went down during this frame.
    bool pointerDown() const { return down_; }
    /// The pointer went up during this frame.
    bool pointerUp() const { return up_; }
    /// The pointer is held.
    bool pointerHeld() const { return held_; }
    /// Where the pointer is, in screen pixels from the bottom-left corner.
    Vec2 pointerPosition() const { return position_; }

    // Fed by the platform (or a script) before the frame runs.
    void pressAt(Vec2 screen) {
        down_ = held_ = true;
        position_ = screen;
    }
    void releaseAt(Vec2 screen) {
        up_ = true;
        held_ = false;
        position_ = screen;
    }
    void moveTo(Vec2 screen) { position_ = screen; }
    /// Hides this frame's press from whoever polls the pointer (the interface took it).
    void takePress() { down_ = false; }
    /// Clears the per-frame edges once the frame is over.
    void endFrame() { down_ = up_ = false; }

private:
    bool down_ = false, up_ = false, held_ = false;
    Vec2 position_{};
};

}  // namespace engine
