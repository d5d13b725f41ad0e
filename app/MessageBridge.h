#pragma once

#include <string>
#include <vector>

namespace paperlark {

// The short message overlay the delegate shows for a failed request of its own. Kept in one place until
// the shared message overlay view serves it; every text shown is kept for tests.
class MessageBridge {
public:
    static void show(const std::string& text);
    static std::vector<std::string> shown();
    static void reset();
};

}  // namespace paperlark
