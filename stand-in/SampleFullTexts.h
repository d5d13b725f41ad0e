#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace standin {

// Full-text PDFs for the download and viewer paths, drawn with cairo on demand (the large ones are
// never kept in the source tree): documents of several page counts with web, "www" and in-document
// links, files of exact sizes around the mail limit, a damaged file, a JSON error body and an HTML
// page served under a ".pdf" name.
namespace SampleFullTexts {

enum class Kind { Pages, Damaged, JsonError, NotPdf, Sized };

struct Entry {
    std::string attachId;
    std::string relativePath;  // under the data folder
    Kind kind = Kind::Pages;
    int pages = 0;
    std::uint64_t size = 0;  // Sized only
};

constexpr std::uint64_t kMailLimit = 15ull << 20;  // 15 MiB
constexpr const char* kJsonErrorReason = "全文暂不可用，请稍后再试";

// Attachment ids 590001 (1 page), 590002, 590003, 590010, 590100 (100 pages), 590901 (damaged),
// 590902 (JSON error), 590903 (not a PDF), 590914 (15 MiB - 1 byte), 590915 (15 MiB).
const std::vector<Entry>& entries();
const Entry* find(const std::string& attachId);

// Writes the entry's file under dataFolder when it is missing; false when it cannot.
bool ensure(const std::filesystem::path& dataFolder, const Entry& entry, const std::string& baseUrl);

// A document of `pages` pages: title, page number, paragraphs, a web link (linkBase + "/files/pages/
// article.html"), a "www.example.org" link and a link to the next page (the last page links to page 1).
bool writeDocument(const std::filesystem::path& target, int pages, const std::string& linkBase);
// One page with one link a line, to each of `addresses` as given (whatever their scheme).
bool writeLinkPage(const std::filesystem::path& target, const std::vector<std::string>& addresses);
// Dense small text on every page (a journal article's body).
bool writeTextHeavy(const std::filesystem::path& target, int pages);
// Large photographs and figures on every page.
bool writePictureHeavy(const std::filesystem::path& target, int pages);
// Grows a written PDF to exactly `size` bytes with a trailing comment; the file stays readable.
bool padTo(const std::filesystem::path& target, std::uint64_t size);

}  // namespace SampleFullTexts
}  // namespace standin
