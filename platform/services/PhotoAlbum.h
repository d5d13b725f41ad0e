#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class Image;
class RunLoop;

// The photo album: a saved picture becomes a PNG file ("IMG_0001.png", ...; an existing file is
// never replaced) in the album folder. A program's album is the desktop user's picture folder;
// tests keep theirs in the sandbox. The picture is encoded and written on the album's own thread (one
// picture after another, in the order asked), never on the caller's; the completion runs on the main
// loop of the caller with an empty error text on success, and with the reason when the folder cannot be
// made or written.
class PhotoAlbum {
public:
    using Completion = std::function<void(const std::string& error)>;

    static PhotoAlbum& shared();
    // An empty album in the sandbox's "Pictures" folder; tests call it in their fixture.
    void reset();
    // Back to the desktop user's picture folder (how a program starts).
    void useDesktopFolder();

    void setFolder(const std::string& folder);
    std::string folder() const;
    // The desktop user's picture folder: $XDG_PICTURES_DIR, else the one named in the user's
    // user-dirs.dirs, else $HOME/Pictures/Paperlark; "" when there is no home.
    static std::string desktopPicturesFolder();

    void saveImage(const std::shared_ptr<const Image>& image, Completion completion);
    // Paths of the pictures saved since the last reset, in order.
    std::vector<std::string> saved() const;

private:
    struct Job {
        std::shared_ptr<const Image> image;
        std::string folder;
        Completion completion;
        RunLoop* loop = nullptr;
    };
    PhotoAlbum() = default;
    // On the album's thread: the pictures asked for, one after another, until none is left.
    void writeQueued();
    // One picture into dir; "" or the reason it failed.
    std::string write(const std::shared_ptr<const Image>& image, const std::string& dir);

    mutable std::mutex mutex_;
    std::deque<Job> jobs_;
    bool writing_ = false;
    std::string folder_;
    bool inSandbox_ = false;
    std::vector<std::string> saved_;
};

}  // namespace platform
