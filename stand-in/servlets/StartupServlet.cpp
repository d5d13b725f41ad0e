#include "stand-in/servlets/StartupServlet.h"

#include "stand-in/SampleMedia.h"
#include "stand-in/servlets/Paths.h"

#include <mutex>

namespace standin {
namespace {

// The list items: kinds journal, URL_INNER and URL, each with its picture.
nlohmann::json launchItems(const std::string& baseUrl) {
    static const char* const kinds[] = {"journal", "URL_INNER", "URL"};
    auto list = nlohmann::json::array();
    for (int i = 0; i < StartupServlet::kLaunchPictures; ++i) {
        nlohmann::json item{{"adPicid", 801 + i},
                            {"picUrl", baseUrl + "/" + StartupServlet::launchPicturePath(i + 1)},
                            {"itemObject", kinds[i]}};
        if (i == 1) item["fullLink"] = baseUrl + "/" + SampleMedia::bannerPagePath(1);
        if (i == 2) item["fullLink"] = baseUrl + "/" + SampleMedia::bannerPagePath(2);
        list.push_back(item);
    }
    return list;
}

void drawLaunchPictures(const std::filesystem::path& root) {
    for (int n = 1; n <= StartupServlet::kLaunchPictures; ++n) {
        const auto small = root / StartupServlet::launchPicturePath(n);
        const auto large = std::filesystem::path(small.string() + ".l.png");
        const std::string caption = "Paperlark 医学文献 " + std::to_string(n);
        if (!std::filesystem::exists(small)) SampleMedia::writePicture(small, 320, 480, n, caption);
        if (!std::filesystem::exists(large)) SampleMedia::writePicture(large, 640, 1136, n, caption);
    }
}

}  // namespace

std::string StartupServlet::launchPicturePath(int n) {
    return "files/launch/launch-" + std::to_string(n) + ".png";
}

void StartupServlet::install(Server& server, std::shared_ptr<const Catalog> catalog) {
    const std::string path = paths::kLiterature;
    const std::string baseUrl = server.baseUrl();
    const auto root = server.files().root();
    // Drawn on the first list request, so servers that never hand out the list never pay for them.
    auto drawn = std::make_shared<std::once_flag>();

    // Counts of subscribed journals and followed collections with news; the date names the notice.
    server.handle(path, "updateAlert", [](const Request&) {
        auto reply = Reply::envelope(true, "", nlohmann::json::array({3, 1}));
        reply["datestr"] = kNoticeDate;
        return Reply::json(reply);
    });

    // The advertisements the article page shows: the banners' pictures and pages.
    server.handle(path, "loadAdvert", [catalog](const Request&) {
        auto list = nlohmann::json::array();
        for (const auto& banner : catalog->banners()) {
            if (!banner.is_object()) continue;
            list.push_back({{"adId", banner.value("itemID", nlohmann::json())},
                            {"itemID", banner.value("itemID", nlohmann::json())},
                            {"picUrl", banner.value("picUrl", nlohmann::json())},
                            {"fullLink", banner.value("fullLink", nlohmann::json())}});
        }
        return Reply::success(list);
    });

    server.handle(path, "GetAdpicPaperList", [baseUrl, root, drawn](const Request&) {
        std::call_once(*drawn, [&] { drawLaunchPictures(root); });
        return Reply::success(launchItems(baseUrl));
    });
}

}  // namespace standin
