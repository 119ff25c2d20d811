#pragma once
// MeshBuilder: appends flat-shaded parts (boxes, tapered boxes, cylinders, cones, balls, quads)
// to a Mesh. Every face gets vertices of its own carrying its normal, so edges stay crisp (a
// flat quad's two triangles share theirs). Parts are given in their own space and placed by the
// builder's current pose.
//
//   engine::Mesh mesh;
//   engine::MeshBuilder b(mesh);
//   b.box({0, 0.5f, 0}, {2, 1, 4}, red);
//   b.setPose({{0.9f, 0.35f, 1.3f}, engine::Quat::euler(0, 45, 0)});
//   b.cylinder({}, 0.35f, 0.3f, engine::Axis::X, grey);

#include "engine/math/color.h"
#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/render/mesh.h"

namespace engine {

enum class Axis { X, Y, Z };

/// Where a part goes: scaled, then turned, then moved.
struct Pose {
    Vec3 position{};           ///< where the part's origin lands
    Quat rotation{};           ///< turn applied after scaling
    Vec3 scale = Vec3::one();  ///< per axis; a negative one mirrors

    Vec3 apply(Vec3 p) const { return position + rotation * Vec3::scale(p, scale); }
};

/// Axis-aligned box holding every vertex of a mesh; empty() when it has none.
struct Bounds {
    Vec3 min{}, max{};   ///< corners, meaningful only when not empty()
    bool valid = false;  ///< set by the first include()

    bool empty() const { return !valid; }
    Vec3 size() const { return max - min; }
    void include(Vec3 p);
};

Bounds boundsOf(const Mesh& mesh);

/// Faces of a box, to leave out one that another part always hides: a software rasterizer
/// pays for a hidden pixel nearly what it pays for a shown one.
enum BoxFace : unsigned {
    kBoxTop = 1,
    kBoxBottom = 2,
    kBoxPlusZ = 4,
    kBoxMinusZ = 8,
    kBoxPlusX = 16,
    kBoxMinusX = 32,
    kBoxAll = 63,
};

class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& mesh) : mesh_(mesh) {}

    /// The pose applied to every part added from now on.
    void setPose(const Pose& pose) { pose_ = pose; }
    const Pose& pose() const { return pose_; }

    /// One triangle, counter-clockwise seen from its front. Degenerate ones are dropped.
    void triangle(Vec3 a, Vec3 b, Vec3 c, Color color);
    /// Two triangles, corners counter-clockwise seen from the front.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color);
    /// The same with a colour per corner, blended across the face.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color ca, Color cb, Color cc, Color cd);
    /// A box around `center`, with the `faces` given (`BoxFace` bits).
    void box(Vec3 center, Vec3 size, Color color, unsigned faces = kBoxAll);
    /// A box whose top face differs from its bottom: `bottom` and `top` are x, z sizes, the
    /// top is shifted by `topShift` (x, z). A zero top depth makes a wedge.
    void taperedBox(Vec3 bottomCenter, Vec2 bottom, Vec2 top, float height, Color color,
                    Vec2 topShift = {}, unsigned faces = kBoxAll);
    /// A closed cylinder along `axis`, `length` long, centred on `center`.
    void cylinder(Vec3 center, float radius, float length, Axis axis, Color side, Color caps,
                  int segments = 12);
    void cylinder(Vec3 center, float radius, float length, Axis axis, Color color,
                  int segments = 12) {
        cylinder(center, radius, length, axis, color, color, segments);
    }
    /// A cone standing on its base along +y.
    void cone(Vec3 baseCenter, float radius, float height, Color color, int segments = 8);
    /// A low-poly ball.
    void ball(Vec3 center, float radius, Color color, int rings = 4, int segments = 8);
    /// Every triangle of another mesh, placed by the current pose.
    void append(const Mesh& other);

private:
    void emit(Vec3 a, Vec3 b, Vec3 c, Color ca, Color cb, Color cc);
    Mesh& mesh_;
    Pose pose_{};
};

}  // namespace engine
