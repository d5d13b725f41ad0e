/*
 * Writes the sample full texts on demand: PDFs drawn with cairo and Pango, and small bodies that
 * only pose as PDFs. ensure() picks the writer by an entry's kind, under one lock, and leaves an
 * existing file alone. The drawing functions share a pattern: open a PDF surface on a ".part"
 * name, draw page by page, and hand everything to finish(), which closes the surface and moves the
 * file into place. padTo() then grows a finished PDF to an exact size.
 */
#include "stand-in/SampleFullTexts.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <fstream>
#include <mutex>

namespace standin::SampleFullTexts {

namespace fs = std::filesystem;

namespace {

// In points, the unit of cairo's PDF surface. The positions and text sizes below are in points
// too, with y growing downwards.
constexpr double kWidth = 595, kHeight = 842;  // A4

// Draws in the context's current colour, with (x, y) as the top left of the text block, not its
// baseline. Pango counts in 1/1024 units, hence PANGO_SCALE: size 12 is passed as 12288.
void text(cairo_t* cr, const std::string& value, double x, double y, double width, double size) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    // Breaks between words where it can and inside a word where it must, so a long address still
    // stays within the width.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, value.c_str(), -1);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

// Takes over cr and surface; the caller must not touch them afterwards. Finishing the surface
// writes the rest of the PDF, so the status is read after that, to catch write errors, and before
// the surface is destroyed.
bool finish(cairo_t* cr, cairo_surface_t* surface, const fs::path& temp, const fs::path& target) {
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    std::error_code error;
    if (ok)
        fs::rename(temp, target, error);
    else
        fs::remove(temp, error);
    return ok && !error;
}

bool writeBytes(const fs::path& target, const std::string& bytes) {
    const fs::path temp = target.string() + ".part";
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(temp, std::ios::binary);
        out << bytes;
        if (!out) return false;
    }
    std::error_code error;
    fs::rename(temp, target, error);
    return !error;
}

// The trailing space keeps the copies apart when the paragraph is repeated.
const char* const kParagraph =
    "本研究纳入符合诊断标准的住院患者，随机分为观察组和对照组。两组患者在年龄、性别、病程等基线资料方面差异无统计学"
    "意义，具有可比性。观察组在常规治疗基础上接受综合干预，对照组仅接受常规治疗。Results: the primary end point "
    "occurred less often in the observation group (P<0.05); adverse events were similar in both groups. ";

}  // namespace

// Built once, on the first call, and not changed afterwards, so find() can hand out pointers into
// it that stay valid. Page counts and sizes matter only to the kinds that use them: the two Sized
// entries aim at 15728639 and 15728640 bytes.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> list = {
        {"590001", "files/fulltext/pages-1.pdf", Kind::Pages, 1, 0},
        {"590002", "files/fulltext/pages-2.pdf", Kind::Pages, 2, 0},
        {"590003", "files/fulltext/pages-3.pdf", Kind::Pages, 3, 0},
        {"590010", "files/fulltext/pages-10.pdf", Kind::Pages, 10, 0},
        {"590100", "files/fulltext/pages-100.pdf", Kind::Pages, 100, 0},
        {"590901", "files/fulltext/damaged.pdf", Kind::Damaged, 0, 0},
        {"590902", "files/fulltext/error.pdf", Kind::JsonError, 0, 0},
        {"590903", "files/fulltext/page.pdf", Kind::NotPdf, 0, 0},
        {"590914", "files/fulltext/under-limit.pdf", Kind::Sized, 2, kMailLimit - 1},
        {"590915", "files/fulltext/at-limit.pdf", Kind::Sized, 2, kMailLimit},
    };
    return list;
}

// Null for an unknown id, so callers must check the result.
const Entry* find(const std::string& attachId) {
    for (const auto& entry : entries())
        if (entry.attachId == attachId) return &entry;
    return nullptr;
}

// linkBase is put before a path that begins with a slash, and into a quoted tag value as it is. It
// should therefore have no slash at its end and no single quote or backslash in it.
bool writeDocument(const fs::path& target, int pages, const std::string& linkBase) {
    const fs::path temp = target.string() + ".part";
    cairo_surface_t* surface = cairo_pdf_surface_create(temp.c_str(), kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    for (int page = 1; page <= pages; ++page) {
        // Each page is a named destination: a link to a page not written yet can name it (an explicit
        // destination must point at a page already written, so links forward would lead nowhere).
        cairo_tag_begin(cr, CAIRO_TAG_DEST, ("name='page-" + std::to_string(page) + "'").c_str());
        cairo_tag_end(cr, CAIRO_TAG_DEST);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        text(cr, "全文样例：临床研究报告", 60, 50, kWidth - 120, 22);
        text(cr, "第 " + std::to_string(page) + " 页，共 " + std::to_string(pages) + " 页", 60, 90, kWidth - 120, 14);
        text(cr, std::string(kParagraph) + kParagraph, 60, 130, kWidth - 120, 12);
        // Links: a web address, a "www" address without a scheme, the next page.
        const std::string web = linkBase + "/files/pages/article.html";
        cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
        // The clickable area is what gets drawn between begin and end, so the text has to sit
        // inside the tag.
        cairo_tag_begin(cr, CAIRO_TAG_LINK, ("uri='" + web + "'").c_str());
        text(cr, "网页链接", 60, 400, 200, 16);
        cairo_tag_end(cr, CAIRO_TAG_LINK);
        cairo_tag_begin(cr, CAIRO_TAG_LINK, "uri='www.example.org'");
        text(cr, "www.example.org", 60, 450, 200, 16);
        cairo_tag_end(cr, CAIRO_TAG_LINK);
        // In a three-page document the links go to 2, 3 and 1; a single page links to itself.
        const int next = page == pages ? 1 : page + 1;
        cairo_tag_begin(cr, CAIRO_TAG_LINK, ("dest='page-" + std::to_string(next) + "'").c_str());
        text(cr, "转到第 " + std::to_string(next) + " 页", 60, 500, 200, 16);
        cairo_tag_end(cr, CAIRO_TAG_LINK);
        // A thumb index at the right edge, high on odd pages and low on even ones, as printed journals
        // mark their sections: neighbouring pages differ at a glance, even as small thumbnails.
        cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
        // The mark spans x 530 to 590, and y 420 to 600 on odd pages or 640 to 820 on even ones,
        // so the two positions do not overlap.
        cairo_rectangle(cr, kWidth - 65, page % 2 == 1 ? 420 : 640, 60, 180);
        cairo_fill(cr);
        cairo_show_page(cr);
    }
    return finish(cr, surface, temp, target);
}

bool writeLinkPage(const fs::path& target, const std::vector<std::string>& addresses) {
    const fs::path temp = target.string() + ".part";
    cairo_surface_t* surface = cairo_pdf_surface_create(temp.c_str(), kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
    // Lines are 50 points apart and there is no page break: the sixteenth address starts at 810,
    // and a seventeenth would start below the page's edge.
    double y = 60;
    for (const auto& address : addresses) {
        // Single quotes and backslashes are escaped inside the tag's quoted value.
        std::string quoted;
        for (char c : address) {
            // For example a'b becomes a\'b. A bare quote would end the value early and spoil the
            // link; the visible text below keeps the address unescaped.
            if (c == '\'' || c == '\\') quoted += '\\';
            quoted += c;
        }
        cairo_tag_begin(cr, CAIRO_TAG_LINK, ("uri='" + quoted + "'").c_str());
        text(cr, address, 60, y, kWidth - 120, 16);
        cairo_tag_end(cr, CAIRO_TAG_LINK);
        y += 50;
    }
    cairo_show_page(cr);
    return finish(cr, surface, temp, target);
}

bool writeTextHeavy(const fs::path& target, int pages) {
    const fs::path temp = target.string() + ".part";
    cairo_surface_t* surface = cairo_pdf_surface_create(temp.c_str(), kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    std::string body;
    // Both columns show this same body. Each is 247.5 points wide, from 40 to 287.5 and from 307.5
    // to 555, which leaves a gap of 20.
    for (int i = 0; i < 14; ++i) body += kParagraph;
    for (int page = 1; page <= pages; ++page) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        text(cr, "Original Article · 论著", 40, 30, kWidth - 80, 16);
        text(cr, body, 40, 60, (kWidth - 100) / 2, 8);
        text(cr, body, kWidth / 2 + 10, 60, (kWidth - 100) / 2, 8);
        cairo_show_page(cr);
    }
    return finish(cr, surface, temp, target);
}

bool writePictureHeavy(const fs::path& target, int pages) {
    const fs::path temp = target.string() + ".part";
    cairo_surface_t* surface = cairo_pdf_surface_create(temp.c_str(), kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    // A photograph-like bitmap: smooth shading with fine texture, so it is stored as an image.
    const int w = 900, h = 640;
    cairo_surface_t* photo = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* data = cairo_image_surface_get_data(photo);
    const int stride = cairo_image_surface_get_stride(photo);
    // A fixed start value makes the noise, and so the bitmap, the same on each run. The unsigned
    // multiplication below wraps by definition.
    unsigned seed = 7;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>((seed >> 16) % 24);
            // With noise from 0 to 23, red stays within 20 and 243, and green and blue within
            // narrower bounds. The clamp matters only if these factors change; an overflow would
            // spill into the neighbouring colour.
            const int r = static_cast<int>(120 + 100 * std::sin(x * 0.01) + noise);
            const int g = static_cast<int>(100 + 80 * std::cos(y * 0.013) + noise);
            const int b = static_cast<int>(140 + 60 * std::sin((x + y) * 0.007) + noise);
            auto clamp = [](int v) { return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
            row[x] = (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
        }
    }
    // The pixels were written behind cairo's back, so it must be told before the bitmap is used as
    // a source.
    cairo_surface_mark_dirty(photo);
    for (int page = 1; page <= pages; ++page) {
        for (int i = 0; i < 3; ++i) {
            cairo_save(cr);
            // Moving before scaling keeps the offset in page points. The three pictures are 515 by
            // 240 points at y 40, 300 and 560, so they end at 800, above the caption. The save and
            // restore keep the transforms from piling up.
            cairo_translate(cr, 40, 40 + i * 260);
            cairo_scale(cr, (kWidth - 80) / w, 240.0 / h);
            cairo_set_source_surface(cr, photo, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        text(cr, "图 " + std::to_string(page), 40, 820, 200, 10);
        cairo_show_page(cr);
    }
    cairo_surface_destroy(photo);
    return finish(cr, surface, temp, target);
}

bool padTo(const fs::path& target, std::uint64_t size) {
    std::error_code error;
    const auto current = fs::file_size(target, error);
    if (error) return false;
    std::ifstream in(target, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Readers take the last "startxref"; repeating it after the comment keeps the file valid.
    const auto at = bytes.rfind("startxref");
    if (at == std::string::npos) return false;
    // The copied offset still holds because bytes are only added at the end. The leading newline
    // ends the filler comment.
    std::string tail = "\n" + bytes.substr(at);
    if (tail.back() != '\n') tail += '\n';
    // A file of 30000 bytes with a tail of 23 gives 30025. Growing it to 15728640 then takes
    // 15698615 filler bytes.
    const std::uint64_t fixed = current + 2 + tail.size();  // "\n%" + filler + tail
    // No room for even an empty comment and the tail: the file is left untouched.
    if (fixed > size) return false;
    bytes += "\n%";
    bytes.append(size - fixed, 'x');
    bytes += tail;
    return writeBytes(target, bytes);
}

bool ensure(const fs::path& dataFolder, const Entry& entry, const std::string& baseUrl) {
    static std::mutex mutex;  // listener threads may ask for the same file at once
    // Held while the file is drawn, so a second thread asking for it waits and then finds it
    // finished.
    std::lock_guard lock(mutex);
    const fs::path target = dataFolder / entry.relativePath;
    std::error_code error;
    // Neither size nor links are compared: baseUrl counts only when the file is first drawn, and a
    // file from an earlier run keeps the address it was given then.
    if (fs::is_regular_file(target, error)) return true;
    fs::create_directories(target.parent_path(), error);
    if (error) return false;
    switch (entry.kind) {
        case Kind::Pages:
            return writeDocument(target, entry.pages, baseUrl);
        case Kind::Damaged:
            // Opens like a PDF but has no cross-reference table and no end marker.
            return writeBytes(target,
                              "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R\n"
                              "garbled \x01\x02\x03 stream without end");
        case Kind::JsonError:
            // The reason is spliced in without escaping, so it must hold no double quote or
            // backslash.
            return writeBytes(target, std::string("{\"resultObj\":{\"result\":false,\"reason\":\"") + kJsonErrorReason +
                                          "\"},\"obj\":null}");
        case Kind::NotPdf:
            return writeBytes(target, "<html><body>维护中</body></html>");
        case Kind::Sized: {
            // Built and padded under another name: under the final one, a PDF not yet padded would
            // pass the check above as finished.
            const fs::path temp = target.string() + ".base";
            const bool ok = writeDocument(temp, entry.pages, baseUrl) && padTo(temp, entry.size);
            if (ok)
                fs::rename(temp, target, error);
            else
                fs::remove(temp, error);
            return ok && !error;
        }
    }
    return false;
}

}  // namespace standin::SampleFullTexts
