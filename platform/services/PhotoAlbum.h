#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class Image;

// The photo album: a saved picture becomes a PNG file ("IMG_0001.png", ...) in the album folder,
// which is the sandbox's "Pictures" folder unless the host sets one (a desktop run sets the user's
// picture folder). The completion runs on the main loop with an empty error text on success.
class PhotoAlbum {
public:
    using Completion = std::function<void(const std::string& error)>;

    static PhotoAlbum& shared();
    // Back to the sandbox folder; tests call it in their fixture.
    void reset();

    void setFolder(const std::string& folder);
    std::string folder() const;
    // The desktop user's picture folder: $XDG_PICTURES_DIR, else $HOME/Pictures; "" when unknown.
    static std::string desktopPicturesFolder();

    void saveImage(const std::shared_ptr<const Image>& image, Completion completion);
    // Paths of the pictures saved since the last reset, in order.
    std::vector<std::string> saved() const;

private:
    PhotoAlbum() = default;
    mutable std::mutex mutex_;
    std::string folder_;
    std::vector<std::string> saved_;
};

}  // namespace platform
