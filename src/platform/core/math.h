// Small vector, colour and 2D affine types used by the engine and the game.
#pragma once

#include <cmath>

namespace lb {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    Vec2 xy() const { return {x, y}; }
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Colour channels as floats 0..1 (alpha may leave that range where a component says so).
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    friend bool operator==(Color p, Color q) {
        return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
    }
};

// Axis-aligned rectangle: min corner and size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

// A rectangle of whole pixels (of the screen, of the desktop): min corner and size.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(w) * h; }
    bool operator==(const PixelRect&) const = default;
};

// A 2D affine map with a separate z track: the game turns things only about the screen's axis.
struct Affine {
    float a = 1.0f, b = 0.0f;  // first column: where local +x goes
    float c = 0.0f, d = 1.0f;  // second column: where local +y goes
    float tx = 0.0f, ty = 0.0f;
    float sz = 1.0f, tz = 0.0f;

    static Affine trs(Vec3 t, float degrees, Vec3 s) {
        const float rad = degrees * 3.14159265358979323846f / 180.0f;
        const float cs = std::cos(rad), sn = std::sin(rad);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y, s.z, t.z};
    }
    Vec3 apply(Vec3 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, sz * p.z + tz};
    }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    friend Affine operator*(const Affine& m, const Affine& n) {
        return {m.a * n.a + m.c * n.b,
                m.b * n.a + m.d * n.b,
                m.a * n.c + m.c * n.d,
                m.b * n.c + m.d * n.d,
                m.a * n.tx + m.c * n.ty + m.tx,
                m.b * n.tx + m.d * n.ty + m.ty,
                m.sz * n.sz,
                m.sz * n.tz + m.tz};
    }
    Affine inverse() const {
        const float det = a * d - b * c;
        if (det == 0.0f) return {0, 0, 0, 0, 0, 0, 0, 0};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        const float isz = sz == 0.0f ? 0.0f : 1.0f / sz;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty), isz, -tz * isz};
    }
    // Turn of local +x in degrees.
    float rotationDegrees() const { return std::atan2(b, a) * 180.0f / 3.14159265358979323846f; }
    Vec3 scale() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d), sz}; }
};

}  // namespace lb
