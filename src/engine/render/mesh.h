#pragma once
// Mesh: flat-shaded triangles with a colour per vertex, in the local space of the object that
// shows it. One mesh is shared by every object showing the same model.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec.h"

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;  ///< the face's normal: no vertex is shared by two faces
    Color color;
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    /// Three per triangle, counter-clockwise seen from outside.
    std::vector<uint32_t> indices;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace engine
