#include "core/net/AppServices.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "account/SSORequest.h"
#include "core/data/AppContext.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/NTDataService.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace paperlark {

void AppServices::joinContext(const std::weak_ptr<AppContext>& context) {
    membership_->context = context;
    membership_->current = true;
}

void AppServices::leaveContext(const AppContext& context) {
    if (membership_->context.lock().get() == &context) membership_->current = false;
}

// Every change of who is logged in asks for the favourites of whoever is logged in now, once: the
// favourites of the services a context holds hear the session's announcement.
void AppServices::hearChangesOfUser() {
    if (std::exchange(hearsChangesOfUser_, true)) return;
    std::weak_ptr<FavoriteStore> weak = favorites_;
    // Whose favourites the store holds, as the last announcement left them.
    auto heldFor = std::make_shared<std::optional<std::string>>();
    if (const auto context = membership_->context.lock()) *heldFor = context->session().loggedInUserID();
    Session::onLoginChanged(weak, [weak, membership = membership_, heldFor] {
        // Services their context let go (a test's, replaced) stay still.
        auto favorites = weak.lock();
        const auto context = membership->context.lock();
        if (!favorites || !membership->current || !context) return;
        // Nobody logged in has no favourites, and another reader not the former one's: the former user's
        // marks go at once, whatever the reload (waiting for the device's fresh key or the new user's list)
        // brings later.
        const std::string reader = context->session().loggedInUserID();
        const bool another = reader.empty() || (heldFor->has_value() && **heldFor != reader);
        *heldFor = reader;
        if (another && !favorites->favoriteArray().empty()) favorites->changeFavorites(platform::Json::array());
        favorites->loadFavoriteData();
    });
}

AppServices::AppServices() : AppServices(LocalStores{}) {}

AppServices::AppServices(const LocalStores& stores)
    : settings_(stores.settings ? stores.settings : std::make_shared<SettingsFlags>()),
      replies_(stores.replies ? stores.replies : std::make_shared<ReplyStore>()),
      device_(stores.device ? stores.device : std::make_shared<DeviceState>(*settings_)),
      // Each favourites request speaks for the session of the services' context (waiting for the device's
      // registration when it has no key); services of no context have no key to give.
      favorites_(FavoriteStore::create([membership = std::weak_ptr<Membership>(membership_)]() -> Session* {
          const auto known = membership.lock();
          if (auto context = known ? known->context.lock() : nullptr) return &context->session();
          return nullptr;
      })) {}

AppServices::~AppServices() = default;

AppServices& AppServices::of(AppContext& context) {
    return *pointerOf(context);
}

std::shared_ptr<AppServices> AppServices::pointerOf(AppContext& context) {
    // Made over the stores already in use, so the context has one settings file, reply store and device.
    return context.attached<AppServices>([&context] {
        auto made = std::make_shared<AppServices>(context.stores());
        made->joinContext(context.weak_from_this());
        made->hearChangesOfUser();
        return made;
    });
}

void AppServices::attachTo(AppContext& context, std::shared_ptr<AppServices> services) {
    // The stores live as long as the services that own them, or a caller that still holds one.
    const auto dropped = context.find<AppServices>();
    context.setStores(services ? LocalStores{std::shared_ptr<SettingsFlags>(services, services->settings_.get()),
                                             std::shared_ptr<ReplyStore>(services, services->replies_.get()),
                                             std::shared_ptr<DeviceState>(services, services->device_.get())}
                               : LocalStores{});
    if (services) {
        services->joinContext(context.weak_from_this());
        services->hearChangesOfUser();
    }
    const bool replaced = dropped && dropped != services;
    context.attach(std::move(services));
    if (replaced) dropped->leaveContext(context);
}

std::shared_ptr<FavoriteStore> AppServices::favoritesOf(AppContext& context) {
    auto services = pointerOf(context);
    return {services, &services->favorites()};
}

void logOutOfSession(Session& session, const std::function<void()>& loggedOut) {
    session.finishLogOut(loggedOut);
}

void signOutOfSession(Session& session, const std::function<void()>& loggedOut) {
    // Nobody is logged in any more (the key was found dead while the question was open): there is no one
    // to sign out, nothing to withdraw and nothing to say.
    if (!session.isLoggedIn()) return;
    SSORequest::initCancelSSORequestwithDelegate({});
    const std::string path = SSORequest::path();
    if (platform::Sandbox::fileExists(path)) {
        const auto account = platform::PropertyList::read(path);
        bool remove = !account || !account->is_object();
        if (!remove) {
            const auto id = platform::jsonText(*account, "id");
            const auto user = session.getUserID();
            remove = id && user && *id == *user;
        }
        if (remove) SSORequest::removeAccount();
    }
    logOutOfSession(session, loggedOut);
}

}  // namespace paperlark
