#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/data/ReplyStore.h"
#include "core/data/Services.h"
#include "core/data/SettingsFlags.h"
#include "core/net/FavoriteStore.h"

namespace paperlark {

class AppContext;

// The application's services: the stores it owns (the settings flags, the reply and picture stores, the
// device state, the favourites). The application's context (core/data/AppContext.h) holds one, set by the
// application delegate or made on first use; a screen reaches the stores through its context, code below
// the screens through its accessor in `services`. The services belong to the context that last made or
// took them: the favourites request speaks for that context's session, and only while the services are
// still that context's do the favourites hear changes of user.
class AppServices {
public:
    AppServices();
    // Over stores already in use (any left empty is made).
    explicit AppServices(const LocalStores& stores);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    SettingsFlags& settings() { return *settings_; }
    ReplyStore& replies() { return *replies_; }
    DeviceState& device() { return *device_; }
    FavoriteStore& favorites() { return *favorites_; }

    // The services of context: those attached to it, else made over its stores on first use.
    static AppServices& of(AppContext& context);
    static std::shared_ptr<AppServices> pointerOf(AppContext& context);
    // Attaches services to context (null: none, the next question makes them); the context's stores
    // become the services' own.
    static void attachTo(AppContext& context, std::shared_ptr<AppServices> services);
    // The favourites of context's services.
    static std::shared_ptr<FavoriteStore> favoritesOf(AppContext& context);

private:
    // Which context the services belong to, shared with the favourites' credentials and the hook of
    // changes of user (which must not keep the context alive).
    struct Membership {
        std::weak_ptr<AppContext> context;
        bool current = false;  // the context still holds these services
    };
    // context made or took these services.
    void joinContext(const std::weak_ptr<AppContext>& context);
    // context let these services go (nothing when they belong to another one by now).
    void leaveContext(const AppContext& context);
    // The favourites hear every change of who is logged in (once, however often a context takes them).
    void hearChangesOfUser();

    std::shared_ptr<Membership> membership_ = std::make_shared<Membership>();

    std::shared_ptr<SettingsFlags> settings_;
    std::shared_ptr<ReplyStore> replies_;
    std::shared_ptr<DeviceState> device_;
    std::shared_ptr<FavoriteStore> favorites_;
    bool hearsChangesOfUser_ = false;
};

class Session;

// The application's log-out: the session's finish of a log-out. The device registers again for a fresh
// key meanwhile (nothing holds the main loop); once that has ended loggedOut hears it and the change is
// announced once (the favourites reload with the key that is left on hearing it). Main thread.
void logOutOfSession(Session& session, const std::function<void()>& loggedOut = {});
// The reader's own log-out (the me and settings pages): the single sign-on offer withdrawn (its answer
// is not awaited), its account file removed when it cannot be read or names this user, then the
// application's log-out (logOutOfSession). Nothing at all (loggedOut not called) when nobody is logged in.
void signOutOfSession(Session& session, const std::function<void()>& loggedOut = {});

}  // namespace paperlark
