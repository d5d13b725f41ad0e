#include "core/screens/testing/ProcessState.h"

#include "account/UBaseDao.h"
#include "core/data/AppContext.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StorageFailure.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/PushClient.h"
#include "platform/sql/Database.h"

namespace paperlark::testing {

void resetProcessState() {
    platform::Settings::shared().reset();
    platform::AnalyticsClient::shared().reset();
    platform::PushClient::shared().reset();
    // Every part of the application's context (session, stores, display, navigator, screens, log-in
    // flows) goes with it.
    AppContext::install(nullptr);
    // The database holders keep the paths of the sandbox they were opened in.
    UBaseDao::resetForTesting();
    platform::Sandbox::setFailingWritesForTesting(0);
    platform::Sandbox::setCapacityForTesting(std::nullopt);
    platform::Database::setFailingWritesForTesting(0);
    platform::StorageFailure::setListener(nullptr);
}

}  // namespace paperlark::testing
