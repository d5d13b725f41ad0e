#include "core/net/FavoriteStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/AppContext.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/tests/NetFixture.h"

namespace paperlark::testing {
namespace {

using platform::Json;

constexpr const char* kFavourites = "GetLiteratureListByUserFav";

class FavoriteStoreTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        userCentre->loggedIn = true;
        userCentre->userID = "20001";
        userCentre->storedKey = "K-installed-123456";
    }
    // The keys the favourites requests carried, in order.
    std::vector<std::string> keysSent() const {
        std::vector<std::string> keys;
        for (const auto& request : requestsFor(literature, kFavourites)) keys.push_back(request.param("sessionKey"));
        return keys;
    }
    bool idle(FavoriteStore& store) {
        return waitFor([&] { return !store.isLoadingFavorites(); });
    }
    // A list's answers, counted.
    struct Heard {
        int replies = 0;
        int failures = 0;
    };
    static SyncAnswers countInto(const std::shared_ptr<Heard>& heard) {
        SyncAnswers answers;
        answers.succeeded = [heard](const Json&) { ++heard->replies; };
        answers.failed = [heard](const platform::NetError&) { ++heard->failures; };
        return answers;
    }
};

// Services belong to the context that made or took them: their favourites speak for its session, whichever
// context is installed, and only the services a context still holds reload on a change of user.
TEST_F(FavoriteStoreTest, TheFavouritesSpeakForTheSessionOfTheirOwnContext) {
    auto reader = std::make_shared<FakeUserCentre>();
    reader->loggedIn = true;
    reader->userID = "20002";
    reader->storedKey = "K-other-1234567";
    auto other = AppContext::create();
    other->setSession(reader);

    // Made on first use by a context that is not the installed one.
    const auto made = AppServices::favoritesOf(*other);
    made->loadFavoriteData();
    ASSERT_TRUE(idle(*made));
    EXPECT_EQ(keysSent(), std::vector<std::string>{"K-other-1234567"});

    // Made before a context takes them.
    auto taken = std::make_shared<AppServices>();
    AppServices::attachTo(*other, taken);
    taken->favorites().loadFavoriteData();
    ASSERT_TRUE(idle(taken->favorites()));
    EXPECT_EQ(keysSent().back(), "K-other-1234567");

    // A change of user: the installed context's favourites and the other's reload, each with its own
    // session's key; the services the other context let go stay still.
    server->clearLog();
    Session::announceLoginChanged();
    ASSERT_TRUE(idle(share->favorites()));
    ASSERT_TRUE(idle(taken->favorites()));
    EXPECT_FALSE(made->isLoadingFavorites());
    auto keys = keysSent();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"K-installed-123456", "K-other-1234567"}));
}

// Lists asking at once share one request; a list that leaves hears nothing, and the request goes with
// the last list waiting for it.
TEST_F(FavoriteStoreTest, ListsAskingAtOnceShareOneRequestAndAListThatLeftHearsNothing) {
    auto& store = share->favorites();
    server->setFailure(literature, kFavourites, standin::Failure::hang());
    auto first = std::make_shared<Heard>();
    auto second = std::make_shared<Heard>();
    auto stopFirst = store.askFavorites(countInto(first));
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 1; }));
    auto stopSecond = store.askFavorites(countInto(second));
    stopFirst();
    server->releaseHung();
    ASSERT_TRUE(idle(store));
    ASSERT_TRUE(waitFor([&] { return second->replies == 1; }));
    EXPECT_EQ(first->replies + first->failures, 0) << "the list that left";
    EXPECT_EQ(keysSent().size(), 1u);
    EXPECT_FALSE(store.favoriteListArray().empty()) << "the list the service sent is the favourites now";

    // The last list leaving stops the request.
    auto third = std::make_shared<Heard>();
    auto stopThird = store.askFavorites(countInto(third));
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 1; }));
    stopThird();
    EXPECT_FALSE(store.isLoadingFavorites());
    server->releaseHung();
    platform::RunLoop::main().runPending();
    EXPECT_EQ(third->replies + third->failures, 0);
    stopSecond();
}

// The store's own reload, no longer wanted, still answers the list that joined it; the list the service
// sent for the user is the favourites then, announced once.
TEST_F(FavoriteStoreTest, AReloadCancelledWhileAListWaitsStillAnswersTheList) {
    auto& store = share->favorites();
    int announced = 0;
    auto observer = platform::NotificationCenter::defaultCenter()->addObserver(
        "favoriteFinish", [&](const platform::Notification&) { ++announced; });
    server->setFailure(literature, kFavourites, standin::Failure::hang());
    store.loadFavoriteData();
    auto list = std::make_shared<Heard>();
    auto stop = store.askFavorites(countInto(list));
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 1; }));
    store.cancelFavoritesRequest();
    EXPECT_TRUE(store.isLoadingFavorites()) << "a list waits for it";
    server->releaseHung();
    ASSERT_TRUE(idle(store));
    ASSERT_TRUE(waitFor([&] { return list->replies == 1; }));
    EXPECT_EQ(keysSent().size(), 1u);
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(store.favoriteListArray().empty());
    platform::NotificationCenter::defaultCenter()->removeObserver(observer);
}

}  // namespace
}  // namespace paperlark::testing
