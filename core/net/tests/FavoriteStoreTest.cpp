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
    const auto made = other->favoritesPointer();
    made->loadFavoriteData();
    ASSERT_TRUE(idle(*made));
    EXPECT_EQ(keysSent(), std::vector<std::string>{"K-other-1234567"});

    // Made before a context takes them.
    auto taken = std::make_shared<AppServices>();
    other->setServices(taken);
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

}  // namespace
}  // namespace paperlark::testing
