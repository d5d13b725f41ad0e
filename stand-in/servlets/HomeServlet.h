#pragma once

#include "stand-in/Catalog.h"
#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace standin {

// The home page's methods: the banner list, the editor's picks, the specialty feed and what everyone
// is reading on the literature servlet, and the banner click report ("readOneBanner") on the message
// servlet. The banner pictures (32:11) and the small ".m." copies of the article pictures are drawn on
// the first list request.
class HomeServlet {
public:
    static void install(Server& server, std::shared_ptr<const Catalog> catalog,
                        std::shared_ptr<const UserAccounts> accounts);

    static constexpr int kBanners = 5;
    static constexpr int kPicks = 20;
    static constexpr int kEveryoneReading = 30;
    static constexpr long long kPageSize = 20;
    static constexpr long long kMaxPageSize = 100;
    // The account whose specialties give a short feed (every other key gets every article).
    static constexpr long long kShortFeedUser = UserAccounts::kStudentId;
    static constexpr int kShortFeedCount = 45;

    // The banner items: kinds "URL", "journal", "URL_INNER", "ArchiveListViewController" and one kind
    // the application does not know; `itemGroupName` is the id a click reports.
    static nlohmann::json banners(const Catalog& catalog, const std::string& baseUrl);
    static nlohmann::json picks(const Catalog& catalog);
    // The specialty feed of a user (nullopt or 0: a device nobody is logged in on).
    static nlohmann::json feed(const Catalog& catalog, std::optional<long long> user);
    static nlohmann::json everyoneReading(const Catalog& catalog);

    static std::string bannerPicturePath(int n);  // "files/home/banner-N.png", 640 x 220
    // The page a banner that opens a web page opens: "files/home/banner-N.html", headed by the
    // banner's own title.
    static std::string bannerPagePath(int n);
    // The small copy of a picture: "a/b.jpg" -> "a/b.jpg.m.jpg".
    static std::string thumbnailPath(const std::string& picture);
    // Draws the banner pictures and pages and the article pictures' small copies that are missing.
    static bool drawPictures(const std::filesystem::path& dataFolder, const Catalog& catalog);
};

}  // namespace standin
