#include "account/ServiceWrite.h"

#include <cstdint>
#include <set>
#include <utility>

#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"

namespace paperlark {

namespace {

constexpr const char* kServiceWriteThread = "a request the service acts on";

// The writes under way: each holds itself here until it ends, whoever sent it.
std::set<std::shared_ptr<ServiceWrite>>& writesUnderWay() {
    static std::set<std::shared_ptr<ServiceWrite>> writes;
    return writes;
}

struct KeyWaiter {
    std::string key;
    std::function<void()> done;
};

// They belong to the main loop they were heard on: a loop made anew (a new run) has none.
std::vector<KeyWaiter>& keyWaiters() {
    static std::vector<KeyWaiter> waiters;
    static std::uint64_t loop = 0;
    if (loop != platform::RunLoop::main().serial()) {
        loop = platform::RunLoop::main().serial();
        waiters.clear();
    }
    return waiters;
}

}  // namespace

std::shared_ptr<ServiceWrite> ServiceWrite::begin() {
    platform::assertMainThread(kServiceWriteThread);
    std::shared_ptr<ServiceWrite> write(new ServiceWrite());
    writesUnderWay().insert(write);
    return write;
}

void ServiceWrite::keep(std::shared_ptr<const void> part) {
    if (part && !ended_) kept_.push_back(std::move(part));
}

void ServiceWrite::leave() {
    listened_ = false;
}

bool ServiceWrite::isForTheReader() const {
    return wayIn_ ? Reader::mayTakeOver(ticket_) : Reader::isStill(ticket_);
}

void ServiceWrite::answered(const std::function<void()>& apply, const std::function<void()>& tell) {
    platform::assertMainThread(kServiceWriteThread);
    if (ended_) return;
    auto self = shared_from_this();
    const bool listened = listened_;
    // A reader who has gone is told nothing, and nothing of theirs comes back on the device.
    const bool forTheReader = isForTheReader();
    // What was kept lives until both have run: the sender's request object may be among it.
    const auto kept = end();
    if (forTheReader && apply) apply();
    if (forTheReader && listened && tell) tell();
    serveKeyWaiters();
}

void ServiceWrite::abandon() {
    if (ended_) return;
    auto self = shared_from_this();
    const auto kept = end();
    serveKeyWaiters();
}

void ServiceWrite::replaces(const std::string& key) {
    if (!key.empty() && !ended_) replacedKey_ = key;
}

bool ServiceWrite::isReplacing(const std::string& key) {
    platform::assertMainThread(kServiceWriteThread);
    for (const auto& write : writesUnderWay())
        if (write->isUnderWay() && write->replacesKey(key)) return true;
    return false;
}

void ServiceWrite::afterKeyReplaced(const std::string& key, std::function<void()> done) {
    platform::assertMainThread(kServiceWriteThread);
    if (!done) return;
    if (!isReplacing(key)) return done();
    keyWaiters().push_back({key, std::move(done)});
}

void ServiceWrite::serveKeyWaiters() {
    auto& waiters = keyWaiters();
    std::vector<std::function<void()>> due;
    std::erase_if(waiters, [&](KeyWaiter& waiter) {
        if (isReplacing(waiter.key)) return false;
        due.push_back(std::move(waiter.done));
        return true;
    });
    for (const auto& done : due) done();
}

std::vector<std::shared_ptr<const void>> ServiceWrite::end() {
    ended_ = true;
    writesUnderWay().erase(shared_from_this());
    return std::exchange(kept_, {});
}

std::size_t ServiceWrite::underWay() {
    return writesUnderWay().size();
}

}  // namespace paperlark
