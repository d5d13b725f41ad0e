#pragma once

#include <string>
#include <vector>

namespace paperlark {

// The short message overlay (`AlertView`) the delegate shows for a failed request of its own; every text
// shown is also kept for tests.
class MessageBridge {
public:
    static void show(const std::string& text);
    static std::vector<std::string> shown();
    static void reset();
};

}  // namespace paperlark
