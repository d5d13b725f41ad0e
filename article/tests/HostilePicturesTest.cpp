// Pictures from outside on the article page and in the picture viewer: each is decoded no larger than
// it is shown (the viewer: at its largest zoom), and one whose header announces huge dimensions is
// never decoded. The pictures are made here and served by the stand-in.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include "article/ImageScrollViewController.h"
#include "article/tests/ArticlePageTest.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/tests/PngBytes.h"

using namespace platform;

namespace paperlark::testing {
namespace {

// A real, complete PNG of width x height black pixels at one bit each: about 100 kB for 30000 x 30000.
std::string blankOneBitPng(std::uint32_t width, std::uint32_t height) {
    std::string ihdr;
    pngtest::putBig(ihdr, width);
    pngtest::putBig(ihdr, height);
    ihdr += std::string("\x01\x00\x00\x00\x00", 5);  // 1-bit grey, no interlace
    const std::string row(1 + (width + 7) / 8, '\0');
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::string out;
    char buffer[1 << 16];
    for (std::uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = last ? 0 : uInt(row.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngtest::chunk("IHDR", ihdr) + pngtest::chunk("IDAT", out) +
           pngtest::chunk("IEND", "");
}

// The start of a baseline JPEG whose frame header announces width x height.
std::string announcingJpeg(unsigned width, unsigned height) {
    std::string jpeg("\xFF\xD8", 2);
    jpeg += std::string("\xFF\xC0\x00\x11\x08", 5);
    for (unsigned v : {height, width}) {
        jpeg.push_back(char(v >> 8));
        jpeg.push_back(char(v & 0xFF));
    }
    jpeg += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return jpeg + std::string("\xFF\xD9", 2);
}

void putLittle(std::string& out, unsigned value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8));
}

// A GIF of the given screen with `frames` one-pixel frames.
std::string manyFrameGif(unsigned width, unsigned height, int frames) {
    std::string out = "GIF89a";
    putLittle(out, width);
    putLittle(out, height);
    out += std::string("\x80\x00\x00", 3);
    out += std::string("\xff\x00\x00\x00\x00\xff", 6);
    for (int i = 0; i < frames; ++i) {
        out += std::string("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);
        out += std::string("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        out += std::string("\x02\x02\x44\x01\x00", 5);
    }
    return out + char(0x3B);
}

class HostilePictures : public ArticlePageTest {
protected:
    // An article whose only picture is `bytes`, served (with its middle-sized variant) at name.
    std::string serve(const std::string& name, const std::string& bytes, const std::string& type) {
        const std::string path = "/files/hostile/" + name;
        const auto reply = [bytes, type](const standin::Request&) { return standin::Reply::text(bytes, 200, type); };
        services.server->handle(path, "", reply);
        services.server->handle(path + ".m." + name.substr(name.find_last_of('.') + 1), "", reply);
        return baseUrl() + path;
    }
    Json articleShowing(const std::string& address) {
        Json item = firstArticle([](const Json& a) { return jsonHas(a, "descriptionchn"); });
        item["attachList"] = Json::array({{{"attachtype", "image"}, {"attachpath", address}, {"attachname", "图1"}}});
        return item;
    }
    // Lets the picture view's fetch run out, whatever came of it.
    void waitForPicture(const std::shared_ptr<RemoteImageView>& view) {
        ASSERT_NE(view, nullptr);
        const std::string url = view->imageURL();
        ASSERT_EQ(url.rfind(baseUrl(), 0), 0u);
        const std::string path = url.substr(baseUrl().size());
        ASSERT_TRUE(runUntil(
            [&] { return !services.server->requestsFor(path).empty() && !ImageLoader::shared().isLoading(url); }));
        advance(1);
    }
};

TEST_F(HostilePictures, ThePageAndTheViewerDecodeNoLargerThanTheyShow) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* type;
        bool shown;
    };
    const Case cases[] = {
        {"big.png", pngtest::grey(3000, 2000), "image/png", true},
        {"huge.png", blankOneBitPng(30000, 30000), "image/png", false},
        {"huge.jpg", announcingJpeg(30000, 30000), "image/jpeg", false},
        {"frames.gif", manyFrameGif(2000, 2000, 10000), "image/gif", true},
    };
    const float scale = std::max(1.f, Screen::main().scale());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json item = articleShowing(serve(c.name, c.bytes, c.type));
        writeItemFile(item);
        open(item["itemID"]);
        auto picture = this->picture();
        waitForPicture(picture);
        const float pageWidth = page->view()->bounds().width();
        const auto placeholder = picture->placeholderImage();
        if (c.shown) {
            ASSERT_NE(picture->image(), placeholder);
            EXPECT_LE(picture->image()->pixelWidth(), int(pageWidth * scale));
            EXPECT_FLOAT_EQ(picture->frame().width(), pageWidth);  // shown across the page, as before
        } else {
            EXPECT_EQ(picture->image(), placeholder);
        }

        tap(picture);
        advance(1);
        auto viewer = std::dynamic_pointer_cast<ImageScrollViewController>(nav->topViewController());
        ASSERT_NE(viewer, nullptr);
        auto first = viewer->pageAt(0);
        ASSERT_NE(first, nullptr);
        waitForPicture(first->remoteImageView());
        const auto shown = first->remoteImageView()->image();
        if (c.shown) {
            ASSERT_NE(shown, nullptr);
            const Size pageSize = first->bounds().size;
            EXPECT_LE(shown->pixelWidth(), int(pageSize.width * first->maximumZoomScale() * scale));
            EXPECT_LE(shown->pixelHeight(), int(pageSize.height * first->maximumZoomScale() * scale));
            EXPECT_FLOAT_EQ(first->remoteImageView()->frame().width(), pageSize.width);
            EXPECT_FALSE(isShowing(MyScrollView::kFailedText));
        } else {
            EXPECT_EQ(shown, nullptr);
            EXPECT_TRUE(isShowing(MyScrollView::kFailedText)) << "a black page says nothing";
        }
        nav->popToRootViewController(false);
        advance(1);
        page.reset();
    }
}

}  // namespace
}  // namespace paperlark::testing
