/*
 * Turns the callbacks of the user data service into lines of text, so a test can compare one
 * vector and see both which callbacks came and in what order. One object serves as screen delegate
 * and host delegate, which keeps the order between the two visible. Callbacks that carry JSON put
 * the object in a field, because their line names only the kind of reply.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "account/NUserDataService.h"

namespace paperlark::uctest {

// Keeps a missing text apart from an empty one: a missing value ends the line in "nil", an empty
// one leaves nothing after the space.
inline std::string show(const OptionalText& text) {
    return text ? *text : "nil";
}

// Writes each screen and host callback as one line, in the order they come.
class CallLog : public NUserDataServiceDelegate, public NUserDataServiceOutDelegate {
public:
    std::vector<std::string> calls;
    // Written by both the "message data" and the "info data" callback, so it belongs to the later
    // of those lines and an earlier reply is lost.
    platform::Json lastReply;
    platform::Json lastUser;

    void UserRequestSucceedWithType(const OptionalText& type, const OptionalText& value,
                                    const std::shared_ptr<NUserDataService>&) override {
        calls.push_back("user ok " + show(type) + " " + show(value));
    }
    // Logged as "refused" although the name says succeed, and OtherUserRequestSucceedWithType is
    // treated alike. Tests that expect success look for "user ok" or "other ok".
    void UserRequestSucceedWithTypeMessage(const OptionalText& type, const OptionalText& value,
                                           const OptionalText& message,
                                           const std::shared_ptr<NUserDataService>&) override {
        calls.push_back("user refused " + show(type) + " " + show(value) + " " + show(message));
    }
    void UserRequestFailWithMessage(const OptionalText& message, const std::shared_ptr<NUserDataService>&) override {
        calls.push_back("user fail " + show(message));
    }
    void OtherUserRequestSucceedwithMessage(const OptionalText& message,
                                            const std::shared_ptr<NUserDataService>&) override {
        calls.push_back("other ok " + show(message));
    }
    void OtherUserRequestFailWithMessage(const OptionalText& message,
                                         const std::shared_ptr<NUserDataService>&) override {
        calls.push_back("other fail " + show(message));
    }
    void OtherUserRequestSucceedWithType(const OptionalText& type, const OptionalText& value,
                                         const OptionalText& message,
                                         const std::shared_ptr<NUserDataService>&) override {
        calls.push_back("other refused " + show(type) + " " + show(value) + " " + show(message));
    }
    void OtherUserRequestSucceedwithData(const platform::Json& reply,
                                         const std::shared_ptr<NUserDataService>&) override {
        lastReply = reply;
        calls.push_back("message data");
    }
    void UserInfoRequestSucceedwithData(const platform::Json& reply,
                                        const std::shared_ptr<NUserDataService>&) override {
        lastReply = reply;
        calls.push_back("info data");
    }
    void UserInfoRequestFailWithMessage(const OptionalText& message,
                                        const std::shared_ptr<NUserDataService>&) override {
        calls.push_back("info fail " + show(message));
    }
    // The type goes into the line as a decimal number, so type 2 reads "host 2".
    void UserInfoSucceedwithData(const platform::Json& user, int type) override {
        lastUser = user;
        calls.push_back("host " + std::to_string(type));
    }
};

}  // namespace paperlark::uctest
