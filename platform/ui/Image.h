#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {

// A decoded picture: 8-bit RGBA pixels (not premultiplied) with a scale (2 for "@2x" files), so its
// size in points is pixels / scale. May carry stretchable caps for drawing at other sizes.
// A PNG or JPEG is checked and measured when the picture is made but decoded at its first reading or
// drawing (a picture made for a view that is not drawn yet costs no decoding); should its image data
// then prove damaged, the pixels are transparent.
class Image {
public:
    // PNG, JPEG or GIF (first frame). Null when the file is missing or not a picture. A scale of 0
    // takes it from the name ("@2x" -> 2).
    static std::shared_ptr<Image> imageWithContentsOfFile(const std::string& path, float scale = 0);
    static std::shared_ptr<Image> imageWithData(const std::string& bytes, float scale = 1);
    // name (with or without ".png") looked up in directory: "name@2x.png" first when screenScale >= 2.
    static std::shared_ptr<Image> imageNamed(const std::string& directory, const std::string& name, float screenScale);
    static std::shared_ptr<Image> withPixels(int width, int height, std::vector<std::uint8_t> rgba, float scale = 1);

    Size size() const { return {float(width_) / scale_, float(height_) / scale_}; }
    float scale() const { return scale_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    const std::vector<std::uint8_t>& rgba() const;
    // The pixels as premultiplied 32-bit ARGB words in the machine's byte order (the drawing library's
    // picture format), rows rowBytes apart. A PNG not decoded yet is decoded straight into them (and
    // stays undecoded here): a picture that is only drawn never holds a second copy of its pixels.
    void copyPremultipliedArgb(std::uint8_t* rows, std::size_t rowBytes) const;
    // Makes those words now (decoding a PNG), kept for the drawings to copy: for a picture that will
    // be drawn soon, made ahead on another thread. They stay as long as the picture.
    void prepareForDrawing() const;
    // Those words once made (packed rows, width x 4 bytes apart), kept alive as long as the pointer
    // is held; null before. They never change.
    std::shared_ptr<const std::uint8_t> preparedArgb() const;
    // The file it came from, if any.
    const std::string& path() const { return path_; }

    // The part inside rect (in points), clamped to the picture; null if nothing is left.
    std::shared_ptr<Image> crop(const Rect& rect) const;
    // Caps (in points) that keep their size when the picture is drawn larger; the middle stretches.
    std::shared_ptr<Image> stretchableImage(int leftCapWidth, int topCapHeight) const;
    std::shared_ptr<Image> resizableImageWithCapInsets(const EdgeInsets& insets) const;
    EdgeInsets capInsets() const { return caps_; }
    bool isResizable() const { return resizable_; }

private:
    struct Pixels;
    Image() = default;
    static std::shared_ptr<Image> make(int width, int height, float scale, std::shared_ptr<Pixels> pixels);
    int width_ = 0;
    int height_ = 0;
    float scale_ = 1;
    // Shared by the copies with other caps.
    std::shared_ptr<Pixels> pixels_;
    std::string path_;
    EdgeInsets caps_;
    bool resizable_ = false;
};

// The pictures the calling thread has decoded so far (PNG, JPEG, or anything through gdk-pixbuf): tests
// check with it which thread does the decoding.
std::size_t picturesDecodedOnThisThread();
void countPictureDecodedOnThisThread();

}  // namespace platform
