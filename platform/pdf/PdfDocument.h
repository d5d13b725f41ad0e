#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace platform {

class PdfFile;

// An opened PDF with its reading state: current page, bookmarks and last-open date. The state lives
// in a property list of the application-support folder named after the file ("name.pdf" ->
// "name.plist") and is restored when the same file (by its path relative to the sandbox root) is
// opened again. Main thread only.
class PdfDocument {
public:
    // Null when the file is not a readable PDF.
    static std::shared_ptr<PdfDocument> withDocumentFilePath(const std::string& path, const std::string& password = {});
    // The state file of a PDF file name.
    static std::string archiveFilePath(const std::string& fileName);

    const std::string& guid() const { return guid_; }
    const std::string& fileName() const { return fileName_; }  // last part of the path
    const std::string& fileURL() const { return fileURL_; }    // the full path
    const std::string& password() const { return password_; }
    const std::string& relativePath() const { return relativePath_; }  // to the sandbox root
    int pageCount() const { return pageCount_; }
    int pageNumber() const { return pageNumber_; }
    void setPageNumber(int page);
    std::set<int>& bookmarks() { return bookmarks_; }
    const std::set<int>& bookmarks() const { return bookmarks_; }
    std::uint64_t fileSize() const { return fileSize_; }
    double fileDate() const { return fileDate_; }  // seconds since 1970
    double lastOpen() const { return lastOpen_; }  // seconds since 1970, 0 before the first show
    void setLastOpen(double seconds) { lastOpen_ = seconds; }

    // Page count, file date and size read from the file again (the open file kept while it is unchanged).
    void updateProperties();
    // The open file, shared with the views and threads that draw it while the document lives.
    const std::shared_ptr<PdfFile>& file() const { return file_; }
    // Writes the state file; false when it cannot be written.
    bool saveReaderDocument() const;

private:
    PdfDocument() = default;
    void restore();

    std::shared_ptr<PdfFile> file_;
    std::string guid_;
    std::string fileName_;
    std::string fileURL_;
    std::string password_;
    std::string relativePath_;
    int pageCount_ = 0;
    int pageNumber_ = 1;
    std::set<int> bookmarks_;
    std::uint64_t fileSize_ = 0;
    double fileDate_ = 0;
    double lastOpen_ = 0;
};

}  // namespace platform
