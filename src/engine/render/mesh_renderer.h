#pragma once
// MeshRenderer: shows a mesh at its object's transform, while the object is active in the
// hierarchy and the renderer enabled. Plain data: the platform's renderer reads it each frame.

#include "engine/math/color.h"
#include "engine/math/vec.h"
#include "engine/render/mesh.h"
#include "engine/scene/behaviour.h"

namespace engine {

class MeshRenderer final : public Behaviour {
public:
    MeshPtr mesh;
    /// Multiplies the mesh's vertex colours (alpha included).
    Color tint = Color::white();
    /// Size on the ground (x, z in the object's space) of the soft dark blob drawn under it;
    /// zero for none.
    Vec2 shadowSize{};
};

}  // namespace engine
