#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

class NUserDataService;

using OptionalText = std::optional<std::string>;

// The callbacks of the requests sent without a completion of their own (NUserDataService): the answer
// of each channel, to the service's delegate. All optional; every call arrives on the main loop and ends
// with the service that sent it. The user centre's screens give each request its own completion instead.
class NUserDataServiceDelegate {
public:
    virtual ~NUserDataServiceDelegate() = default;
    // Account request accepted; type and value name a follow-up step ("BingMobile", "iBingMobile").
    virtual void UserRequestSucceedWithType(const OptionalText& type, const OptionalText& value,
                                            const std::shared_ptr<NUserDataService>& service) {}
    // Account request refused with the server's reason; type and value name the account waiting for
    // activation ("mobile", "email").
    virtual void UserRequestSucceedWithTypeMessage(const OptionalText& type, const OptionalText& value,
                                                   const OptionalText& message,
                                                   const std::shared_ptr<NUserDataService>& service) {}
    virtual void UserRequestFailWithMessage(const OptionalText& message,
                                            const std::shared_ptr<NUserDataService>& service) {}
    virtual void OtherUserRequestSucceedwithMessage(const OptionalText& message,
                                                    const std::shared_ptr<NUserDataService>& service) {}
    virtual void OtherUserRequestFailWithMessage(const OptionalText& message,
                                                 const std::shared_ptr<NUserDataService>& service) {}
    virtual void OtherUserRequestSucceedWithType(const OptionalText& type, const OptionalText& value,
                                                 const OptionalText& message,
                                                 const std::shared_ptr<NUserDataService>& service) {}
    virtual void OtherUserRequestSucceedwithData(const platform::Json& reply,
                                                 const std::shared_ptr<NUserDataService>& service) {}
    virtual void UserInfoRequestSucceedwithData(const platform::Json& reply,
                                                const std::shared_ptr<NUserDataService>& service) {}
    virtual void UserInfoRequestFailWithMessage(const OptionalText& message,
                                                const std::shared_ptr<NUserDataService>& service) {}
};

}  // namespace paperlark
