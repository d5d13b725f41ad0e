/*
 * Builds the store addresses and runs the version lookup. Both check methods wrap their delegate
 * in a function that start() calls only once the answer is in, so one path serves a delegate held
 * weakly or strongly. An answer then leads to one delegate call, success or failure, or to none
 * when the delegate is gone.
 */
#include "library/VersionCheckUpdate.h"

#include "platform/foundation/Settings.h"
#include "platform/ui/Screen.h"

namespace paperlark {

std::shared_ptr<VersionCheckUpdate> VersionCheckUpdate::init() {
    // The constructor is private, which make_shared cannot reach; a struct local to this member
    // function can, and its own constructor is public.
    struct Made : VersionCheckUpdate {};
    return std::make_shared<Made>();
}

std::string VersionCheckUpdate::storePageURL() {
    return "itms-apps://apps/id" + platform::Settings::shared().storeAppId();
}

std::string VersionCheckUpdate::reviewPageURL() {
    if (platform::Screen::main().systemVersion() >= 7) return storePageURL();
    return "itms-apps://apps/reviews?id=" + platform::Settings::shared().storeAppId();
}

void VersionCheckUpdate::checkUpdatesVersionWithDelegate(std::weak_ptr<VersionCheckUpdateDelegate> delegate) {
    start([delegate = std::move(delegate)] { return delegate.lock(); });
}

void VersionCheckUpdate::checkUpdatesVersionWithDelegate(std::shared_ptr<VersionCheckUpdateDelegate> delegate) {
    start([delegate = std::move(delegate)] { return delegate; });
}

void VersionCheckUpdate::start(std::function<std::shared_ptr<VersionCheckUpdateDelegate>()> delegate) {
    auto request = platform::URLRequest::formPost(platform::Settings::shared().storeLookupUrl(), "", kTimeout);
    // A cached reply could name an outdated version, so the local cache is passed over.
    request.cachePolicy = platform::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    auto self = shared_from_this();
    connection_ = platform::URLConnection::sendAsynchronous(
        request, [self, delegate = std::move(delegate)](const platform::URLResponse&, const std::string& body,
                                                        const std::optional<platform::NetError>& error) {
            // Cleared before the delegate is called, so a new check started from its callback
            // keeps its own connection.
            self->connection_.reset();
            auto d = delegate();
            if (!d) return;
            if (error) {
                d->urlVersionCheckUpdateDidFinishLoadingDidFailWithError(*self, *error);
                return;
            }
            auto parsed = platform::parseJson(body);
            if (parsed) {
                d->urlVersionCheckUpdateDidFinishLoadingDidSuccessWithData(*self, *parsed);
            } else {
                d->urlVersionCheckUpdateDidFinishLoadingDidFailWithError(
                    *self, platform::NetError::make(platform::NetError::BadServerResponse));
            }
        });
}

void VersionCheckUpdate::cancel() {
    if (connection_) connection_->cancel();
    connection_.reset();
}

}  // namespace paperlark
