#pragma once

namespace platform {

// A stretch of the main thread in which nothing new is said to the reader: a dialog or a short message
// asked for meanwhile is not shown (a waiting box asked to turn into a message just goes). Whoever has
// already told the reader of something opens one around the code that would tell it again.
class Hush {
public:
    // Open for as long as it lives; scopes nest.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
    // Whether a scope is open on the calling thread.
    static bool active();
};

}  // namespace platform
