#pragma once
// FrameFit: where the game's portrait frame sits in a window of any shape. The frame keeps
// the shape of the reference canvas (9 × 16), as large as the window allows, centred; the
// rest of the window is plain bars, beside the frame in a wide window, above and below it in
// a tall one. The engine sees only the frame: its screen is the frame's size, and pointer
// positions are mapped into it. A press on a bar reaches nothing.

#include "engine/math/vec.h"

namespace platform {

struct FrameFit {
    int windowWidth = 0, windowHeight = 0;
    /// The frame, in window pixels from the window's bottom-left corner (as GL counts).
    int x = 0, y = 0, width = 0, height = 0;

    /// The portrait frame fitted into a `windowWidth` × `windowHeight` window.
    static FrameFit portrait(int windowWidth, int windowHeight);

    /// A window point (pixels from the top-left, y down, as windows report them) in the
    /// engine's frame coordinates (pixels from the frame's bottom-left, y up).
    engine::Vec2 toFrame(engine::Vec2 windowPoint) const;
    /// Whether a window point (top-left, y down) lies on the frame rather than on a bar.
    bool onFrame(engine::Vec2 windowPoint) const;
    /// The frame's centre in window coordinates (top-left, y down).
    engine::Vec2 centre() const;
};

/// The shape the frame keeps: the reference canvas's.
inline constexpr int kFrameAspectWidth = 9, kFrameAspectHeight = 16;

}  // namespace platform
