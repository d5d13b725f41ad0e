// The callbacks of the delegate's own start-up requests.
#include "app/AppDelegate.h"

#include "core/net/SyncConnection.h"

namespace paperlark {

using platform::Json;

// Passes the outcome of a request that answers to the delegate itself: a success goes to
// routeStartupReply together with its request, a failure goes to showRequestFailure, and a reply
// from the cache is ignored.
void AppDelegate::urlConnectionDidFinishLoadingUseCatchWithData(const std::shared_ptr<SyncConnection>&, const Json&) {}

void AppDelegate::urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<SyncConnection>& request,
                                                                  const Json& reply) {
    routeStartupReply(request, reply);
}

void AppDelegate::urlConnectionDidFinishLoadingDidFailWithError(const std::shared_ptr<SyncConnection>&,
                                                                const platform::NetError& error) {
    showRequestFailure(error);
}

}  // namespace paperlark
