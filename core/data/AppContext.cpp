#include "core/data/AppContext.h"

#include <utility>

#include "core/data/Session.h"

namespace paperlark {

namespace {

std::mutex installedMutex;
std::shared_ptr<AppContext> installedContext;

}  // namespace

std::shared_ptr<AppContext> AppContext::create() {
    return std::shared_ptr<AppContext>(new AppContext());
}

AppContext::~AppContext() {
    // The upper layers' parts go first, the last attached first: each may still use what came before it.
    while (!attached_.empty()) attached_.pop_back();
}

void AppContext::install(std::shared_ptr<AppContext> context) {
    std::shared_ptr<AppContext> dropped;
    std::lock_guard guard(installedMutex);
    // The previous context goes once the slot is left (its parts may ask for the installed one).
    dropped = std::exchange(installedContext, std::move(context));
}

std::shared_ptr<AppContext> AppContext::installed() {
    std::lock_guard guard(installedMutex);
    if (!installedContext) installedContext = create();
    return installedContext;
}

Session& AppContext::session() {
    return *sessionPointer();
}

std::shared_ptr<Session> AppContext::sessionPointer() {
    return part(session_, [] { return std::make_shared<Session>(); });
}

void AppContext::setSession(std::shared_ptr<Session> session) {
    replace(session_, std::move(session));
}

DatabaseHolders& AppContext::databases() {
    return *part(databases_, [] { return std::make_shared<DatabaseHolders>(); });
}

LocalStores AppContext::stores() {
    std::lock_guard guard(mutex_);
    if (!stores_.settings) {
        stores_.settings = std::make_shared<SettingsFlags>();
        stores_.replies = std::make_shared<ReplyStore>();
        stores_.device = std::make_shared<DeviceState>(*stores_.settings);
    }
    return stores_;
}

void AppContext::setStores(LocalStores stores) {
    LocalStores dropped;
    std::lock_guard guard(mutex_);
    const bool whole = stores.settings && stores.replies && stores.device;
    dropped = std::exchange(stores_, whole ? std::move(stores) : LocalStores{});
}

}  // namespace paperlark
