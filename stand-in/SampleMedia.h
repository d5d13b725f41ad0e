#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// The pictures, PDFs and pages of the sample catalog, drawn into the data folder with cairo and
// pango. Names are fixed so the catalog can refer to them before anything is drawn.
namespace SampleMedia {

constexpr int kFigures = 6;    // "files/pictures/figure-N.png"
constexpr int kPhotos = 4;     // "files/pictures/photo-N.jpg"
constexpr int kBanners = 4;    // "files/banners/banner-N.png" and "files/pages/banner-N.html"
constexpr int kFullTexts = 3;  // "files/pdf/fulltext-N.pdf", 3 pages each
// The first full texts have page links: a list of the pages on the first, "next page" on each.
constexpr int kFullTextsWithLinks = 2;
// One long full text, with page links: "files/pdf/fulltext-long.pdf".
constexpr int kLongFullTextPages = 40;
// The banners' pictures have the shape of the strip under an article (7:1).
constexpr int kBannerWidth = 700;
constexpr int kBannerHeight = 100;

std::string figurePath(int n);
std::string photoPath(int n);
std::string bannerPicturePath(int n);
std::string bannerPagePath(int n);
std::string fullTextPath(int n);
std::string longFullTextPath();
// The middle-sized variant of a picture: "figure-1.png" -> "figure-1.png.m.png".
std::string mediumPath(const std::string& path);
std::string articlePagePath();                        // "files/pages/article.html", one page for every article
std::string mapPagePath();                            // "files/pages/map.html"
std::string coverPath(const std::string& journalId);  // "files/covers/journal-ID.png"

// The caption drawn in a picture, and the name an article gives it: figure n, photo n, banner n.
std::string figureCaption(int n);
std::string photoCaption(int n);
std::string bannerCaption(int n);
// The caption of the picture at a path or address (its middle-sized variant too); "" for none of them.
std::string captionOf(const std::string& path);

// One plain picture (coloured background, bars, a caption) written as JPEG when the name ends in
// ".jpg", else as PNG; false when it cannot be.
bool writePicture(const std::filesystem::path& target, int width, int height, int n, const std::string& caption);

// Draws every file that is missing (existing files are kept: the drawing is deterministic).
// Journal covers are drawn for the ids and names given. Returns false when a file could not be written.
bool write(const std::filesystem::path& dataFolder, const std::vector<std::pair<std::string, std::string>>& journals);

}  // namespace SampleMedia
}  // namespace standin
