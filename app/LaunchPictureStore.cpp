#include "app/LaunchPictureStore.h"

#include <filesystem>
#include <mutex>
#include <optional>

#include "app/AppImages.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/URLConnection.h"
#include "platform/ui/ImageFitting.h"
#include "platform/ui/Screen.h"

namespace paperlark {

using platform::Json;
using platform::Sandbox;

namespace {

std::mutex downloadMutex;

std::string itemPath(const std::string& folder, long i) {
    return folder + "/" + std::to_string(i) + ".plist";
}
std::string picturePath(const std::string& folder, long i) {
    return folder + "/" + std::to_string(i) + ".png";
}

// The launch picture fills the screen: at most the pixels of the taller of the two screens.
constexpr int kMaxPixelWidth = 640;
constexpr int kMaxPixelHeight = 1136;

// The picture's bytes re-encoded as PNG, decoded at no more than the screen's pixels; nullopt when
// they are not a picture (or one too large to decode).
std::optional<std::string> asPng(const std::string& bytes) {
    return platform::ImageFitting::pngFitting(bytes, kMaxPixelWidth, kMaxPixelHeight);
}

bool keepStoredSet(const Json& first) {
    auto stored = platform::PropertyList::readObject(itemPath(LaunchPictureStore::itemFolder(), 0));
    if (stored.empty() || !Sandbox::fileExists(picturePath(LaunchPictureStore::pictureFolder(), 0))) return false;
    if (platform::jsonInt(stored, "adPicid") != platform::jsonInt(first, "adPicid")) return false;
    return platform::jsonHas(stored, "itemObject") || !platform::jsonHas(first, "itemObject");
}

bool tallScreen() {
    return platform::Screen::main().currentMode() == platform::ScreenMode::Pixels640x1136;
}

// The folder is the caller's: a choosing on another thread keeps to the sandbox it was started for.
LaunchPictureStore::Choice chooseFor(bool tall, const std::string& folder) {
    std::lock_guard guard(downloadMutex);
    // A stored picture larger than the screen (written by an older version, or damaged) is never
    // decoded in full: the shipped picture shows instead.
    const std::string stored = picturePath(folder, 0);
    const auto size = platform::ImageFitting::pixelSizeOfFile(stored);
    if (size && size->width <= kMaxPixelWidth && size->height <= kMaxPixelHeight) {
        if (auto image = platform::Image::imageWithContentsOfFile(stored, 1))
            return {image, LaunchPictureStore::kDownloaded};
    }
    return {appImage(tall ? "QDVwp1096.jpg" : "QDVwp920.jpg"), LaunchPictureStore::kShipped};
}

}  // namespace

std::string LaunchPictureStore::pictureFolder() {
    return Sandbox::caches() + "/Picture";
}
std::string LaunchPictureStore::itemFolder() {
    return Sandbox::caches() + "/iPicture";
}

std::string LaunchPictureStore::largeVariantURL(const std::string& url) {
    auto end = url.find_first_of("?#");
    std::string path = url.substr(0, end);
    auto slash = path.rfind('/');
    auto dot = path.rfind('.');
    std::string extension = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                                ? path.substr(dot + 1)
                                : std::string();
    return url + ".l." + extension;
}

LaunchPictureStore::Choice LaunchPictureStore::choose() {
    return chooseFor(tallScreen(), pictureFolder());
}

namespace {

// A choosing started ahead of the launch, for the sandbox and screen it was started for.
struct Ahead {
    std::string root;
    bool tall = false;
    LaunchPictureStore::PendingChoice pending;
};
std::mutex aheadMutex;
std::optional<Ahead> ahead;

}  // namespace

void LaunchPictureStore::chooseAhead() {
    const bool tall = tallScreen();
    auto pending = startChoosing(tall);
    std::lock_guard guard(aheadMutex);
    ahead = Ahead{Sandbox::root(), tall, std::move(pending)};
}

LaunchPictureStore::PendingChoice LaunchPictureStore::chooseInBackground() {
    // The screen is read here, on the caller's thread.
    const bool tall = tallScreen();
    {
        std::lock_guard guard(aheadMutex);
        if (ahead) {
            Ahead taken = std::move(*ahead);
            ahead.reset();
            if (taken.tall == tall && taken.root == Sandbox::root()) return taken.pending;
        }
    }
    return startChoosing(tall);
}

LaunchPictureStore::PendingChoice LaunchPictureStore::startChoosing(bool tall) {
    auto promise = std::make_shared<std::promise<Choice>>();
    PendingChoice pending;
    pending.chosen_ = promise->get_future().share();
    platform::BackgroundThreads::detachReusingThread("launch-picture", [promise, tall, folder = pictureFolder()] {
        auto choice = chooseFor(tall, folder);
        promise->set_value(choice);
        // Decoded here, off the launch's thread, before its first drawing asks for the pixels.
        if (choice.image) choice.image->prepareForDrawing();
    });
    return pending;
}

LaunchPictureStore::Choice LaunchPictureStore::PendingChoice::take() {
    if (chosen_.valid()) {
        try {
            return chosen_.get();
        } catch (const std::future_error&) {
            // The thread never ran (or ended before it chose): choose here.
            return choose();
        }
    }
    return choose();
}

Json LaunchPictureStore::item(long nameID) {
    if (nameID == kShipped) return nullptr;
    auto item = platform::PropertyList::readObject(itemPath(itemFolder(), nameID));
    return item.empty() ? Json(nullptr) : item;
}

void LaunchPictureStore::downPic(const Json& reply, bool largeVariant) {
    const Json& list = platform::jsonArray(reply, "obj");
    if (list.empty()) return;
    std::lock_guard guard(downloadMutex);
    if (keepStoredSet(list[0])) return;

    const std::string pictures = pictureFolder(), items = itemFolder();
    const std::string newPictures = pictures + ".new", newItems = items + ".new";
    Sandbox::removePath(newPictures);
    Sandbox::removePath(newItems);
    Sandbox::ensureDirectory(newPictures);
    Sandbox::ensureDirectory(newItems);
    bool firstArrived = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& item = list[i];
        if (!item.is_object()) continue;
        auto url = platform::jsonText(item, "picUrl").value_or("");
        if (largeVariant && !url.empty()) url = largeVariantURL(url);
        if (platform::isFetchableURL(url)) {
            auto result = platform::URLConnection::sendSynchronous(platform::URLRequest::requestWithURL(url, 30));
            auto png = (!result.error && result.response.statusCode == 200) ? asPng(result.body) : std::nullopt;
            if (png && Sandbox::writeFileAtomic(picturePath(newPictures, static_cast<long>(i)), *png) && i == 0)
                firstArrived = true;
        }
        platform::PropertyList::write(itemPath(newItems, static_cast<long>(i)), item);
    }
    if (firstArrived) {
        Sandbox::removePath(pictures);
        Sandbox::removePath(items);
        std::error_code error;
        std::filesystem::rename(newPictures, pictures, error);
        std::filesystem::rename(newItems, items, error);
    }
    Sandbox::removePath(newPictures);
    Sandbox::removePath(newItems);
}

}  // namespace paperlark
