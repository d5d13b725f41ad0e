#include <gtest/gtest.h>

#include "app/tests/AppFixture.h"
#include "core/data/ReadPlist.h"

namespace paperlark {
namespace {

using platform::Json;
using testing::AppTest;

using AppDelegateStoresTest = AppTest;

TEST_F(AppDelegateStoresTest, ReplyStoreSurvivesARestartAndNeverKeysOnTheLoginKey) {
    const Json reply{{"status", 1}, {"obj", Json::array({1, 2})}};
    app->catchRequestData(reply, "m=GetList&pageIndex=1&sessionKey=SECRET");
    platform::UserDefaults::reset();  // the next run reads the file again
    AppDelegate::resetShared();
    auto next = sharedAppDelegate();
    EXPECT_EQ(next->catchRequestDataWithKey("m=GetList&pageIndex=1"), reply);
    EXPECT_EQ(next->catchRequestDataWithKey("m=GetList&pageIndex=1&sessionKey=OTHER"), reply);
    EXPECT_EQ(platform::UserDefaults::standard().dictionary().dump().find("SECRET"), std::string::npos);
    next->catchRequestData(nullptr, "m=GetList&pageIndex=1");
    EXPECT_TRUE(next->catchRequestDataWithKey("m=GetList&pageIndex=1").is_null());
}

TEST_F(AppDelegateStoresTest, PictureStoreLivesInMemory) {
    EXPECT_FALSE(app->catchImageDataWithKey("a"));
    app->catchImageData("bytes", "a");
    EXPECT_EQ(app->catchImageDataWithKey("a"), "bytes");
    EXPECT_FALSE(app->catchImageDataWithKey("b"));
    app->releaseCaches();
    EXPECT_FALSE(app->catchImageDataWithKey("a"));
}

TEST_F(AppDelegateStoresTest, ReadMarksThroughTheDelegate) {
    EXPECT_FALSE(app->hasRead("5"));
    app->readDic("5");  // not open yet: nothing
    app->openDatabase();
    EXPECT_FALSE(app->hasRead("5"));
    app->readDic("5");
    EXPECT_TRUE(app->hasRead("5"));
    app->dropALLHistory();
    EXPECT_FALSE(app->hasRead("5"));
    app->readDic("6");
    EXPECT_TRUE(app->hasRead("6"));
}

TEST_F(AppDelegateStoresTest, ReadHistoryListAddsEachIdOnce) {
    app->writeReadHistoryWithID("1", "history");
    app->writeReadHistoryWithID("2", "history");
    app->writeReadHistoryWithID("1", "history");
    EXPECT_EQ(ReadPlist().getPlistList("history"), Json::array({"1", "2"}));
}

TEST_F(AppDelegateStoresTest, FavouriteTest) {
    app->favoriteArray(Json::array());
    EXPECT_FALSE(app->hasFavoriteID("1"));
    app->favoriteListArray(Json::array({Json{{"itemUID", "u1"}}, Json{{"itemUID", 12}}, Json{{"itemName", "x"}}}));
    EXPECT_EQ(app->favoriteArray(), Json::array({"u1", 12}));
    EXPECT_TRUE(app->hasFavoriteID("u1"));
    EXPECT_TRUE(app->hasFavoriteID("12"));
    EXPECT_FALSE(app->hasFavoriteID("u2"));
    EXPECT_EQ(app->favoriteListArray().size(), 3u);
}

}  // namespace
}  // namespace paperlark
