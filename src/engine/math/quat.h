#pragma once
// Rotations. Axes: x right, y up, z forward; a positive yaw turns +z toward +x.

#include "engine/math/vec.h"

namespace engine {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    /// Rotation of `degrees` about `axis` (need not be unit length).
    static Quat angleAxis(float degrees, Vec3 axis);
    /// Euler angles in degrees, applied z, then x, then y.
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
    /// Rotation that looks along `forward` with +y kept as up as far as possible.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

    /// Angle in degrees between two rotations (0 to 180).
    static float angle(Quat a, Quat b);
    /// Spherical interpolation along the shortest arc.
    static Quat slerp(Quat a, Quat b, float t);
    /// Turns `from` toward `to` by at most `maxDegrees` along the shortest arc; lands exactly on
    /// `to` when it is that close.
    static Quat rotateTowards(Quat from, Quat to, float maxDegrees);

    /// Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const;
    Quat normalized() const;
    Quat inverse() const { return {-x, -y, -z, w}; }

    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend Vec3 operator*(Quat q, Vec3 v) {
        Vec3 u{q.x, q.y, q.z};
        Vec3 t = Vec3::cross(u, v) * 2.0f;
        return v + t * q.w + Vec3::cross(u, t);
    }
    friend bool operator==(Quat a, Quat b) = default;
};

}  // namespace engine
