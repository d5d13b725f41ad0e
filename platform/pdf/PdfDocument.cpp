/*
 * Opens a PDF through the shared file handle and carries its reading state from one opening to the
 * next in a property list. Opening fills the fields from the path and the file on disk, then lays
 * any saved state over them, so the page count and relative path must be set before the restore.
 * The list's name comes from the file name alone, so files in different folders can share one
 * list, and the relative path tells their states apart. Saving therefore reads the list first and
 * merges into it instead of replacing it.
 */
#include "platform/pdf/PdfDocument.h"

#include <chrono>
#include <filesystem>
#include <random>

#include "platform/foundation/MainThread.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/pdf/PdfFile.h"

namespace platform {

namespace {
constexpr std::string_view kPdfDocumentThread = "a PDF document";
}  // namespace

namespace fs = std::filesystem;

namespace {

std::string newGuid() {
    std::random_device device;
    // The cast comes before the shift because shifting a 32-bit value by 32 would be undefined.
    // The clock is mixed in so the seed does not rest on the device alone.
    std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device() ^
                              static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Gives 32 hex digits without dashes. 16 divides the generator's range evenly, so the
    // remainder favours no digit.
    for (int i = 0; i < 32; ++i) out += digits[generator() % 16];
    return out;
}

double fileTime(const std::string& path) {
    std::error_code ec;
    const auto time = fs::last_write_time(path, ec);
    // A file whose time cannot be read counts as dated 0, so callers need no error path.
    if (ec) return 0;
    // Both clocks count from 1970 with libstdc++; the difference to now keeps it clock-neutral.
    const auto age = fs::file_time_type::clock::now() - time;
    const auto system =
        std::chrono::system_clock::now() - std::chrono::duration_cast<std::chrono::system_clock::duration>(age);
    return std::chrono::duration<double>(system.time_since_epoch()).count();
}

std::string relativeToRoot(const std::string& path) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(Sandbox::root(), ec);
    const fs::path file = fs::weakly_canonical(path, ec);
    if (ec) return path;
    auto relative = file.lexically_relative(root);
    // With root /a/b, /a/b/docs/x.pdf becomes docs/x.pdf, while /a/c/x.pdf would become ../c/x.pdf
    // and so keeps its full path.
    if (relative.empty() || *relative.begin() == "..") return file.string();
    return relative.generic_string();
}

}  // namespace

std::string PdfDocument::archiveFilePath(const std::string& fileName) {
    // Only the last extension is replaced: books/a.b.pdf gives a.b.plist.
    const std::string name = fs::path(fileName).replace_extension("plist").filename().string();
    return Sandbox::applicationSupport() + "/" + Sandbox::safeFileName(name);
}

std::shared_ptr<PdfDocument> PdfDocument::withDocumentFilePath(const std::string& path, const std::string& password) {
    assertMainThread(kPdfDocumentThread);
    auto file = PdfFile::shared(path, password);
    if (!file) return nullptr;
    auto document = std::shared_ptr<PdfDocument>(new PdfDocument());
    document->file_ = file;
    document->fileURL_ = path;
    document->fileName_ = fs::path(path).filename().string();
    document->password_ = password;
    document->relativePath_ = relativeToRoot(path);
    document->pageCount_ = file->pageCount();
    document->fileSize_ = Sandbox::fileSize(path).value_or(0);
    document->fileDate_ = fileTime(path);
    // Set before restore(), which replaces it when a guid was saved; otherwise this one stays and
    // is kept from the first save on.
    document->guid_ = newGuid();
    document->restore();
    return document;
}

namespace {

constexpr const char* kOtherFolders = "otherFolders";

// A missing key and a value of another type both give an empty string, so a damaged entry reads
// like an absent one.
std::string textOf(const nlohmann::json& state, const char* key) {
    auto it = state.find(key);
    return it != state.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void PdfDocument::restore() {
    const auto file = PropertyList::readObject(archiveFilePath(fileName_));
    if (!file.is_object()) return;
    // Files of the same name in other folders (each user has one) keep their states side by side:
    // the last saved at the top, the others under their paths.
    nlohmann::json state = file;
    if (textOf(file, "fileName") != relativePath_) {
        auto others = file.find(kOtherFolders);
        if (others == file.end() || !others->is_object()) return;
        auto mine = others->find(relativePath_);
        if (mine == others->end() || !mine->is_object()) return;
        state = *mine;
    }
    auto text = [&](const char* key) { return textOf(state, key); };
    // An entry found under otherFolders must also name this path itself, or the fresh state
    // stands.
    if (text("fileName") != relativePath_) return;
    const std::string guid = text("guid");
    if (!guid.empty()) guid_ = Sandbox::safeFileName(guid);
    auto page = state.find("pageNumber");
    // Goes through the range check: a saved page 12 in a file that now has 10 pages is ignored,
    // leaving page 1.
    if (page != state.end() && page->is_number_integer()) setPageNumber(page->get<int>());
    auto marks = state.find("bookmarks");
    if (marks != state.end() && marks->is_array()) {
        for (const auto& mark : *marks) {
            // Bookmarks past the current page count are dropped, and the set absorbs duplicates.
            if (mark.is_number_integer() && mark.get<int>() >= 1 && mark.get<int>() <= pageCount_)
                bookmarks_.insert(mark.get<int>());
        }
    }
    auto opened = state.find("lastOpen");
    if (opened != state.end() && opened->is_number()) lastOpen_ = opened->get<double>();
}

void PdfDocument::setPageNumber(int page) {
    assertMainThread(kPdfDocumentThread);
    if (page >= 1 && page <= pageCount_) pageNumber_ = page;
}

void PdfDocument::updateProperties() {
    assertMainThread(kPdfDocumentThread);
    // The open file serves while the file on disk is the one it read; a changed file is read again.
    const auto size = Sandbox::fileSize(fileURL_).value_or(fileSize_);
    const double date = fileTime(fileURL_);
    if (!file_ || size != fileSize_ || date != fileDate_) {
        // Let go before asking again: shared() hands back a file that is still held, so this
        // reference would keep the old one alive.
        file_.reset();
        file_ = PdfFile::shared(fileURL_, password_);
    }
    // When reopening fails, the last known page count and page stay, and the null file makes the
    // next call try again.
    if (file_) {
        pageCount_ = file_->pageCount();
        if (pageNumber_ > pageCount_) pageNumber_ = pageCount_;
    }
    fileSize_ = size;
    fileDate_ = date;
}

bool PdfDocument::saveReaderDocument() const {
    nlohmann::json marks = nlohmann::json::array();
    for (int mark : bookmarks_) marks.push_back(mark);
    // The password is not written.
    nlohmann::json state = {{"guid", guid_},
                            {"fileName", relativePath_},
                            {"fileDate", fileDate_},
                            {"pageCount", pageCount_},
                            {"pageNumber", pageNumber_},
                            {"bookmarks", marks},
                            {"fileSize", static_cast<std::int64_t>(fileSize_)},
                            {"lastOpen", lastOpen_}};
    // The states of same-named files in other folders stay in the file.
    const auto previous = PropertyList::readObject(archiveFilePath(fileName_));
    nlohmann::json others = nlohmann::json::object();
    if (previous.is_object()) {
        if (auto kept = previous.find(kOtherFolders); kept != previous.end() && kept->is_object()) others = *kept;
        const std::string previousPath = textOf(previous, "fileName");
        // If the list holds a/x.pdf at the top and b/x.pdf is saved, a's state moves under
        // otherFolders. Its own otherFolders is erased first, since those entries were already
        // copied and would nest deeper with each save.
        if (!previousPath.empty() && previousPath != relativePath_) {
            nlohmann::json moved = previous;
            moved.erase(kOtherFolders);
            others[previousPath] = moved;
        }
    }
    // This file's state now sits at the top, so its older entry goes and each path appears once.
    others.erase(relativePath_);
    if (!others.empty()) state[kOtherFolders] = others;
    Sandbox::ensureDirectory(Sandbox::applicationSupport());
    return PropertyList::write(archiveFilePath(fileName_), state);
}

}  // namespace platform
