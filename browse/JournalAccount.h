#pragma once

namespace paperlark {

// What the journal screens ask about the network; answered by the application delegate (online
// without one).
class JournalAccount {
public:
    static bool isConnect();
};

}  // namespace paperlark
