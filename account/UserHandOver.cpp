/*
 * Checks a handed-over key by asking the user service whose it is, and reports the outcome once.
 * start() opens a ServiceWrite and sends the request; the reply reaches answered() or failed(),
 * which closes the write and runs the matching callback. The owner's lifetime affects only who is
 * told, not whether an accepted user is recorded.
 */
#include "account/UserHandOver.h"

#include <utility>

#include "account/NSyncConnection.h"
#include "account/ServiceWrite.h"
#include "account/UserCenterConfig.h"
#include "account/UserRecord.h"
#include "platform/foundation/MainThread.h"

namespace paperlark {

using platform::Json;

std::shared_ptr<UserHandOver> UserHandOver::start(const std::string& userId, const std::string& key,
                                                  std::weak_ptr<void> owner, Answers answers) {
    platform::assertMainThread("a user handed over by a page");
    std::shared_ptr<UserHandOver> handOver(new UserHandOver());
    handOver->userId_ = userId;
    handOver->owner_ = std::move(owner);
    handOver->answers_ = std::move(answers);
    // The key the device holds now gives way to the handed-over one once the service confirms it.
    handOver->write_ = ServiceWrite::begin();
    handOver->write_->isAWayIn();
    if (const auto stored = UserRecord::usableKey(UserRecord::readKey())) handOver->write_->replaces(*stored);
    // The write holds the hand-over (and through it the check) until the answer, whoever holds the page.
    handOver->write_->keep(handOver);
    // The hand-over owns the check, so a strong pointer in the check's callbacks would make a
    // ring.
    std::weak_ptr<UserHandOver> weak = handOver;
    NSyncAnswers checked;
    checked.succeeded = [weak](const Json& reply) {
        if (auto self = weak.lock()) self->answered(reply);
    };
    checked.failed = [weak](const platform::NetError& error) {
        if (auto self = weak.lock()) self->failed(error);
    };
    handOver->check_ = NSyncConnection::initUserRequestWithParams(
        {{"m", "getUserInfo"}, {"sessionKey", key}}, UserCenterConfig::userServletURL(), handOver, std::move(checked));
    return handOver;
}

bool UserHandOver::isUnderWay() const {
    return write_ && write_->isUnderWay();
}

void UserHandOver::leave() {
    if (write_) write_->leave();
}

void UserHandOver::answered(const Json& reply) {
    // Keeps the object alive to the end of the method: letting go of the write and the check may
    // drop its last other holders, and members are still used below.
    auto self = shared_from_this();
    // Taking the write out ends isUnderWay(), breaks the ring that keep() made and makes a second
    // answer return below.
    const auto write = std::exchange(write_, nullptr);
    check_.reset();
    if (!write) return;
    const Json& account = platform::jsonObject(reply, "obj");
    // Both are needed: a successful reply whose id is "43" is refused when the page handed over
    // "42".
    const bool accepted = platform::jsonBool(platform::jsonObject(reply, "resultObj"), "result") &&
                          platform::jsonText(account, "id") == userId_;
    // Settled before the write is answered, so accepted is told how things stood when the reply
    // came.
    const bool listened = write->isListened() && !owner_.expired();
    write->answered(
        [&] {
            if (accepted && answers_.accepted) answers_.accepted(account, listened);
        },
        [&] {
            if (!accepted && !owner_.expired() && answers_.refused) answers_.refused();
        });
}

void UserHandOver::failed(const platform::NetError& error) {
    auto self = shared_from_this();
    const auto write = std::exchange(write_, nullptr);
    check_.reset();
    if (!write) return;
    // A transport failure leaves nothing to record, so the first callback is empty and only the
    // page may be told.
    write->answered({}, [&] {
        if (!owner_.expired() && answers_.failed) answers_.failed(error);
    });
}

}  // namespace paperlark
