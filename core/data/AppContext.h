#pragma once

#include <memory>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/data/Services.h"

namespace paperlark {

class BaseDao;
class NTStaBaseDao;
class Session;

// The application's databases of this context's sandbox (core/data): the literature database and the
// reading statistics, each opened on first use by its holder (BaseDao, NTStaBaseDao), under lock.
struct DatabaseHolders {
    std::mutex lock;
    std::shared_ptr<BaseDao> literature;
    std::shared_ptr<NTStaBaseDao> statistics;
};

// Everything the application's code shares, in one object. This layer's own parts: the session, the stores
// (settings flags, replies, device state) and the databases. The layers above attach theirs by type, each in
// its own code and through accessors of its own: the services and their favourites (AppServices::of,
// core/net), the display (ViewDisplay::of, core/views), the navigator, the screens by kind and the log-in
// flows (Navigator::of, ScreenTable::of, LoginFlowTable::of, core/screens). No type of theirs is declared,
// included or used here.
//
// Whoever starts the application (the program's main, a test's fixture) makes one, installs it and hands
// it to the application delegate (AppDelegate::init), which keeps it and attaches its services, navigator
// and screens to it; the installed slot and the delegate share it. Each test makes its own, so nothing
// outlives the test that made it.
//
// A screen is given the context it lives in when it is made (ScreenBase(AppContext&)) and asks that one,
// handing what its lists, cells and views need down to them; the navigator and the log-in flows make what
// they open in the context of the screen they start from. Screens and widgets never ask the installed one
// for its session, stores, navigator, screens or display (scripts/check-context): a widget's display is its
// owner's, handed down. The application object installs it and reaches it; below the screens, where no
// screen is at hand, the request kit reaches it in one place (RequestForm::requestContext, whose session
// gives the key), and this layer's stores and databases through their accessors, session() and services::.
//
// A part nobody set is made on first use. Any thread may ask; parts are set on the main thread.
class AppContext : public std::enable_shared_from_this<AppContext> {
public:
    static std::shared_ptr<AppContext> create();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;
    ~AppContext();

    // Makes context the one code below the screens reaches; null drops the installed one (the next
    // question makes a bare one, every part on first use).
    static void install(std::shared_ptr<AppContext> context);
    // The installed context, never null.
    static std::shared_ptr<AppContext> installed();

    // The session: the user centre's unless one was set (a test's own).
    Session& session();
    std::shared_ptr<Session> sessionPointer();
    void setSession(std::shared_ptr<Session> session);

    // The stores below the request layer (core/data); the application's services own them when set.
    SettingsFlags& settings() { return *stores().settings; }
    ReplyStore& replies() { return *stores().replies; }
    DeviceState& device() { return *stores().device; }
    LocalStores stores();
    // Empty: stores of the context's own, made on first use.
    void setStores(LocalStores stores);

    // The database holders; a context dropped closes what it opened.
    DatabaseHolders& databases();

    // The part of type Part an upper layer attached, made by make (called under the context's lock) when
    // there is none yet. Each layer reaches its own parts through accessors of its own (AppServices::of,
    // ViewDisplay::of, Navigator::of, ...); this layer knows them only as types it is handed.
    template <typename Part, typename Make>
    std::shared_ptr<Part> attached(Make make) {
        std::lock_guard guard(mutex_);
        for (auto& held : attached_)
            if (held.type == std::type_index(typeid(Part))) {
                if (!held.part) held.part = std::shared_ptr<Part>(make());
                return std::static_pointer_cast<Part>(held.part);
            }
        std::shared_ptr<Part> made = make();
        attached_.push_back({std::type_index(typeid(Part)), made});
        return made;
    }
    // The part of type Part attached, null when there is none (nothing is made).
    template <typename Part>
    std::shared_ptr<Part> find() {
        std::lock_guard guard(mutex_);
        for (auto& held : attached_)
            if (held.type == std::type_index(typeid(Part))) return std::static_pointer_cast<Part>(held.part);
        return nullptr;
    }
    // Attaches part in place of the one of its type (null: none, the next question makes one). What it
    // replaces goes once the lock is left (its parts may ask this context).
    template <typename Part>
    void attach(std::shared_ptr<Part> part) {
        std::shared_ptr<void> dropped;
        std::lock_guard guard(mutex_);
        for (auto& held : attached_)
            if (held.type == std::type_index(typeid(Part))) {
                dropped = std::exchange(held.part, std::move(part));
                return;
            }
        attached_.push_back({std::type_index(typeid(Part)), std::move(part)});
    }

private:
    AppContext() = default;

    // The part in slot, made by make when empty.
    template <typename T, typename Make>
    std::shared_ptr<T> part(std::shared_ptr<T>& slot, Make make) {
        std::lock_guard guard(mutex_);
        if (!slot) slot = make();
        return slot;
    }
    // Puts value in slot; what it held goes once the lock is left (its parts may ask this context).
    template <typename T>
    void replace(std::shared_ptr<T>& slot, std::shared_ptr<T> value) {
        std::shared_ptr<T> dropped;
        std::lock_guard guard(mutex_);
        dropped = std::exchange(slot, std::move(value));
    }

    struct Attached {
        std::type_index type;
        std::shared_ptr<void> part;
    };

    std::recursive_mutex mutex_;
    std::shared_ptr<Session> session_;
    LocalStores stores_;
    std::shared_ptr<DatabaseHolders> databases_;
    // In the order attached; dropped in the reverse order.
    std::vector<Attached> attached_;
};

}  // namespace paperlark
