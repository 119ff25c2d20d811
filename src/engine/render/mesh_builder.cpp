#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Maps a point on a circle (u, v) and a height h to a 3D point for a shape along `axis`.
Vec3 alongAxis(Axis axis, float u, float v, float h) {
    switch (axis) {
        case Axis::X:
            return {h, u, v};
        case Axis::Y:
            return {v, h, u};
        default:
            return {u, v, h};
    }
}

}  // namespace

void Bounds::include(Vec3 p) {
    if (!valid) {
        min = max = p;
        valid = true;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

Bounds boundsOf(const Mesh& mesh) {
    Bounds b;
    for (const MeshVertex& v : mesh.vertices) b.include(v.position);
    return b;
}

void MeshBuilder::emit(Vec3 a, Vec3 b, Vec3 c, Color ca, Color cb, Color cc) {
    Vec3 pa = pose_.apply(a), pb = pose_.apply(b), pc = pose_.apply(c);
    // A mirroring scale turns the winding over; keep faces pointing outward.
    if (pose_.scale.x * pose_.scale.y * pose_.scale.z < 0) {
        std::swap(pb, pc);
        std::swap(cb, cc);
    }
    Vec3 n = Vec3::cross(pb - pa, pc - pa);
    // Slivers thinner than float noise (a ball's pole, a wedge's edge) have no direction.
    float longest = std::max({(pb - pa).length(), (pc - pb).length(), (pa - pc).length()});
    if (n.length() <= 1e-5f * longest * longest) return;
    n = n.normalized();
    auto base = static_cast<uint32_t>(mesh_.vertices.size());
    mesh_.vertices.push_back({pa, n, ca});
    mesh_.vertices.push_back({pb, n, cb});
    mesh_.vertices.push_back({pc, n, cc});
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::triangle(Vec3 a, Vec3 b, Vec3 c, Color color) {
    emit(a, b, c, color, color, color);
}

void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
    quad(a, b, c, d, color, color, color, color);
}

void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color ca, Color cb, Color cc, Color cd) {
    const size_t before = mesh_.vertices.size();
    emit(a, b, c, ca, cb, cc);
    emit(a, c, d, ca, cc, cd);
    // A flat quad's two triangles share the corners of their common edge: a third fewer
    // vertices to shade.
    if (mesh_.vertices.size() != before + 6 ||
        mesh_.vertices[before].normal != mesh_.vertices[before + 3].normal)
        return;
    const auto base = static_cast<uint32_t>(before);
    auto same = [](const MeshVertex& p, const MeshVertex& q) {
        return p.position == q.position && p.normal == q.normal && p.color == q.color;
    };
    uint32_t* second = &mesh_.indices[mesh_.indices.size() - 3];
    size_t kept = before + 3;
    for (size_t k = 0; k < 3; ++k) {
        const MeshVertex v = mesh_.vertices[before + 3 + k];
        uint32_t at = static_cast<uint32_t>(kept);
        for (uint32_t j = 0; j < 3; ++j)
            if (same(v, mesh_.vertices[before + j])) at = base + j;
        if (at == kept) mesh_.vertices[kept++] = v;
        second[k] = at;
    }
    mesh_.vertices.resize(kept);
}

void MeshBuilder::box(Vec3 center, Vec3 size, Color color, unsigned faces) {
    taperedBox({center.x, center.y - size.y * 0.5f, center.z}, {size.x, size.z}, {size.x, size.z},
               size.y, color, {}, faces);
}

void MeshBuilder::taperedBox(Vec3 c, Vec2 bottom, Vec2 top, float height, Color color,
                             Vec2 topShift, unsigned faces) {
    float bx = bottom.x * 0.5f, bz = bottom.y * 0.5f;
    float tx = top.x * 0.5f, tz = top.y * 0.5f;
    float y0 = c.y, y1 = c.y + height;
    float sx = c.x + topShift.x, sz = c.z + topShift.y;
    // Bottom corners, then top corners: (-x,-z) (+x,-z) (+x,+z) (-x,+z).
    Vec3 b0{c.x - bx, y0, c.z - bz}, b1{c.x + bx, y0, c.z - bz}, b2{c.x + bx, y0, c.z + bz},
        b3{c.x - bx, y0, c.z + bz};
    Vec3 t0{sx - tx, y1, sz - tz}, t1{sx + tx, y1, sz - tz}, t2{sx + tx, y1, sz + tz},
        t3{sx - tx, y1, sz + tz};
    if (faces & kBoxTop) quad(t0, t3, t2, t1, color);
    if (faces & kBoxBottom) quad(b0, b1, b2, b3, color);
    if (faces & kBoxPlusZ) quad(b3, b2, t2, t3, color);
    if (faces & kBoxMinusZ) quad(b1, b0, t0, t1, color);
    if (faces & kBoxPlusX) quad(b2, b1, t1, t2, color);
    if (faces & kBoxMinusX) quad(b0, b3, t3, t0, color);
}

void MeshBuilder::cylinder(Vec3 center, float radius, float length, Axis axis, Color side,
                           Color caps, int segments) {
    segments = std::max(segments, 3);
    float h = length * 0.5f;
    Vec3 lo = center + alongAxis(axis, 0, 0, -h), hi = center + alongAxis(axis, 0, 0, h);
    for (int i = 0; i < segments; ++i) {
        float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
        float u0 = std::cos(a0) * radius, v0 = std::sin(a0) * radius;
        float u1 = std::cos(a1) * radius, v1 = std::sin(a1) * radius;
        Vec3 p0 = center + alongAxis(axis, u0, v0, -h), p1 = center + alongAxis(axis, u1, v1, -h);
        Vec3 q0 = center + alongAxis(axis, u0, v0, h), q1 = center + alongAxis(axis, u1, v1, h);
        quad(p0, p1, q1, q0, side);
        triangle(hi, q0, q1, caps);
        triangle(lo, p1, p0, caps);
    }
}

void MeshBuilder::cone(Vec3 base, float radius, float height, Color color, int segments) {
    segments = std::max(segments, 3);
    Vec3 tip = base + Vec3{0, height, 0};
    for (int i = 0; i < segments; ++i) {
        float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
        Vec3 p0 = base + Vec3{std::sin(a0) * radius, 0, std::cos(a0) * radius};
        Vec3 p1 = base + Vec3{std::sin(a1) * radius, 0, std::cos(a1) * radius};
        triangle(p0, p1, tip, color);
        triangle(base, p1, p0, color);
    }
}

void MeshBuilder::ball(Vec3 center, float radius, Color color, int rings, int segments) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    auto point = [&](int ring, int seg) {
        if (ring == 0) return center + Vec3{0, radius, 0};
        if (ring == rings) return center - Vec3{0, radius, 0};
        float polar =
            std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
        float az = kTau * static_cast<float>(seg) / static_cast<float>(segments);
        return center + Vec3{std::sin(polar) * std::sin(az), std::cos(polar),
                             std::sin(polar) * std::cos(az)} *
                            radius;
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            Vec3 a = point(r, s), b = point(r + 1, s), c = point(r + 1, s + 1), d = point(r, s + 1);
            // The poles' quads fold to triangles; emit drops the empty half.
            quad(a, b, c, d, color);
        }
}

void MeshBuilder::append(const Mesh& other) {
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        const MeshVertex& a = other.vertices[other.indices[i]];
        const MeshVertex& b = other.vertices[other.indices[i + 1]];
        const MeshVertex& c = other.vertices[other.indices[i + 2]];
        emit(a.position, b.position, c.position, a.color, b.color, c.color);
    }
}

}  // namespace engine
