#pragma once

#include <string>
#include <vector>

namespace paperlark {

class AppContext;

// The short message overlay (`AlertView`) the delegate shows for a failed request of its own, on the first
// window of its context's display; every text shown is also kept for tests.
class MessageBridge {
public:
    static void show(AppContext& context, const std::string& text);
    static std::vector<std::string> shown();
    static void reset();
};

}  // namespace paperlark
