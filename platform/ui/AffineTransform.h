/*
 * Holds a 2D affine map in six floats, made by the static makers and joined by concat. Because
 * scale, rotate and translate put their step in front of the existing transform, a chain of them
 * reads from the outermost step to the innermost.
 */
#pragma once

#include <cmath>

#include "platform/ui/Geometry.h"

namespace platform {

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform makeScale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform makeTranslation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform makeRotation(float radians) {
        float cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // This transform followed by t.
    AffineTransform concat(const AffineTransform& t) const {
        return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
                c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    // The new step acts on a point first: identity, then translate(10, 0), then scale(2, 2) sends
    // x = 1 to 2 * 1 + 10 = 12, not 22.
    AffineTransform scale(float sx, float sy) const { return makeScale(sx, sy).concat(*this); }
    AffineTransform rotate(float radians) const { return makeRotation(radians).concat(*this); }
    AffineTransform translate(float x, float y) const { return makeTranslation(x, y).concat(*this); }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    bool isIdentity() const { return *this == AffineTransform{}; }
    bool operator==(const AffineTransform&) const = default;
};

}  // namespace platform
