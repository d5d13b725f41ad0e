#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/net/NTDataServiceDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"

namespace paperlark {

class AppContext;
class JsonRequest;

// The reader's choice of fields of medicine until the service has saved it: kept on the device
// (Documents/Sprcialty.plist) meanwhile, sent with the device's key, what the lists that follow it wait
// for, and what is said when it does not go through. Main thread unless said otherwise.
//
// The save never holds a request the reader asked for behind a wait of its own: while it waits for a
// key, a list is a keyless request like any other; once a key comes (a list's, a log-in's, the
// background's registration) the waiting choice goes with it first, once, and the lists that follow the
// choice go once it is answered (at most the save's own time).
class ChoiceSave {
public:
    static constexpr double kTimeoutSeconds = 10.0;
    // What a save that failed says, and a refusal that gives no reason.
    static constexpr const char* kNotSaved = "兴趣专科未保存，稍后再次发送";

    static std::string filePath();

    // Sends ids once a key is stored (through the background's registration tries), without a slot:
    // nothing waits for it. delegate hears the answer on the main loop after its effects; keep is held
    // until then. Nothing happens when ids is not a list.
    static void save(const platform::Json& ids, const std::weak_ptr<SpecialtySaveDelegate>& delegate,
                     std::shared_ptr<void> keep);
    // The waiting choice: sent once a key comes, by whatever way. While it is under way (until its answer
    // has had its effects) another is not taken: false then (and when ids is not a list).
    static bool post(const platform::Json& ids, const std::weak_ptr<SpecialtySaveDelegate>& delegate = {},
                     std::shared_ptr<void> keep = nullptr);
    static bool isUnderWay();
    // Online and not saved yet: the choice kept on the device goes (see sendWaiting).
    static void resendWaiting(AppContext& context);
    // The choice kept on the device is posted; one already under way that still waits for a key goes now
    // when a key is stored.
    static void sendWaiting();

    // A list's turn once it has key: a waiting choice goes first with it; then goes at once, or, for a
    // list of method that follows the choice while the choice is sent, once the service has answered
    // it, while token lives.
    static void beforeList(const std::string& method, const std::string& key, const std::weak_ptr<int>& token,
                           std::function<void()> then);
    // Whether a list of method follows the choice (the service reads the fields chosen for it).
    static bool followsTheChoice(const std::string& method);

    // What the reader is told of a save that did not go through: a refusal's own reason, else kNotSaved.
    static std::string wordsOf(const std::optional<platform::NetError>& error, const platform::Json& reply);

private:
    // What an answer leaves on the device (the flag; the choice kept on a failure, dropped once saved);
    // its words, nullopt when saved. Any thread.
    static std::optional<std::string> record(const platform::Json& ids, const std::optional<platform::NetError>& error,
                                             const std::string& body);
    static void tell(const std::weak_ptr<SpecialtySaveDelegate>& delegate, const std::optional<std::string>& failure);
    // The choice kept on file until the service has saved it.
    static void keepWaiting(const platform::Json& ids);
    // Sends the save with key (a usable one, else nothing goes and it counts as failed); told hears the
    // failure, nullopt when saved, on the main loop once the answer's effects are written.
    static std::shared_ptr<JsonRequest> send(const platform::Json& ids, const std::string& key,
                                             const std::function<void(const std::optional<std::string>&)>& told);
    // The waiting choice goes now with key.
    static void sendPosted(const std::string& key);
};

}  // namespace paperlark
