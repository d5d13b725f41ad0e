#pragma once

#include "stand-in/Catalog.h"
#include "stand-in/Server.h"

#include <memory>

namespace standin {

// The literature servlet: article lists, journals, collections, full-text addresses.
// Each method is one handler; add new ones in install().
class LiteratureServlet {
public:
    static void install(Server& server, std::shared_ptr<const Catalog> catalog);

    static constexpr long long kDefaultPageSize = 20;
    static constexpr long long kMaxPageSize = 100;
};

}  // namespace standin
