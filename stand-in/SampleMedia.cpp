/*
 * Draws the sample pictures, covers, PDFs and pages below a data folder, and finds captions by
 * path. write() walks through the files; ensure() skips those that exist and passes the rest to
 * drawOnce(), which copies bytes kept from an earlier drawing or runs the drawing function and
 * keeps its result. That store is shared by the whole process and guarded by a mutex, so a second
 * data folder is filled without drawing again. The writers put their output under a ".part" name
 * and rename it.
 */
#include "stand-in/SampleMedia.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

namespace standin::SampleMedia {
namespace fs = std::filesystem;
namespace {

// Pango tries these families in order; the last one is a generic fallback.
const char* const kFont = "Noto Sans CJK SC, Noto Serif CJK SC, sans";

struct Colour {
    double r, g, b;
};

// The cast keeps the index within the palette even for a negative n. The 6 must match the number
// of colours; n = 8 gives the same colour as n = 2.
Colour colourFor(int n) {
    static const Colour palette[] = {{0.16, 0.45, 0.70}, {0.80, 0.33, 0.20}, {0.20, 0.60, 0.40},
                                     {0.55, 0.35, 0.65}, {0.85, 0.60, 0.15}, {0.30, 0.30, 0.35}};
    return palette[static_cast<unsigned>(n) % 6];
}

// Sizes and positions are in the surface's units: pixels for pictures, points for PDFs. y is the
// top of the text, and the colour is the one last set on cr.
void drawText(cairo_t* cr, const std::string& text, double x, double y, double width, int size) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string(kFont);
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

// A plain picture: coloured background, a few bars like a chart, a caption.
void drawPicture(cairo_t* cr, int width, int height, int n, const std::string& caption) {
    const Colour c = colourFor(n);
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    const int bars = 5;
    for (int i = 0; i < bars; ++i) {
        // The remainder gives one to four steps of 15% of the height. For n = 1 the bars are 4, 3,
        // 2, 1 and 4 steps high, so at 320 pixels 192, 144, 96, 48 and 192. The pattern repeats
        // after four values of n.
        const double barHeight = height * 0.15 * (1 + (i * 7 + n * 3) % 4);
        cairo_rectangle(cr, width * (0.1 + i * 0.16), height * 0.9 - barHeight, width * 0.1, barHeight);
    }
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    drawText(cr, caption, width * 0.06, height * 0.05, width * 0.88, std::max(10, height / 12));
}

// A strip picture (the end-of-article banner): coloured background, a band of bars at the right and
// the caption large enough to read on a strip a few lines high.
void drawStrip(cairo_t* cr, int width, int height, int n, const std::string& caption) {
    const Colour c = colourFor(n);
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    for (int i = 0; i < 4; ++i) {
        // Steps of 20% here, so the tallest bar takes 80% of the strip and ends 10% below its top.
        const double barHeight = height * 0.2 * (1 + (i * 7 + n * 3) % 4);
        cairo_rectangle(cr, width * (0.72 + i * 0.065), height * 0.9 - barHeight, width * 0.04, barHeight);
    }
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Multiplied before dividing: in whole numbers 2 / 5 alone would be 0.
    const int size = std::max(10, height * 2 / 5);
    // The factor 1.3 allows for the line height when centring. On a strip seven times as wide as
    // high the caption's box ends at 4.92 heights and the bars begin at 5.04, so they stay apart.
    drawText(cr, caption, height * 0.3, (height - size * 1.3) / 2, width * 0.66, size);
}

// A journal cover: the title wraps in the left half, clear of the top-right corner where the grid lays its
// new-journal ribbon; a band of short bars at the foot.
void drawCover(cairo_t* cr, int width, int height, int n, const std::string& caption) {
    const Colour c = colourFor(n);
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    for (int i = 0; i < 5; ++i) {
        // Steps of 6%, so the bars cover at most 24% of the height and leave the rest to the
        // title.
        const double barHeight = height * 0.06 * (1 + (i * 7 + n * 3) % 4);
        cairo_rectangle(cr, width * (0.1 + i * 0.16), height * 0.92 - barHeight, width * 0.1, barHeight);
    }
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Starting at 6% with a width of 44%, the title ends exactly at the middle of the cover.
    drawText(cr, caption, width * 0.06, height * 0.05, width * 0.44, std::max(10, height / 12));
}

// temp lies beside target, so the rename stays on one file system and readers don't see a
// half-written file under the final name.
bool replaceWith(const fs::path& temp, const fs::path& target) {
    std::error_code error;
    fs::rename(temp, target, error);
    if (error) fs::remove(temp, error);
    return !error;
}

// draw is a plain function pointer; the three painters above share its signature, so any of them
// fits.
bool writePng(const fs::path& target, int width, int height, int n, const std::string& caption,
              void (*draw)(cairo_t*, int, int, int, const std::string&) = drawPicture) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    draw(cr, width, height, n, caption);
    cairo_destroy(cr);
    const fs::path temp = target.string() + ".part";
    const bool ok = cairo_surface_write_to_png(surface, temp.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok && replaceWith(temp, target);
}

bool writeJpeg(const fs::path& target, int width, int height, int n, const std::string& caption) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    drawPicture(cr, width, height, n, caption);
    cairo_destroy(cr);
    // Completes pending drawing in memory before the pixels are read directly.
    cairo_surface_flush(surface);
    // Cairo keeps native-endian 0xXXRRGGBB words; the JPEG writer wants packed RGB bytes.
    std::vector<guchar> rgb(static_cast<size_t>(width) * height * 3);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The distance between rows in bytes, which cairo chooses and which may include padding, so it
    // is not worked out from the width.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // The packed rows have no padding: at width 400, pixel 2 of row 1 starts at byte (400
            // + 2) * 3 = 1206.
            guchar* out = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            out[0] = (row[x] >> 16) & 0xff;
            out[1] = (row[x] >> 8) & 0xff;
            out[2] = row[x] & 0xff;
        }
    }
    cairo_surface_destroy(surface);
    // The pixbuf borrows the vector's memory without copying it, and the null destroy function
    // leaves it to the vector. rgb must therefore live until the pixbuf has been released.
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, width, height, width * 3, nullptr, nullptr);
    const fs::path temp = target.string() + ".part";
    GError* error = nullptr;
    // Options are passed as pairs of strings, quality included, and the list must end with a null
    // pointer.
    const bool ok = gdk_pixbuf_save(pixbuf, temp.c_str(), "jpeg", &error, "quality", "85", nullptr);
    if (error) g_error_free(error);
    g_object_unref(pixbuf);
    return ok && replaceWith(temp, target);
}

// A full text of `pages` pages. With links, the first page lists every page as a link to it, and each
// page ends with a link to the next one (the last page's to the first).
bool writePdf(const fs::path& target, const std::string& heading, int pages, bool links) {
    const fs::path temp = target.string() + ".part";
    const double width = 595, height = 842;  // A4 in points
    cairo_surface_t* surface = cairo_pdf_surface_create(temp.c_str(), width, height);
    cairo_t* cr = cairo_create(surface);
    const auto pageName = [](int page) { return "name='page-" + std::to_string(page) + "'"; };
    // Goes back to black at the end, so that text drawn after a link does not take its blue. The
    // words are drawn inside the tag because they form the clickable area.
    const auto linkTo = [&](int page, const std::string& words, double x, double y) {
        // A named destination: a link to a page not written yet can name it.
        cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
        cairo_tag_begin(cr, CAIRO_TAG_LINK, ("dest='page-" + std::to_string(page) + "'").c_str());
        drawText(cr, words, x, y, 240, 12);
        cairo_tag_end(cr, CAIRO_TAG_LINK);
        cairo_set_source_rgb(cr, 0, 0, 0);
    };
    for (int page = 1; page <= pages; ++page) {
        // Placed on each page, links or not, so that the names used by linkTo exist. Nothing is
        // drawn inside; the tag only marks the page.
        cairo_tag_begin(cr, CAIRO_TAG_DEST, pageName(page).c_str());
        cairo_tag_end(cr, CAIRO_TAG_DEST);
        cairo_set_source_rgb(cr, 0, 0, 0);
        if (page == 1) drawText(cr, heading, 60, 60, width - 120, 22);
        drawText(
            cr,
            "第" + std::to_string(page) + "页，共" + std::to_string(pages) +
                "页\n\n"
                "本研究纳入符合诊断标准的住院患者，随机分为观察组和对照组。两组患者在年龄、性别、病程等基线资料方面"
                "差异无统计学意义，具有可比性。观察组在常规治疗基础上接受综合干预，对照组仅接受常规治疗。\n\n"
                "结果显示，观察组主要终点事件发生率低于对照组，差异有统计学意义（P<0.05）。"
                "Results: the primary end point occurred less often in the observation group.",
            60, page == 1 ? 120 : 60, width - 120, 13);
        if (links) {
            if (page == 1) {
                drawText(cr, "目录", 60, 330, 200, 14);
                // The contents stop at page 25, which fills two columns of twelve. Page 14 opens
                // the second column at x 210, y 355, and page 25 ends it at y 597, well above the
                // link at 780.
                for (int to = 2; to <= pages && to <= 25; ++to) {
                    const int column = (to - 2) / 12, row = (to - 2) % 12;
                    linkTo(to, "第" + std::to_string(to) + "页", 60.0 + column * 150.0, 355.0 + row * 22.0);
                }
            }
            // The last page leads back to the first; a document of one page links to itself.
            const int next = page == pages ? 1 : page + 1;
            linkTo(next, next == 1 ? "回到第1页" : "下一页：第" + std::to_string(next) + "页", 60, 780);
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes the rest of the PDF, so errors from that show only in a status read
    // afterwards, and it must be read before the surface is destroyed.
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok && replaceWith(temp, target);
}

bool writeText(const fs::path& target, const std::string& text) {
    const fs::path temp = target.string() + ".part";
    {
        // Binary, because kept PNG, JPEG and PDF bytes pass through here as well as HTML. The
        // inner block closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary);
        out << text;
        if (!out) return false;
    }
    return replaceWith(temp, target);
}

// The files this process has drawn, by what they were drawn from (a data folder's relative path and,
// where the path does not say it all, the drawing's inputs). Every test starts a stand-in over a data
// folder of its own, and drawing the pictures and PDFs again each time was most of a test's start.
struct Made {
    // Guards bytes: take it for each look-up and each insertion.
    std::mutex mutex;
    // Entries are added and not removed, so memory grows with the number of different drawings.
    std::map<std::string, std::string> bytes;
};

// One store for the process, created safely on first use even if several threads arrive together.
Made& made() {
    static Made instance;
    return instance;
}

// Replaces what out held. False when the file cannot be opened or reading breaks off.
bool readFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes `target` from the bytes kept under `key`, or runs `draw` and keeps what it wrote.
template <typename Draw>
bool drawOnce(const fs::path& target, const std::string& key, Draw draw) {
    std::string kept;
    {
        // Held just long enough to copy the bytes, so that slow drawing and disk work do not block
        // other threads. Two threads may therefore draw the same key at once; both results are
        // valid.
        const std::lock_guard lock(made().mutex);
        const auto found = made().bytes.find(key);
        if (found != made().bytes.end()) kept = found->second;
    }
    // Empty stands for not found, which works because an empty result is not stored below.
    if (!kept.empty()) return writeText(target, kept);
    if (!draw(target)) return false;
    std::string drawn;
    // The target is already written by now. If it cannot be read back, nothing is kept and the
    // next request draws it again, but the call still succeeds.
    if (readFile(target, drawn) && !drawn.empty()) {
        const std::lock_guard lock(made().mutex);
        // emplace leaves an entry that another thread has stored in the meantime.
        made().bytes.emplace(key, std::move(drawn));
    }
    return true;
}

// Runs `draw` only for a missing file, after making its folder; a file drawn before from the same
// `recipe` is written from the kept bytes instead.
template <typename Draw>
bool ensure(const fs::path& folder, const std::string& relative, Draw draw, const std::string& recipe = {}) {
    const fs::path target = folder / relative;
    std::error_code error;
    // An existing file stays as it is, even if the drawing or its recipe has changed since.
    if (fs::is_regular_file(target, error)) return true;
    fs::create_directories(target.parent_path(), error);
    // The key leaves out the data folder, which is what lets another folder reuse the bytes. So
    // whatever a draw function uses beyond the relative path must go into recipe, or it would be
    // given another drawing's content.
    return !error && drawOnce(target, relative + '\n' + recipe, draw);
}

}  // namespace

std::string figurePath(int n) {
    return "files/pictures/figure-" + std::to_string(n) + ".png";
}
std::string photoPath(int n) {
    return "files/pictures/photo-" + std::to_string(n) + ".jpg";
}
std::string bannerPicturePath(int n) {
    return "files/banners/banner-" + std::to_string(n) + ".png";
}
std::string bannerPagePath(int n) {
    return "files/pages/banner-" + std::to_string(n) + ".html";
}
std::string fullTextPath(int n) {
    return "files/pdf/fulltext-" + std::to_string(n) + ".pdf";
}
std::string longFullTextPath() {
    return "files/pdf/fulltext-long.pdf";
}
// The extension keeps its dot and is repeated: figure-1.png becomes figure-1.png.m.png. A path
// without an extension comes back unchanged.
std::string mediumPath(const std::string& path) {
    const std::string extension = fs::path(path).extension().string();
    return extension.empty() ? path : path + ".m" + extension;
}
std::string articlePagePath() {
    return "files/pages/article.html";
}
std::string mapPagePath() {
    return "files/pages/map.html";
}
std::string coverPath(const std::string& journalId) {
    return "files/covers/journal-" + journalId + ".png";
}

// Unlike ensure(), this replaces a file that already exists.
bool writePicture(const fs::path& target, int width, int height, int n, const std::string& caption) {
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    // The key lists all the inputs of the drawing but not the target's name, so the same picture
    // under two names is drawn once. It cannot meet a key from ensure(), since those begin with
    // "files/".
    const std::string key = target.extension().string() + '\n' + std::to_string(width) + 'x' + std::to_string(height) +
                            ' ' + std::to_string(n) + ' ' + caption;
    return drawOnce(target, key, [&](const fs::path& p) {
        // Only the exact ending ".jpg" selects JPEG; other names get PNG data. The extension is
        // part of the key for that reason.
        if (p.extension() == ".jpg") return writeJpeg(p, width, height, n, caption);
        return writePng(p, width, height, n, caption);
    });
}

// What figure n shows. No picture prints a number: one picture is shown by several articles, and its
// caption is the same in each.
std::string figureCaption(int n) {
    static const char* const titles[] = {"两组患者主要指标比较", "治疗前后血压变化", "随访生存曲线",
                                         "各亚组疗效比较",       "不良反应发生率",   "血清学指标趋势"};
    // n counts from 1, so 1 and 7 both give the first title. sizeof makes the remainder unsigned,
    // which keeps the index inside the table.
    return titles[(n - 1) % (sizeof titles / sizeof titles[0])];
}

std::string photoCaption(int n) {
    static const char* const titles[] = {"术前胸部CT影像", "术后复查影像", "病理切片（HE染色）", "内镜下所见"};
    return titles[(n - 1) % (sizeof titles / sizeof titles[0])];
}

// Compares endings, so a full address or an absolute path works as well as a relative one. The
// folder is part of the comparison, which keeps figure-11 from matching figure-1. A path that
// matches nothing gives an empty caption.
std::string captionOf(const std::string& path) {
    for (int n = 1; n <= kFigures; ++n)
        if (path.ends_with(figurePath(n)) || path.ends_with(mediumPath(figurePath(n)))) return figureCaption(n);
    for (int n = 1; n <= kPhotos; ++n)
        if (path.ends_with(photoPath(n)) || path.ends_with(mediumPath(photoPath(n)))) return photoCaption(n);
    // write() makes no middle-sized banners, so one comparison is enough.
    for (int n = 1; n <= kBanners; ++n)
        if (path.ends_with(bannerPicturePath(n))) return bannerCaption(n);
    return {};
}

std::string bannerCaption(int n) {
    return "编辑推荐 " + std::to_string(n);
}

bool write(const fs::path& dataFolder, const std::vector<std::pair<std::string, std::string>>& journals) {
    // &= does not short-circuit: after a failure the remaining files are still tried.
    bool ok = true;
    for (int n = 1; n <= kFigures; ++n) {
        ok &= ensure(dataFolder, figurePath(n),
                     [n](const fs::path& p) { return writePng(p, 480, 320, n, figureCaption(n)); });
    }
    for (int n = 1; n <= kPhotos; ++n) {
        // The shift by 2 gives photo 1 a different colour from figure 1: palette entry 3 instead
        // of 1.
        ok &= ensure(dataFolder, photoPath(n),
                     [n](const fs::path& p) { return writeJpeg(p, 400, 300, n + 2, photoCaption(n)); });
    }
    // The middle-sized variants the article page shows ("NAME.EXT.m.EXT").
    for (int n = 1; n <= kFigures; ++n) {
        // Drawn anew rather than scaled down. 300 by 200 has the same proportions as 480 by 320,
        // so both sizes show the same picture.
        ok &= ensure(dataFolder, mediumPath(figurePath(n)),
                     [n](const fs::path& p) { return writePng(p, 300, 200, n, figureCaption(n)); });
    }
    for (int n = 1; n <= kPhotos; ++n) {
        ok &= ensure(dataFolder, mediumPath(photoPath(n)),
                     [n](const fs::path& p) { return writeJpeg(p, 400, 300, n + 2, photoCaption(n)); });
    }
    for (int n = 1; n <= kBanners; ++n) {
        // The banner's own shape: the strip under an article is seven times as wide as it is high.
        ok &= ensure(dataFolder, bannerPicturePath(n), [n](const fs::path& p) {
            // The shift by 4 gives banner 1 the palette's last colour, entry 5.
            return writePng(p, kBannerWidth, kBannerHeight, n + 4, bannerCaption(n), drawStrip);
        });
        ok &= ensure(dataFolder, bannerPagePath(n), [n](const fs::path& p) {
            return writeText(p, "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>推荐" + std::to_string(n) +
                                    "</title></head><body><h1>编辑推荐 " + std::to_string(n) +
                                    "</h1><p>本期专题精选近期发表的临床研究。</p></body></html>\n");
        });
    }
    for (int n = 1; n <= kFullTexts; ++n) {
        // The first kFullTextsWithLinks of these carry links and the later ones none, so both
        // sorts exist when kFullTexts is larger.
        ok &= ensure(dataFolder, fullTextPath(n), [n](const fs::path& p) {
            return writePdf(p, "全文 " + std::to_string(n) + "：临床研究报告", 3, n <= kFullTextsWithLinks);
        });
    }
    ok &= ensure(dataFolder, longFullTextPath(), [](const fs::path& p) {
        return writePdf(p, "全文：多中心临床研究完整报告", kLongFullTextPages, true);
    });
    ok &= ensure(dataFolder, articlePagePath(), [](const fs::path& p) {
        return writeText(p,
                         "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>全文链接</title></head>"
                         "<body><h1>全文链接</h1><p>本文全文由期刊网站提供。</p></body></html>\n");
    });
    ok &= ensure(dataFolder, mapPagePath(), [](const fs::path& p) {
        return writeText(p,
                         "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>文献导图</title></head>"
                         "<body><h1>文献导图</h1><p>相关文献与引用关系。</p></body></html>\n");
    });
    int index = 0;
    for (const auto& [id, name] : journals) {
        // The cover's colour follows the journal's place in the list. It is captured by value,
        // while name is taken by reference, which is fine because ensure() runs the lambda before
        // it returns.
        const int colour = index++;
        // The path holds just the id, so colour and name go into the recipe: a journal that was
        // renamed or moved in the list is drawn anew in a fresh data folder. If an id comes twice,
        // the first cover stays, since its file exists by then.
        ok &= ensure(
            dataFolder, coverPath(id),
            [&, colour](const fs::path& p) { return writePng(p, 90, 120, colour, name, drawCover); },
            std::to_string(colour) + ' ' + name);
    }
    return ok;
}

}  // namespace standin::SampleMedia
