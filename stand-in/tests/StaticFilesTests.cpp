#include "StandinFixture.h"

#include "stand-in/ByteRange.h"

#include <cairo.h>

#include <fstream>

namespace standin::testing {
namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ByteRangeTest, ParsesSingleRanges) {
    using O = ByteRange::Outcome;
    struct Case {
        std::string header;
        O outcome;
        std::uint64_t first, length;
    };
    // The size is 100, so the last byte is 99. An end past it is cut: 95-200 gives bytes 95 to 99,
    // length 5. A suffix counts from the end: -3 starts at 97, and -500 is cut to all 100 bytes
    // but stays Partial. Reversed, multiple, malformed or non-byte ranges fall back to Whole.
    const std::vector<Case> cases = {
        {"bytes=0-9", O::Partial, 0, 10},
        {"bytes=90-", O::Partial, 90, 10},
        {"bytes=95-200", O::Partial, 95, 5},
        {"bytes=-3", O::Partial, 97, 3},
        {"bytes=-500", O::Partial, 0, 100},
        {"bytes=99-99", O::Partial, 99, 1},
        {"bytes=100-", O::Unsatisfiable, 0, 0},
        {"bytes=100-120", O::Unsatisfiable, 0, 0},
        {"bytes=-0", O::Unsatisfiable, 0, 0},
        {"bytes=5-2", O::Whole, 0, 100},
        {"bytes=0-1,4-5", O::Whole, 0, 100},
        {"items=0-1", O::Whole, 0, 100},
        {"bytes=a-b", O::Whole, 0, 100},
        {"bytes=-", O::Whole, 0, 100},
        {"", O::Whole, 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const auto range = ByteRange::parse(c.header, 100);
        EXPECT_EQ(range.outcome, c.outcome);
        // The zeros in the unsatisfiable rows are only fillers; first and length are not compared
        // there.
        if (c.outcome == O::Unsatisfiable) continue;
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.length, c.length);
    }
}

TEST_F(StandinTest, ServesRangesAnd416) {
    const std::string path = "/files/pdf/fulltext-2.pdf";
    const std::string whole = readFile(folder / "files/pdf/fulltext-2.pdf");
    // Also stops the test when the file could not be read, and keeps the ranges below inside it.
    ASSERT_GT(whole.size(), 100u);
    const std::string size = std::to_string(whole.size());

    auto full = client().Get(path.c_str());
    ASSERT_TRUE(full);
    EXPECT_EQ(full->status, 200);
    EXPECT_EQ(full->body, whole);
    EXPECT_EQ(full->get_header_value("Content-Type"), "application/pdf");

    // Both ends are inclusive: 10-49 is 49 - 10 + 1 = 40 bytes.
    auto part = client().Get(path.c_str(), {{"Range", "bytes=10-49"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->get_header_value("Content-Range"), "bytes 10-49/" + size);
    EXPECT_EQ(part->body, whole.substr(10, 40));

    auto tail = client().Get(path.c_str(), {{"Range", "bytes=" + std::to_string(whole.size() - 7) + "-"}});
    EXPECT_EQ(tail->status, 206);
    EXPECT_EQ(tail->body, whole.substr(whole.size() - 7));

    // A start equal to the size is one past the last byte, the smallest start that cannot be
    // satisfied.
    auto beyond = client().Get(path.c_str(), {{"Range", "bytes=" + size + "-"}});
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->status, 416);
    EXPECT_EQ(beyond->get_header_value("Content-Range"), "bytes */" + size);
    EXPECT_TRUE(beyond->body.empty());
}

TEST_F(StandinTest, IgnoreRangeAnswersWholeFile) {
    server->setIgnoreRange(true);
    const std::string whole = readFile(folder / "files/pictures/photo-1.jpg");
    // One ordinary range and one with a very large start: with the switch on, neither 206 nor 416
    // may come back.
    for (const char* range : {"bytes=10-49", "bytes=99999999-"}) {
        auto reply = client().Get("/files/pictures/photo-1.jpg", {{"Range", range}});
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->body, whole);
        EXPECT_EQ(reply->get_header_value("Content-Type"), "image/jpeg");
        EXPECT_FALSE(reply->has_header("Content-Range"));
    }
}

// The grid lays its new-journal ribbon over a cover's top-right corner (45 of its 88 points wide and
// 120 high, from the right edge): the title printed on the cover stays out of it.
TEST_F(StandinTest, CoverTitlesStayClearOfTheRibbonCorner) {
    int covers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "files" / "covers")) {
        SCOPED_TRACE(entry.path().filename().string());
        // Cairo returns a surface object even when loading fails, so the status tells, not a null
        // check.
        cairo_surface_t* png = cairo_image_surface_create_from_png(entry.path().c_str());
        ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
        const int width = cairo_image_surface_get_width(png), height = cairo_image_surface_get_height(png);
        const int stride = cairo_image_surface_get_stride(png);
        const unsigned char* data = cairo_image_surface_get_data(png);
        // Rows are found by stride, since they may be padded. The mask drops the top byte, which
        // is not colour.
        const auto pixel = [&](int x, int y) {
            return *reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride +
                                                           static_cast<size_t>(x) * 4) &
                   0xffffff;
        };
        // The pixel near the top-left corner stands for the cover's plain background.
        const std::uint32_t paper = pixel(1, 1);
        int covered = 0;
        // On an 88 by 120 picture this scans columns 43 to 87 and rows 0 to 45. Multiplying before
        // dividing matters: 46 / 120 alone is 0 in integers.
        for (int y = 0; y < height * 46 / 120; ++y)
            for (int x = width / 2 - 1; x < width; ++x) covered += pixel(x, y) != paper;
        EXPECT_EQ(covered, 0);
        cairo_surface_destroy(png);
        ++covers;
    }
    // An empty folder would otherwise pass without a single cover looked at.
    EXPECT_GT(covers, 10);
}

TEST_F(StandinTest, PathsStayInsideTheDataFolder) {
    // The file lies beside the data folder and its name begins with the folder's name, so a bare
    // text-prefix comparison would take it for being inside.
    std::ofstream(folder.parent_path() / (folder.filename().string() + "-secret.txt")) << "secret";
    std::error_code error;
    std::filesystem::create_symlink("/etc", folder / "files" / "escape", error);
    // Without the link, the escape paths would be refused merely for not existing.
    ASSERT_FALSE(error);

    // The last entry is 28 characters of a good path, a NUL and an x; the length 30 keeps the NUL
    // from ending the string early.
    const std::vector<std::string> unsafe = {
        "/../" + folder.filename().string() + "-secret.txt",
        "/files/../../etc/passwd",
        "/files/pictures/./figure-1.png",
        "/files/escape/passwd",
        "files/pictures/figure-1.png",
        "/files/pictures",
        "",
        std::string("/files/pictures/figure-1.png\0x", 30),
    };
    for (const auto& path : unsafe) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(server->files().resolve(path));
    }
    // The counterpart: the same picture by its plain path does resolve, so the refusals above are
    // not due to a missing file.
    EXPECT_TRUE(server->files().resolve("/files/pictures/figure-1.png"));

    // Over HTTP too, with the dots sent as they are and escaped.
    for (const char* path : {"/../etc/passwd", "/files/%2e%2e/%2e%2e/etc/passwd", "/files/escape/passwd"}) {
        auto reply = client().Get(path);
        ASSERT_TRUE(reply) << path;
        EXPECT_EQ(reply->status, 404) << path;
        EXPECT_EQ(reply->body.find("root:"), std::string::npos) << path;
    }
    // The file is outside the data folder, so it is removed here by name; the error argument keeps
    // a failed removal from throwing.
    std::filesystem::remove(folder.parent_path() / (folder.filename().string() + "-secret.txt"), error);
}

}  // namespace
}  // namespace standin::testing
