#pragma once

// Pages for the PDF benchmark that the stand-in's samples do not cover, written the way their makers
// write them: a page set by a typesetter (embedded Type 1 fonts, every line one TJ array with kerning
// between the pieces) and a page holding one large JPEG photograph.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// After the standard headers it leans on.
#include <jpeglib.h>

namespace benchpdf {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A PDF of the given objects (numbered from 1, the first the catalog).
inline bool writePdf(const std::filesystem::path& target, const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        const std::string number = std::to_string(offset);
        pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    std::ofstream out(target, std::ios::binary);
    out << pdf;
    return bool(out);
}

inline std::string stream(const std::string& dictionary, const std::string& data) {
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

struct Type1Font {
    std::string file;  // the font program
    std::size_t clear = 0, binary = 0, trailer = 0;
    std::map<int, int> widths;  // code -> width in 1/1000 em
};

// A Type 1 font of the URW base set with its metrics, or an empty file when it is not installed.
inline Type1Font loadType1(const std::string& name) {
    const std::filesystem::path dir = "/usr/share/fonts/type1/urw-base35";
    Type1Font font;
    font.file = readFile(dir / (name + ".t1"));
    const std::size_t eexec = font.file.find("eexec");
    const std::size_t zeros = font.file.rfind("cleartomark");
    std::size_t trailer = font.file.find("0000000000000000", eexec == std::string::npos ? 0 : eexec);
    if (eexec == std::string::npos || zeros == std::string::npos || trailer == std::string::npos) return {};
    std::size_t binaryStart = eexec + 5;
    while (binaryStart < font.file.size() && (font.file[binaryStart] == '\r' || font.file[binaryStart] == '\n'))
        ++binaryStart;
    while (trailer > 0 && (font.file[trailer - 1] == '\r' || font.file[trailer - 1] == '\n')) --trailer;
    font.clear = binaryStart;
    font.binary = trailer - binaryStart;
    font.trailer = font.file.size() - trailer;
    std::istringstream afm(readFile(dir / (name + ".afm")));
    for (std::string line; std::getline(afm, line);) {
        int code = 0, width = 0;
        if (std::sscanf(line.c_str(), "C %d ; WX %d", &code, &width) == 2 && code >= 32 && code <= 126)
            font.widths[code] = width;
    }
    return font;
}

inline std::string fontObjects(const Type1Font& font, const std::string& baseName, int descriptorNumber,
                               std::vector<std::string>& objects) {
    std::string widths;
    for (int c = 32; c <= 126; ++c) {
        auto it = font.widths.find(c);
        widths += std::to_string(it == font.widths.end() ? 500 : it->second) + " ";
    }
    objects.push_back("<< /Type /FontDescriptor /FontName /" + baseName +
                      " /Flags 34 /FontBBox [-168 -281 1000 1053] /ItalicAngle 0 /Ascent 683 /Descent -217 "
                      "/CapHeight 662 /StemV 84 /FontFile " +
                      std::to_string(descriptorNumber + 1) + " 0 R >>");
    objects.push_back(stream("/Length1 " + std::to_string(font.clear) + " /Length2 " + std::to_string(font.binary) +
                                 " /Length3 " + std::to_string(font.trailer),
                             font.file));
    return "<< /Type /Font /Subtype /Type1 /BaseFont /" + baseName + " /FirstChar 32 /LastChar 126 /Widths [" + widths +
           "] /Encoding /WinAnsiEncoding /FontDescriptor " + std::to_string(descriptorNumber) + " 0 R >>";
}

// One A4 page of a journal article set in 10 pt type with 12 pt leading: a heading, two columns of
// justified lines, each line one TJ array of words with kerning and inter-word adjustments.
inline bool writeTypesetPage(const std::filesystem::path& target) {
    const Type1Font roman = loadType1("NimbusRoman-Regular");
    const Type1Font italic = loadType1("NimbusRoman-Italic");
    if (roman.file.empty() || italic.file.empty()) return false;
    static const char* words[] = {"the",      "patients", "were",     "randomly", "assigned", "to",         "receive",
                                  "either",   "placebo",  "or",       "therapy",  "for",      "twelve",     "weeks",
                                  "primary",  "outcome",  "was",      "change",   "in",       "systolic",   "blood",
                                  "pressure", "with",     "adjusted", "analysis", "of",       "covariance", "among",
                                  "cohort",   "AVoid",    "WAY",      "effect",   "Table",    "Figure"};
    std::string content =
        "BT\n/F2 14.35 Tf 1 0 0 1 72 770 Tm [(Ef)-28(fects)-333(of)-333(T)83(reatment)-333(on)-333"
        "(Blood)-333(Pressure:)-333(A)-333(Randomized)-333(T)83(rial)]TJ\nET\n";
    unsigned seed = 11;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int column = 0; column < 2; ++column) {
        for (int line = 0; line < 56; ++line) {
            const double x = 72 + column * 234, y = 740 - line * 12;
            content += "BT\n/F" + std::string(line % 9 == 4 ? "2" : "1") + " 9.963 Tf 1 0 0 1 " + std::to_string(x) +
                       " " + std::to_string(y) + " Tm [";
            double width = 0;
            while (width < 205) {
                const std::string word = words[(next() >> 16) % (sizeof words / sizeof *words)];
                content += "(" + word.substr(0, 1) + ")" + std::to_string(int((next() >> 16) % 40) - 20) + "(" +
                           word.substr(1) + ")-" + std::to_string(300 + int((next() >> 16) % 60));
                width += (word.size() + 1) * 4.6;
            }
            content += "]TJ\nET\n";
        }
    }
    content += "0.4 w 72 60 m 540 60 l S\n";
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << "
                                        "/F1 5 0 R /F2 8 0 R >> >> /Contents 4 0 R >>",
                                        stream("", content)};
    objects.push_back({});  // 5: the roman font, after its descriptor and file
    const std::string romanFont = fontObjects(roman, "NimbusRoman-Regular", 6, objects);
    objects[4] = romanFont;
    objects.push_back({});  // 8
    const std::string italicFont = fontObjects(italic, "NimbusRoman-Italic", 9, objects);
    objects[7] = italicFont;
    return writePdf(target, objects);
}

// A JPEG photograph of w x h pixels: smooth shading with fine grain (its own for each seed).
inline std::string photograph(int w, int h, unsigned seed = 5) {
    std::vector<unsigned char> rgb(std::size_t(w) * h * 3);
    const double phase = seed * 0.7;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) % 20);
            auto clamp = [](double v) { return (unsigned char)(v < 0 ? 0 : v > 255 ? 255 : v); };
            unsigned char* p = &rgb[(std::size_t(y) * w + x) * 3];
            p[0] = clamp(130 + 90 * std::sin(x * 0.004 + phase) + noise);
            p[1] = clamp(110 + 70 * std::cos(y * 0.005 + phase) + noise);
            p[2] = clamp(140 + 50 * std::sin((x + y) * 0.003) + noise);
        }
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(w);
    info.image_height = JDIMENSION(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[std::size_t(info.next_scanline) * w * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// An A4 page almost filled by a 2400 x 3200 JPEG, with a caption.
inline bool writePhotoPage(const std::filesystem::path& target) {
    const std::string jpeg = photograph(2400, 3200);
    const std::string content = "q 540 0 0 720 27.6 80 cm /Im Do Q BT /F1 10 Tf 1 0 0 1 28 60 Tm (Figure 1.) Tj ET";
    return writePdf(target, {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /XObject << "
                             "/Im 4 0 R >> /Font << /F1 6 0 R >> >> /Contents 5 0 R >>",
                             stream("/Type /XObject /Subtype /Image /Width 2400 /Height 3200 /ColorSpace /DeviceRGB "
                                    "/BitsPerComponent 8 /Filter /DCTDecode",
                                    jpeg),
                             stream("", content),
                             "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>"});
}

// A long article: pages of text, each with a figure of its own (a distinct 600 x 400 JPEG), so that no
// two pages share a decoded picture.
inline bool writeLongArticle(const std::filesystem::path& target, int pages) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                        "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding "
                                        "/WinAnsiEncoding >>"};
    std::string kids;
    for (int page = 1; page <= pages; ++page) {
        const int first = int(objects.size()) + 1;  // the page, its figure, its content
        kids += std::to_string(first) + " 0 R ";
        std::string content = "BT /F1 9 Tf 11 TL 1 0 0 1 56 780 Tm";
        for (int line = 0; line < 24; ++line)
            content += " (Page " + std::to_string(page) + ", line " + std::to_string(line + 1) +
                       ": outcomes of the cohort were compared at twelve months across the sites.) '";
        content += " ET q 480 0 0 320 56 140 cm /Fig Do Q";
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /Font << /F1 3 "
            "0 R >> /XObject << /Fig " +
            std::to_string(first + 1) + " 0 R >> >> /Contents " + std::to_string(first + 2) + " 0 R >>");
        objects.push_back(
            stream("/Type /XObject /Subtype /Image /Width 600 /Height 400 /ColorSpace /DeviceRGB "
                   "/BitsPerComponent 8 /Filter /DCTDecode",
                   photograph(600, 400, unsigned(page))));
        objects.push_back(stream("", content));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
    return writePdf(target, objects);
}

// A long document of plain text pages, every page a child of one page node (as many writers lay a
// document out), each page with a content of its own.
inline bool writePlainPages(const std::filesystem::path& target, int pages, int fanout = 0) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                        "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>"};
    std::vector<std::pair<int, int>> level;  // the nodes of one level: object numbers and page counts
    for (int page = 1; page <= pages; ++page) {
        const int first = int(objects.size()) + 1;  // the page, its content
        level.emplace_back(first, 1);
        objects.push_back(
            "<< /Type /Page /MediaBox [0 0 595.28 841.89] /Resources << /Font << /F1 3 0 R "
            ">> >> /Contents " +
            std::to_string(first + 1) + " 0 R >>");
        objects.push_back(stream("", "BT /F1 12 Tf 56 780 Td (Page " + std::to_string(page) + ") Tj ET"));
    }
    auto node = [](const std::vector<std::pair<int, int>>& kids, std::size_t from, std::size_t to) {
        std::string refs;
        int count = 0;
        for (std::size_t i = from; i < to; ++i) {
            refs += std::to_string(kids[i].first) + " 0 R ";
            count += kids[i].second;
        }
        return std::make_pair("<< /Type /Pages /Kids [" + refs + "] /Count " + std::to_string(count) + " >>", count);
    };
    // Nodes of at most fanout kids, level by level up to the root (0: the root holds every page).
    const std::size_t group = fanout > 0 ? std::size_t(fanout) : level.size();
    while (level.size() > group) {
        std::vector<std::pair<int, int>> up;
        for (std::size_t i = 0; i < level.size(); i += group) {
            auto [text, count] = node(level, i, std::min(level.size(), i + group));
            objects.push_back(text);
            up.emplace_back(int(objects.size()), count);
        }
        level = std::move(up);
    }
    objects[1] = node(level, 0, level.size()).first;
    return writePdf(target, objects);
}

}  // namespace benchpdf
