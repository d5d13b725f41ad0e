#pragma once

#include <functional>
#include <string>

namespace paperlark {

// What the journal screens ask about the reader: log-in, account status, login key, network. Answered
// by the application delegate; tests may put their own answers in front.
class JournalAccount {
public:
    static bool isLogin();
    // -1: identity not chosen, 0: account not activated, other values: complete.
    static long long userStatus();
    static std::string sessionKey();
    static bool isConnect();

    static void setLoginProvider(std::function<bool()> provider);
    static void setStatusProvider(std::function<long long()> provider);
    // Back to the application delegate's answers.
    static void reset();
};

}  // namespace paperlark
