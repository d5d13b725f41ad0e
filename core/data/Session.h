#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

// The session of the person using the device: the login state, the login key and the user's fields.
// The state lives in the user centre's user record and key store (read from memory once loaded, see
// UserRecord) and in the settings file's older login flag; every change writes through to them, so any
// thread may ask (the crash handler asks for the key from the thread that failed).
//
// A screen asks its context's (ScreenBase::context()->session()); code below the screens the installed
// context's, through session(). Tests set a session of their own (install()): either whole, or over the
// user centre's side, a set of protected hooks.
class Session {
public:
    virtual ~Session() = default;

    // Tests: a session of their own in the installed context; null restores the user centre's.
    static void install(std::shared_ptr<Session> session);

    // The one way to ask: logged in by the user record, or by the older login flag of the settings file.
    // Only reads: the launch settles the two flags first (takeOverOlderLogin). The older flag is read from
    // the file once and kept until the file is written again (ApplicationConfig::writeCount).
    virtual bool isLoggedIn();
    // The launch step for an older version's login: with both flags set the older flag and key leave the
    // settings file; with the older flag alone its key (when usable) moves to the protected store and leaves
    // the file, the flag staying. Recording a login (setLogin) settles the flags the same way.
    void takeOverOlderLogin();
    // The logged-in user's id; "" when nobody is logged in.
    std::string loggedInUserID();
    // The login key stored now (a device key when nobody is logged in); "null" when none is stored. It
    // never registers: a request that needs a key asks whenSessionKeyReady.
    virtual std::string getSessionKey();
    // The usable key stored now, nullopt when none.
    virtual std::optional<std::string> storedSessionKey();
    // The key for a request about to be sent, or nullopt when none can be had; ready runs on the main
    // thread, only while owner lives, and never holds it. A renewal of the login key or a registration
    // under way is waited for first, at most its time (QDVDeviceSync::kTimeoutSeconds): the key it
    // replaces would be refused. Then a usable key stored is heard at once; offline, nullopt. Without a
    // key the three forms differ (QDVDeviceSync::whenKeyAsked, whenKeyStored, whenKeyTried):
    // - whenSessionKeyReady, for what the reader asked for (a list, a search, a tap, a form): a
    //   registration starts at once, whatever pause the background's tries are in, and ready hears the
    //   key it brought, or nullopt when it brought none in its time: the request then ends in its screen's
    //   failure and nothing goes without a key;
    // - whenSessionKeyStored, for the background's own needs (the launch's requests, the first start's
    //   choice of fields): ready waits until a key is stored, the registration tried again after pauses
    //   that grow;
    // - whenSessionKeyTried, for a request that goes without the key when there is none (a report whose
    //   answer changes nothing): one registration is tried (none during the background's pause).
    using KeyReady = std::function<void(const std::optional<std::string>& key)>;
    virtual void whenSessionKeyReady(const std::weak_ptr<const void>& owner, KeyReady ready);
    virtual void whenSessionKeyStored(const std::weak_ptr<const void>& owner, KeyReady ready);
    virtual void whenSessionKeyTried(const std::weak_ptr<const void>& owner, KeyReady ready);
    // Whether the device's registration in the background is under way.
    static bool isRegisteringDevice();
    // Recording a log-in, two steps by who records it:
    // - recordLogIn: the user centre's forms (log-in, single sign-on, registration, activation, password),
    //   once the server accepted: the user record's login flag alone.
    // - setLogin: the screen that sent the reader to log in (the log-in prompt, the specialties, a
    //   journal's pages), on hearing the log-in finished: the settings file's older flag (dropped at once
    //   when the user record holds the login too), then the observers of onLoginRecorded.
    // Neither does the other's write. recordLogIn goes to the user centre whichever session is installed
    // (a test's own too), as the forms' writes always did.
    void recordLogIn();
    virtual void setLogin();
    // The one finish of every change of who is logged in. Each way of logging in or out ends here: the
    // user record and the key are written together (by the user centre's reply, or by logInWith), the
    // log-in is recorded (setLogin) and the change is announced once (onLoginChanged, the notification
    // notifications::kLoginChanged): the tabs, the me page and the favourites store hear it there, and
    // no screen announces a log-in itself. Main thread.
    // - finishLogIn: the user record holds a user who logged in (or completed the account) with the
    //   user's key. Nothing when nobody is logged in, or when this session's last announcement was of
    //   this same user with this same key (a log-in, then the identity chosen).
    // - logInWith: a user handed over whole with the key (the quick log-in's account on file, a web
    //   page's sign-in): the user's fields replace the former user's and the key is stored, in one write
    //   of the user centre's record, then finishLogIn. False, nothing changed or announced, when that
    //   write fails.
    // - finishLogOut: the user is gone (the reader's log-out, a key the service no longer knows):
    //   logout(), then, at once, loggedOut hears it and the change is announced; the device's
    //   registration for a fresh key goes on in the background, and what needs the key waits for it.
    // Every change of who is logged in makes a new reader (a log-out, a key found dead, any log-in): an
    // answer heard for the reader it was asked for, while reader() is still what it was, is still theirs.
    static std::uint64_t reader();
    void finishLogIn();
    bool logInWith(const platform::Json& user, const std::string& key);
    void finishLogOut(const std::function<void()>& loggedOut = {});
    // The account name of the user record (the name the log-in form offers next time); nullopt drops it.
    void setAccountName(const std::optional<std::string>& name);
    // Stores the login key a single sign-on handed over (the user record's key store).
    void saveSingleSignOnKey(const std::optional<std::string>& key);
    // Drops the login keys of the settings file and the user record's fields; online, the device registers
    // for a fresh key in the background (the registration whenSessionKeyReady waits for). loggedOut hears,
    // on the main loop, when that has ended (at once when there is nothing to wait for). Main thread.
    virtual void logout(std::function<void()> loggedOut = {});
    // The user centre's part of a log-out alone: the user fields dropped when logged in, then, online,
    // the device registered for a fresh key in the background (the registration whenSessionKeyReady
    // waits for). Main thread.
    virtual void renewDeviceKey();
    // The launch's form of it for whoever is not logged in: online, the device is registered for a fresh
    // key in the background; requests that need a key while none is stored wait for it
    // (whenSessionKeyReady), the window does not. Main thread.
    virtual void renewDeviceKeyInBackground();
    // The launch's steps of the user centre, which go to it whichever session is installed (as recordLogIn):
    // - recordVisitStart: the start of this visit in the user record (a launch, a return to the foreground);
    // - renewLoginKey: online, the device registered in the background with the logged-in user's key, for
    //   its renewal;
    // - refreshUserData: online, the user record refreshed from the server in the background.
    void recordVisitStart();
    void renewLoginKey();
    void refreshUserData();
    // done runs once no renewal of the login key is under way (at once when none is): a request sent
    // beside one would carry the key it replaces, which the service then no longer knows. Main thread.
    void afterLoginKeyRenewal(std::function<void()> done);
    // Who hears that the service no longer knows the logged-in user's key. Every reply of a request sent
    // with a key is heard where every request to the services ends (JsonRequest, which hands it to
    // NewShare::heardReply), whatever sent it: a refusal of the key as no user's while the record says
    // logged in with that key still stored reaches this listener, once; logged out, a refusal of the key
    // as unknown drops the dead device key and the device registers again in the background. Any other
    // refusal (a busy service), an error or a failed transfer says nothing about the key. None: nobody.
    // Main loop.
    static void onLoginKeyFoundDead(std::function<void()> listener);
    // Whether the session tells the reader of that reply itself (a refusal of the logged-in user's key,
    // see NewShare::tellsOfReply): the screen that sent the request then says nothing of the refusal,
    // so that "登录已失效，请重新登录" is said once. Main thread.
    static bool tellsOfReply(const platform::Json& reply, const std::string& sentWith);
    // Where the user centre installs its reference database ("userInfo.db" in Documents).
    static std::string userDatabasePath();

    // The user's status (1 complete, 0 not activated, -1 identity not chosen) and type (100 a student, 200
    // a doctor, 0 none) as the device holds them: they never ask the server, so they never wait. Where the
    // answer must be the server's (a status or type not final), whenUserStatusKnown and whenUserTypeKnown
    // ask it.
    virtual long long getUserStatus();
    virtual long long getUserType();
    // The status and the type for a screen that goes on once it knows them, without holding the main
    // thread: ready hears at once (before this returns) what the device can answer itself (a final
    // answer stored, or offline), else the user centre's answer (the stored one on a failure) once the
    // login key is there (whenSessionKeyReady) and the server answered. Main thread; ready runs only while owner lives.
    virtual void whenUserStatusKnown(const std::weak_ptr<const void>& owner, std::function<void(long long)> ready);
    // The type, what is drawn (whenUserTypeKnown) and what opens a screen (whenUserTypeQueried: a test's
    // session that keeps a type of its own for what is drawn leaves this one to the user centre).
    virtual void whenUserTypeKnown(const std::weak_ptr<const void>& owner, std::function<void(long long)> ready);
    virtual void whenUserTypeQueried(const std::weak_ptr<const void>& owner, std::function<void(long long)> ready);
    virtual bool isCanSSO();
    virtual std::optional<std::string> getUserID();
    virtual std::optional<std::string> getUserName();
    virtual std::optional<std::string> getUserEmail();
    virtual std::optional<std::string> getUserMobile();
    virtual std::optional<std::string> getUserTrueName();
    virtual std::optional<std::string> getUserHospitalOrUniversity();

    // The login-changed signal, beside its notification name (notifications::kLoginChanged): observer
    // runs on every announcement, in the order observers were added, for as long as owner lives.
    static void onLoginChanged(const std::weak_ptr<const void>& owner, std::function<void()> observer);
    // A log-in or log-out has completed: the observers of the signal and of the name hear it.
    static void announceLoginChanged();
    // The same for a change of the logged-in user's own fields (notifications::kUserChanged): a reply that
    // rewrote the user record for the same user, wherever it was sent from.
    static void onUserChanged(const std::weak_ptr<const void>& owner, std::function<void()> observer);
    static void announceUserChanged();
    // The login has been recorded (setLogin of the user centre's session): observer runs while owner lives.
    static void onLoginRecorded(const std::weak_ptr<const void>& owner, std::function<void()> observer);

private:
    // Who this session last announced (the user's id and key; empty for nobody); unset before the first.
    std::optional<std::string> announced_;

protected:
    // The user centre's side.
    virtual bool userCentreLoggedIn();
    virtual std::optional<std::string> userCentreKey();
    // Stores key only when no usable key is stored.
    virtual void userCentreAdoptKey(const std::string& key);
    // Drops the user fields when logged in; online, registers the device for a fresh key in the background.
    virtual void userCentreLogout();
    // The same with the registration in the background; loggedOut hears when it has ended.
    virtual void userCentreLogoutInBackground(std::function<void()> loggedOut);
    // Whether a request's key comes through the device's registration (the user centre's own): else the
    // stored key is all there is, and nothing waits.
    virtual bool userCentreNeedsRegistration();
    bool waitsForRegistration();
    virtual long long userCentreStatus();
    virtual std::optional<std::string> userCentreUserID();
};

// The installed context's session: a test's own, else the user centre's.
Session& session();

}  // namespace paperlark
