#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "account/JsonRequest.h"
#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"

namespace paperlark {

// Registers the device with the device servlet and stores the login key it answers. Synchronous when a
// key is needed now (and at log-out); asynchronous at a launch with a user logged in, sending the
// current key so that the servlet can renew it. A stored key is replaced only by a usable one.
class QDVDeviceSync : public std::enable_shared_from_this<QDVDeviceSync> {
public:
    static constexpr double kTimeoutSeconds = 10.0;

    // Runs the synchronous registration on the calling thread (both arguments are ignored).
    static std::shared_ptr<QDVDeviceSync> initWithParams(const platform::Json& params = platform::Json::object());
    // Starts the asynchronous registration; it keeps itself alive until its reply.
    static std::shared_ptr<QDVDeviceSync> initWithSynRequestSK();
    // The synchronous registration's request sent without waiting: a usable key in the answer is
    // stored, then done hears on the main loop whether the service answered at all. It keeps itself
    // alive until then.
    static std::shared_ptr<QDVDeviceSync> registerInBackground(const std::function<void(bool answered)>& done);
    // Whether a registration got no answer in this turn of the main loop: none is sent again in it.
    static bool unansweredInThisTurn();
    // Marks this turn of the main loop as one whose registration got no answer.
    static void noteUnansweredInThisTurn();

    // The registration address without a key: the device description, enciphered and escaped.
    static std::string getURL();
    // "<id>,IOS<app>_<version>_ios<system>_<machine>,<push token>"
    static std::string deviceInfo();
    static std::string deviceString();
    static std::string appShortName(const std::string& executable);
    static std::string encodeToPercentEscapeString(std::string_view text);
    static bool isConnect();

    // Stores the key of a registration reply body when it is usable.
    static void storeKeyFromReply(const std::string& body);

private:
    QDVDeviceSync() = default;
    void connect();
    void synConnect();
    void finish();
    void connectionDidFinishLoading(const std::string& body);

    std::shared_ptr<JsonRequest> request_;  // its callbacks keep the registration alive while it runs
    std::optional<std::string> sentKey_;    // the key the asynchronous form sent for renewal
};

}  // namespace paperlark
