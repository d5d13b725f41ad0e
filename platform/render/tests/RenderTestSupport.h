#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/testing/TempFolder.h"

namespace rendertest {

// Colours compared per channel with room for antialiasing and 8-bit rounding.
inline ::testing::AssertionResult near(const platform::Color& got, const platform::Color& want,
                                       float tolerance = 0.03f) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got rgba(" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                                         << ") want rgba(" << want.r << ", " << want.g << ", " << want.b << ", "
                                         << want.a << ")";
}

// A picture of one colour.
inline std::shared_ptr<platform::Image> solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                              std::uint8_t a = 255, float scale = 1) {
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = a;
    return platform::Image::withPixels(w, h, std::move(px), scale);
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { platform::RunLoop::reset(true); }
    // The colour at a point (in points) of a picture drawn at scale.
    static platform::Color at(const platform::Surface& s, float x, float y, float scale = 1) {
        return s.pixelAt(int(x * scale), int(y * scale));
    }
    // Pixels in a rect (points) darker than mid-grey: where text or lines were drawn.
    static int darkPixels(const platform::Surface& s, const platform::Rect& r, float scale = 1) {
        int n = 0;
        for (int y = int(r.minY() * scale); y < int(r.maxY() * scale); ++y)
            for (int x = int(r.minX() * scale); x < int(r.maxX() * scale); ++x) {
                auto c = s.pixelAt(x, y);
                if (c.a > 0.5f && c.r + c.g + c.b < 1.5f) ++n;
            }
        return n;
    }
    // Pixels in a rect (points) that are nearly white and opaque.
    static int whitePixels(const platform::Surface& s, const platform::Rect& r, float scale = 1) {
        int n = 0;
        for (int y = int(r.minY() * scale); y < int(r.maxY() * scale); ++y)
            for (int x = int(r.minX() * scale); x < int(r.maxX() * scale); ++x) {
                auto c = s.pixelAt(x, y);
                if (c.a > 0.9f && c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++n;
            }
        return n;
    }
    // A folder of this test's own, removed with the fixture.
    std::filesystem::path tempDir() const { return folder_.path(); }

private:
    platform::TempFolder folder_{"paperlark-render"};
};

}  // namespace rendertest
