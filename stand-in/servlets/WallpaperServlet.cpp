/*
 * Serves pages of numbered wallpapers and sets up the store lookup's test answers. A list request
 * works out its range of numbers, draws whichever picture files are missing for them, then lists
 * their addresses, so a picture exists before its address is handed out. The store lookup part
 * builds its reply once at install and repeats it for each request.
 */
#include "stand-in/servlets/WallpaperServlet.h"

#include "stand-in/SampleMedia.h"
#include "stand-in/servlets/Paths.h"

#include <algorithm>
#include <mutex>

namespace standin {
namespace {

const char* const kWallNames[] = {"晨光", "静湖", "远山", "花影", "星河", "书香", "白衣", "听诊"};

}  // namespace

std::string WallpaperServlet::picturePath(int n) {
    return "files/wallpapers/wall-" + std::to_string(n) + ".jpg";
}

std::string WallpaperServlet::name(int n) {
    // Numbers start at 1 and the eight names repeat: 9 gives index 0 and so "晨光9".
    return std::string(kWallNames[(n - 1) % 8]) + std::to_string(n);
}

void WallpaperServlet::install(Server& server, int count) {
    const std::string baseUrl = server.baseUrl();
    const auto root = server.files().root();
    auto drawing = std::make_shared<std::mutex>();
    server.handle(paths::kLiterature, "GetAdpicPaperSetUpList", [=](const Request& request) {
        const long long size = std::clamp<long long>(request.intParam("pageSize", 21), 1, 100);
        const long long page = std::max<long long>(request.intParam("pageIndex", 0), 0);
        auto list = nlohmann::json::array();
        // Pages count from 0. With 40 wallpapers and size 21, page 1 runs over i = 21 to 39,
        // numbers 22 to 40; a page past the end gives an empty list.
        for (long long i = page * size; i < std::min<long long>((page + 1) * size, count); ++i) {
            const int n = static_cast<int>(i) + 1;
            const auto plain = root / picturePath(n);
            {
                // Checking and writing happen under one lock, so two requests for the same page
                // cannot both write a file. Files already there are kept.
                std::lock_guard guard(*drawing);
                const std::string caption = "壁纸 " + name(n);
                if (!std::filesystem::exists(plain)) SampleMedia::writePicture(plain, 320, 480, n, caption);
                const std::filesystem::path small = plain.string() + ".s.jpg", large = plain.string() + ".l.jpg";
                if (!std::filesystem::exists(small)) SampleMedia::writePicture(small, 107, 153, n, caption);
                if (!std::filesystem::exists(large)) SampleMedia::writePicture(large, 320, 568, n, caption);
            }
            list.push_back({{"adPicid", 900 + n}, {"picUrl", baseUrl + "/" + picturePath(n)}, {"itemName", name(n)}});
        }
        return Reply::success(list, count);
    });
}

void StoreLookupModes::install(Server& server, Mode mode, const std::string& installed) {
    nlohmann::json results = nlohmann::json::array();
    const auto entry = [](const std::string& version) { return nlohmann::json{{"version", version}}; };
    switch (mode) {
        case Mode::Newer:
            results.push_back(entry("9.0"));
            break;
        case Mode::Same:
            results.push_back(entry(installed));
            break;
        case Mode::Older:
            results.push_back(entry("1.0"));
            break;
        case Mode::Dotted:
            results.push_back(entry("1.10.0"));
            break;
        case Mode::Several:
            // The installed version sits in the middle, so neither the first nor the last entry
            // matches it by default.
            for (const char* version : {"0.9", installed.c_str(), "9.1"}) results.push_back(entry(version));
            break;
        case Mode::Empty:
            break;
        case Mode::NoResults:
            // Returns early because the shared reply below would add a "results" array, even if
            // empty.
            server.replace(paths::kStoreLookup, "", [](const Request&) { return Reply::json({{"resultCount", 0}}); });
            return;
    }
    const nlohmann::json reply{{"resultCount", results.size()}, {"results", results}};
    server.replace(paths::kStoreLookup, "", [reply](const Request&) { return Reply::json(reply); });
}

}  // namespace standin
