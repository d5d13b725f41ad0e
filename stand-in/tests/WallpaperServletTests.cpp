#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/WallpaperServlet.h"

#include <set>
#include "stand-in/tests/StandinFixture.h"

namespace standin::testing {
namespace {

using WallpaperServletTest = StandinTest;

TEST_F(WallpaperServletTest, PagesOfWallpapersCountTheWholeListAndServeTheirThreePictures) {
    // Pages hold 21 items, counted from 0: 22 wallpapers fill page 0 and leave 1 for page 1; 40
    // leave 19 on page 1 and nothing on page 2.
    const struct {
        int count;
        int page;
        size_t items;
    } cases[] = {{22, 0, 21}, {22, 1, 1}, {40, 1, 19}, {40, 2, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " page " + std::to_string(c.page));
        WallpaperServlet::install(*server, c.count);
        auto reply = parsed(post(literature, "m=GetAdpicPaperSetUpList&pageSize=21&PaperType=PicUrl&pageIndex=" +
                                                 std::to_string(c.page) + "&sessionKey=null"));
        EXPECT_TRUE(reply["resultObj"]["result"].get<bool>());
        // numRows is the length of the whole list, not of the page, so it stays 40 even on the
        // empty page 2.
        EXPECT_EQ(reply["numRows"], c.count);
        ASSERT_EQ(reply["obj"].size(), c.items);
        // An empty page has no first entry to read below.
        if (c.items == 0) continue;
        const std::string url = reply["obj"][0]["picUrl"];
        // Names are numbered from 1 across pages: page 1 begins with 1 * 21 + 1 = 22.
        EXPECT_EQ(reply["obj"][0]["itemName"], WallpaperServlet::name(c.page * 21 + 1));
        // The picture's address is absolute and begins with the server's base; the client wants
        // only the path after it.
        const std::string path = url.substr(server->baseUrl().size());
        for (const std::string& variant : {path, path + ".s.jpg", path + ".l.jpg"}) {
            auto picture = client().Get(variant.c_str());
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->status, 200) << variant;
        }
    }
}

TEST_F(WallpaperServletTest, TheStaticPagesOfTheMeAndMorePagesAreServed) {
    for (const char* page : {"/feedback2.html", "/static/public/aboutUs.html", "/static/public/contact.html",
                             "/static/public/privacy_medicalJournals.html"}) {
        // The query must not keep the page from being found.
        auto reply = client().Get((std::string(page) + "?sessionKey=null").c_str());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200) << page;
        EXPECT_NE(reply->body.find("<html>"), std::string::npos);
    }
}

TEST_F(WallpaperServletTest, TheStoreLookupAnswersByMode) {
    using Mode = StoreLookupModes::Mode;
    const struct {
        Mode mode;
        const char* last;  // null: no entries
    } cases[] = {{Mode::Newer, "9.0"},     {Mode::Same, "1.6.1"},  {Mode::Older, "1.0"},
                 {Mode::Dotted, "1.10.0"}, {Mode::Several, "9.1"}, {Mode::Empty, nullptr}};
    for (const auto& c : cases) {
        StoreLookupModes::install(*server, c.mode);
        auto reply = parsed(post(paths::kStoreLookup, ""));
        const auto& results = reply["results"];
        ASSERT_TRUE(results.is_array());
        // Only the last entry's version is compared, so Several is checked by the end of its list
        // alone.
        if (c.last) {
            EXPECT_EQ(results.back()["version"], c.last);
        } else {
            EXPECT_TRUE(results.empty());
        }
    }
    // Unlike Empty, which answers with an empty array, this mode leaves the key out altogether.
    StoreLookupModes::install(*server, Mode::NoResults);
    EXPECT_FALSE(parsed(post(paths::kStoreLookup, "")).contains("results"));
}

TEST_F(WallpaperServletTest, TheHomeFeedOfADeviceFollowsTheDisciplinesItSaved) {
    // A device the service registered.
    const std::string device = services.accounts->issueKey(0);
    // Asks anew at each call, so the same lambda gives the feed before and after the save.
    const auto feed = [&] {
        return parsed(post(literature, "m=GetLiteratureByUserOrDeviceID&pageIndex=0&sessionKey=" + device));
    };
    // Taken before anything is saved: the unfiltered count that the later checks measure against.
    const auto everything = feed()["numRows"].get<long long>();
    const std::string first = services.catalog->specialties()[0]["itemID"];
    // The id list is sent with a comma after its single id.
    auto saved = parsed(post(paths::kUserNew, "m=SaveSpecialtyByDeviceID&groupName=literature&sessionKey=" + device +
                                                  "&idArr=" + first + ","));
    ASSERT_TRUE(saved["resultObj"]["result"].get<bool>());
    auto followed = feed();
    // Strictly fewer, so the data must hold articles outside the first specialty too.
    EXPECT_LT(followed["numRows"].get<long long>(), everything);
    std::set<std::string> journals;
    // Articles name their journal, not their specialty, so the specialty's journals are gathered
    // first to check the returned page against.
    for (const auto& journal : services.catalog->journals())
        if (journal["specialtyID"] == first) journals.insert(journal["itemID"].get<std::string>());
    for (const auto& article : followed["obj"]) EXPECT_TRUE(journals.count(article["journalID"].get<std::string>()));
    // Another device still reads everything.
    const std::string other = services.accounts->issueKey(0);
    // What was saved belongs to the one key; a second key must still get the full count.
    EXPECT_EQ(parsed(post(literature, "m=GetLiteratureByUserOrDeviceID&pageIndex=0&sessionKey=" + other))["numRows"],
              everything);
}

}  // namespace
}  // namespace standin::testing
