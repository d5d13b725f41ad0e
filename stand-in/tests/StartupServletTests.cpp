/*
 * Checks what an app asks for when it starts: the update notice, advertisements, launch pictures,
 * push binding and a store lookup. Where a session key is needed, the tests take it straight from
 * the account store instead of registering a device over HTTP. Expected values come from the
 * servlet's constants or the catalogue where these exist, and picture addresses in a reply are
 * fetched from the same server.
 */
#include "stand-in/servlets/StartupServlet.h"
#include "stand-in/tests/StandinFixture.h"

namespace standin::testing {
namespace {

using StartupServletTest = StandinTest;

TEST_F(StartupServletTest, UpdateNoticeCarriesDateAndTwoCounts) {
    auto reply = parsed(post(literature, "m=updateAlert&sessionKey=" + services.accounts->issueKey(0)));
    EXPECT_EQ(reply["datestr"], StartupServlet::kNoticeDate);
    ASSERT_EQ(reply["obj"].size(), 2u);
    EXPECT_TRUE(reply["resultObj"]["result"].get<bool>());
}

TEST_F(StartupServletTest, AdvertisementsComeFromTheBanners) {
    auto reply = parsed(post(literature, "m=loadAdvert"));
    ASSERT_EQ(reply["obj"].size(), services.catalog->banners().size());
    EXPECT_EQ(reply["obj"][0]["picUrl"], services.catalog->banners()[0]["picUrl"]);
}

TEST_F(StartupServletTest, LaunchListPicturesAndTheirLargerVariantsAreServed) {
    auto reply =
        parsed(post(literature, "m=GetAdpicPaperList&PaperType=IPhone5&sessionKey=" + services.accounts->issueKey(0)));
    const auto& list = reply["obj"];
    // Must stop the test on a wrong count, because the next lines index the first three entries,
    // whose order is fixed.
    ASSERT_EQ(list.size(), static_cast<size_t>(StartupServlet::kLaunchPictures));
    EXPECT_EQ(list[0]["itemObject"], "journal");
    EXPECT_EQ(list[1]["itemObject"], "URL_INNER");
    EXPECT_EQ(list[2]["itemObject"], "URL");
    for (const auto& item : list) {
        std::string url = item["picUrl"];
        // The client already knows host and port, so the base address is cut off and only the path
        // is requested.
        std::string path = url.substr(server->baseUrl().size());
        auto small = client().Get(path.c_str());
        ASSERT_TRUE(small);
        EXPECT_EQ(small->status, 200) << path;
        // The suffix goes after the full name, extension included: a.png becomes a.png.l.png.
        // Larger is judged by the byte length of the two bodies.
        auto large = client().Get((path + ".l.png").c_str());
        ASSERT_TRUE(large);
        EXPECT_EQ(large->status, 200) << path;
        EXPECT_GT(large->body.size(), small->body.size());
    }
}

TEST_F(StartupServletTest, PushBindingEchoesTheFormBodyAndRefusesMissingIds) {
    // The ids contain an escaped ampersand and equals sign. The body must be split into fields
    // before the values are decoded, or u%261 would break into two fields instead of giving u&1.
    auto ok = client().Post(paths::kMessageBaidu,
                            "m=BindBaiduUserID&sessionKey=" + services.accounts->issueKey(0) +
                                "&YunUserID=u%261&ChannelID=c%3D2&DeviceType=4",
                            "application/x-www-form-urlencoded");
    auto reply = parsed(ok);
    EXPECT_EQ(reply["obj"]["YunUserID"], "u&1");
    EXPECT_EQ(reply["obj"]["ChannelID"], "c=2");
    auto missing =
        parsed(client().Post(paths::kMessageBaidu, "m=BindBaiduUserID", "application/x-www-form-urlencoded"));
    EXPECT_FALSE(missing["resultObj"]["result"].get<bool>());
}

TEST_F(StartupServletTest, StoreLookupAnswersItsVersion) {
    // This reply has a results array in place of the usual envelope, and the request names no m
    // parameter.
    auto reply = parsed(client().Post("/lookup?id=1", "", "application/x-www-form-urlencoded"));
    EXPECT_EQ(reply["results"][0]["version"], "1.6.1");
}

}  // namespace
}  // namespace standin::testing
