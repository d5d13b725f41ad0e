#include "core/screens/testing/ProcessState.h"

#include "account/UBaseDao.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/views/ViewEnvironment.h"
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
    ViewEnvironment::reset();
    installServices(nullptr);
    Session::install(nullptr);
    Navigator::setShared(nullptr);
    ScreenRegistry::reset();
    LoginFlows::reset();
    // The database holders keep the paths of the sandbox they were opened in.
    UBaseDao::resetForTesting();
    platform::Sandbox::setFailingWritesForTesting(0);
    platform::Database::setFailingWritesForTesting(0);
    platform::StorageFailure::setListener(nullptr);
}

}  // namespace paperlark::testing
