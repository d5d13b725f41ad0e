#pragma once

#include <cstdint>

namespace paperlark {

// Who the reader is, as the device's acts decide it. Each change of reader (a log-out, a key found dead,
// a log-in) makes a new reader; each act is numbered in the order it was made. A request the service acts
// on takes a ticket when it is sent and its answer is applied only for the reader it was sent for: a write
// while that reader is still the reader, a way in while nobody acted later to make the reader who is one
// now (the one who acted last wins).
//
// Main thread.
class Reader {
public:
    struct Ticket {
        std::uint64_t reader = 0;  // the reader when it was taken
        std::uint64_t act = 0;     // when it was taken, among the acts
    };

    // The reader now.
    static std::uint64_t now();
    // The reader now, and an act numbered now.
    static Ticket ticket();
    // Whether the reader of ticket is still the reader.
    static bool isStill(const Ticket& ticket);
    // Whether a way in of ticket may make its sender the reader: nobody acted after it to make the
    // reader who is one now.
    static bool mayTakeOver(const Ticket& ticket);
    // A way in of ticket made its sender the reader.
    static void tookOver(const Ticket& ticket);
    // The reader changed by an act made now (a log-out, a key found dead, a log-in made on the device).
    static void changed();
};

}  // namespace paperlark
