/*
 * Installs a callback that looks up the current share at each call and answers online when there
 * is none.
 */
#include "app/NetworkWiring.h"

#include "core/data/SharedShare.h"
#include "platform/net/OnlineStatus.h"

namespace paperlark {

void wireNetworkStatus() {
    platform::OnlineStatus::setOnlineProvider([] {
        const auto share = sharedShare();
        return !share || share->isConnect();
    });
}

}  // namespace paperlark
