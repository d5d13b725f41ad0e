/*
 * Numbers readers and acts in one static state that has no lock, so each method checks, directly
 * or through now, that it runs on the main thread.
 */
#include "account/Reader.h"

#include <algorithm>

#include "platform/foundation/MainThread.h"

namespace paperlark {

namespace {

constexpr const char* kReaderThread = "the reader a request was sent for";

struct State {
    std::uint64_t reader = 0;
    std::uint64_t acts = 0;
    std::uint64_t since = 0;  // the act that made the reader now
};

State& state() {
    static State shared;
    return shared;
}

}  // namespace

std::uint64_t Reader::now() {
    platform::assertMainThread(kReaderThread);
    return state().reader;
}

Reader::Ticket Reader::ticket() {
    platform::assertMainThread(kReaderThread);
    return {state().reader, ++state().acts};
}

bool Reader::isStill(const Ticket& ticket) {
    return now() == ticket.reader;
}

// With tickets 1 and 2 out, taking over with 2 sets since to 2, so ticket 1 fails the test 2 < 1
// and is refused.
bool Reader::mayTakeOver(const Ticket& ticket) {
    platform::assertMainThread(kReaderThread);
    return state().since < ticket.act;
}

void Reader::tookOver(const Ticket& ticket) {
    platform::assertMainThread(kReaderThread);
    ++state().reader;
    // The max keeps since from moving back when an earlier act is taken over late.
    state().since = std::max(state().since, ticket.act);
}

void Reader::changed() {
    platform::assertMainThread(kReaderThread);
    ++state().reader;
    state().since = ++state().acts;
}

}  // namespace paperlark
