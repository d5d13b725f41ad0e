#pragma once

#include <string>

namespace paperlark {

// The identifying values of one row of each statistics table; the store builds its statements from its
// own column names and binds these values.

struct StaticEventKey {
    std::string userid;
    std::string eventName;
    std::string eventRelatedId;
    std::string netWorking;
    std::string netType;
};

struct StaticPageViewKey {
    std::string userId;
    std::string currentViewCode;
};

struct StaticJumpKey {
    std::string currentView;
    std::string nextView;
};

struct StaticErrorRow {
    std::string errorReponseCode;
    std::string requestUrl;
    std::string netWorking;
    std::string netType;
    std::string occurTime;
    std::string requestType;
};

}  // namespace paperlark
