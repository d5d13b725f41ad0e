#include "account/ServiceWrite.h"

#include <set>
#include <utility>

#include "platform/foundation/MainThread.h"

namespace paperlark {

namespace {

constexpr const char* kServiceWriteThread = "a request the service acts on";

// The writes under way: each holds itself here until it ends, whoever sent it.
std::set<std::shared_ptr<ServiceWrite>>& writesUnderWay() {
    static std::set<std::shared_ptr<ServiceWrite>> writes;
    return writes;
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

void ServiceWrite::answered(const std::function<void()>& apply, const std::function<void()>& tell) {
    platform::assertMainThread(kServiceWriteThread);
    if (ended_) return;
    auto self = shared_from_this();
    const bool listened = listened_;
    // What was kept lives until both have run: the sender's request object may be among it.
    const auto kept = end();
    if (apply) apply();
    if (listened && tell) tell();
}

void ServiceWrite::abandon() {
    if (ended_) return;
    auto self = shared_from_this();
    const auto kept = end();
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
