#pragma once

#include "stand-in/Server.h"

#include <string>

namespace standin {

// The application store's lookup endpoint: {"resultCount":1,"results":[{"version":..}]}, with the
// version given at install.
class StoreLookupServlet {
public:
    static void install(Server& server, const std::string& version = "1.6.1");
};

}  // namespace standin
