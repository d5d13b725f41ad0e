/*
 * Value types for points, sizes, insets and rectangles, with the arithmetic for hit testing,
 * overlap and layout. A Rect keeps its size signed as given; the min and max accessors put the
 * edges in order, and the containment, overlap, union and rounding methods build on them. The
 * inset and offset methods work on the raw origin and size instead. Results are new values, and
 * the operands stay unchanged.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace platform {

// Screen geometry in points (floats), origin at the top left, y growing downwards.
struct Point {
    float x = 0;
    float y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    float width = 0;
    float height = 0;
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    float top = 0;
    float left = 0;
    float bottom = 0;
    float right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(float x, float y, float w, float h) : origin{x, y}, size{w, h} {}
    bool operator==(const Rect&) const = default;

    float x() const { return origin.x; }
    float y() const { return origin.y; }
    float width() const { return size.width; }
    float height() const { return size.height; }
    // A negative size reaches left or up from the origin: x 10 with width -4 gives minX 6 and maxX
    // 10. isEmpty() still reports such a rect as empty.
    float minX() const { return std::min(origin.x, origin.x + size.width); }
    float minY() const { return std::min(origin.y, origin.y + size.height); }
    float maxX() const { return std::max(origin.x, origin.x + size.width); }
    float maxY() const { return std::max(origin.y, origin.y + size.height); }
    float midX() const { return origin.x + size.width / 2; }
    float midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // Half-open: the right and bottom edges are outside, as hit testing expects.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // Edges may coincide here, unlike for a point, so a non-empty rect contains itself.
    bool contains(const Rect& r) const {
        return !r.isEmpty() && r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
    }
    // Strict comparisons: rects that only share an edge do not intersect, such as x 0 to 10 beside
    // x 10 to 20.
    bool intersects(const Rect& r) const {
        return !isEmpty() && !r.isEmpty() && r.minX() < maxX() && minX() < r.maxX() && r.minY() < maxY() &&
               minY() < r.maxY();
    }
    // Without overlap the result is a zero rect at the origin. Spans 0 to 10 and 6 to 20 give x 6
    // and width 10 - 6 = 4.
    Rect intersection(const Rect& r) const {
        if (!intersects(r)) return {};
        float x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
        return {x0, y0, std::min(maxX(), r.maxX()) - x0, std::min(maxY(), r.maxY()) - y0};
    }
    // An empty rect is skipped, so its origin does not stretch the result.
    Rect unionWith(const Rect& r) const {
        if (isEmpty()) return r;
        if (r.isEmpty()) return *this;
        float x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
        return {x0, y0, std::max(maxX(), r.maxX()) - x0, std::max(maxY(), r.maxY()) - y0};
    }
    // Both sides move, so the size shrinks by twice the amount: width 10 with dx 3 leaves 4.
    // Nothing is clamped: dx 6 leaves -2, which counts as empty, and negative amounts grow the
    // rect.
    Rect inset(float dx, float dy) const {
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
    Rect inset(const EdgeInsets& e) const {
        return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom};
    }
    Rect offset(float dx, float dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    // Rounds outwards so that the result covers the original: x 1.5 with width 2 ends at 3.5 and
    // becomes x 1 with width 4 - 1 = 3.
    Rect integral() const {
        float x0 = std::floor(minX()), y0 = std::floor(minY());
        return {x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0};
    }
};

}  // namespace platform
