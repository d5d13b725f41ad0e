#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"
#include "platform/net/URLConnection.h"

namespace paperlark {

class VersionCheckUpdate;

class VersionCheckUpdateDelegate {
public:
    virtual ~VersionCheckUpdateDelegate() = default;
    virtual void urlVersionCheckUpdateDidFinishLoadingDidSuccessWithData(VersionCheckUpdate& check,
                                                                         const platform::Json& reply) {}
    virtual void urlVersionCheckUpdateDidFinishLoadingDidFailWithError(VersionCheckUpdate& check,
                                                                       const platform::NetError& error) {}
};

// The store's version lookup: an asynchronous POST of the lookup address (150 s); the parsed reply or
// the error goes to the delegate on the main loop. A reply that is not JSON is a failure. The check
// keeps itself alive until it ends; a delegate given strongly is kept with it, so a page closed
// meanwhile still hears the result.
class VersionCheckUpdate : public std::enable_shared_from_this<VersionCheckUpdate> {
public:
    static std::shared_ptr<VersionCheckUpdate> init();
    static constexpr double kTimeout = 150;

    // The application's page in the store (opened by the rate card, the update alert and the notice).
    static std::string storePageURL();
    // Where a user rates the application: the store page from system 7 on, the review page before.
    static std::string reviewPageURL();

    void checkUpdatesVersionWithDelegate(std::weak_ptr<VersionCheckUpdateDelegate> delegate);
    void checkUpdatesVersionWithDelegate(std::shared_ptr<VersionCheckUpdateDelegate> delegate);
    void cancel();

private:
    VersionCheckUpdate() = default;
    void start(std::function<std::shared_ptr<VersionCheckUpdateDelegate>()> delegate);
    std::shared_ptr<platform::URLConnection> connection_;
};

}  // namespace paperlark
