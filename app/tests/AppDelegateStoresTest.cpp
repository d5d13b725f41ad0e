/*
 * Checks what the reply, picture, read-mark and favourites stores keep, and for how long. Replies
 * are written to the user defaults and outlive the delegate, pictures last until the caches are
 * released, and read marks need the database opened first. The tests go through the delegate's
 * services, except where they read the defaults or the history list directly to see what was
 * really stored.
 */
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
    // The sessionKey part is left out of the key the reply is stored under. The reply is therefore
    // found again both without a session key and with a different one, and SECRET appears nowhere
    // in the defaults.
    app->appServices().replies().catchRequestData(reply, "m=GetList&pageIndex=1&sessionKey=SECRET");
    platform::UserDefaults::reset();  // the next run reads the file again
    // The old delegate gives up its shared place before a new one starts over the same context, so
    // the reply can only come from the defaults.
    AppDelegate::resetShared();
    auto next = AppDelegate::init(context);
    EXPECT_EQ(next->appServices().replies().catchRequestDataWithKey("m=GetList&pageIndex=1"), reply);
    EXPECT_EQ(next->appServices().replies().catchRequestDataWithKey("m=GetList&pageIndex=1&sessionKey=OTHER"), reply);
    EXPECT_EQ(platform::UserDefaults::standard().dictionary().dump().find("SECRET"), std::string::npos);
    // Storing null under a key does away with the earlier reply.
    next->appServices().replies().catchRequestData(nullptr, "m=GetList&pageIndex=1");
    EXPECT_TRUE(next->appServices().replies().catchRequestDataWithKey("m=GetList&pageIndex=1").is_null());
}

TEST_F(AppDelegateStoresTest, PictureStoreLivesInMemory) {
    EXPECT_FALSE(app->appServices().replies().catchImageDataWithKey("a"));
    app->appServices().replies().catchImageData("bytes", "a");
    EXPECT_EQ(app->appServices().replies().catchImageDataWithKey("a"), "bytes");
    EXPECT_FALSE(app->appServices().replies().catchImageDataWithKey("b"));
    app->appServices().replies().releaseCaches();
    EXPECT_FALSE(app->appServices().replies().catchImageDataWithKey("a"));
}

TEST_F(AppDelegateStoresTest, ReadMarksThroughTheDelegate) {
    EXPECT_FALSE(app->appServices().replies().hasRead("5"));
    app->appServices().replies().readDic("5");  // not open yet: nothing
    app->appServices().replies().openDatabase();
    // The mark made before opening was dropped, not held back for later.
    EXPECT_FALSE(app->appServices().replies().hasRead("5"));
    app->appServices().replies().readDic("5");
    EXPECT_TRUE(app->appServices().replies().hasRead("5"));
    app->appServices().replies().dropALLHistory();
    EXPECT_FALSE(app->appServices().replies().hasRead("5"));
    // Dropping the history leaves the database open, so a new mark works without opening it again.
    app->appServices().replies().readDic("6");
    EXPECT_TRUE(app->appServices().replies().hasRead("6"));
}

TEST_F(AppDelegateStoresTest, ReadHistoryListAddsEachIdOnce) {
    app->appServices().replies().writeReadHistoryWithID("1", "history");
    app->appServices().replies().writeReadHistoryWithID("2", "history");
    // The repeated id is neither added again nor moved to the end.
    app->appServices().replies().writeReadHistoryWithID("1", "history");
    EXPECT_EQ(ReadPlist().getPlistList("history"), Json::array({"1", "2"}));
}

TEST_F(AppDelegateStoresTest, FavouriteTest) {
    app->appServices().favorites().favoriteArray(Json::array());
    EXPECT_FALSE(app->appServices().favorites().hasFavoriteID("1"));
    // Setting the list also rebuilds the ids: "u1" and 12 are taken over with their types, while
    // the row without an itemUID gives no id but still counts among the three rows.
    app->appServices().favorites().favoriteListArray(
        Json::array({Json{{"itemUID", "u1"}}, Json{{"itemUID", 12}}, Json{{"itemName", "x"}}}));
    EXPECT_EQ(app->appServices().favorites().favoriteArray(), Json::array({"u1", 12}));
    EXPECT_TRUE(app->appServices().favorites().hasFavoriteID("u1"));
    // The id is stored as the number 12 and still matches the text "12".
    EXPECT_TRUE(app->appServices().favorites().hasFavoriteID("12"));
    EXPECT_FALSE(app->appServices().favorites().hasFavoriteID("u2"));
    EXPECT_EQ(app->appServices().favorites().favoriteListArray().size(), 3u);
}

}  // namespace
}  // namespace paperlark
