#include "app/NetworkWiring.h"

#include "core/data/SharedShare.h"
#include "platform/net/NetworkStatus.h"

namespace paperlark {

void wireNetworkStatus() {
    platform::NetworkStatus::setOnlineProvider([] {
        const auto share = sharedShare();
        return !share || share->isConnect();
    });
}

}  // namespace paperlark
