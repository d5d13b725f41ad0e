#pragma once

#include "stand-in/Catalog.h"
#include "stand-in/KeptState.h"
#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"

#include <filesystem>
#include <memory>

namespace standin {

// The whole stand-in: a started server with every servlet installed, the sample catalog and its
// files in the data folder.
struct Services {
    std::shared_ptr<Server> server;
    std::shared_ptr<const Catalog> catalog;
    std::shared_ptr<UserAccounts> accounts;
    std::shared_ptr<KeptState> kept;  // favourites, comments, subscriptions and keywords

    // Registers every servlet on `server`, reading `catalog`; the accounts the servlets share. What
    // users write goes to `kept` when one is given.
    static std::shared_ptr<UserAccounts> install(Server& server, const std::shared_ptr<const Catalog>& catalog,
                                                 const std::shared_ptr<KeptState>& kept = nullptr);

    // Starts on 127.0.0.1:port (0 = a free port), generates the catalog and draws its files.
    // `server` is null when the port cannot be opened.
    static Services start(const std::filesystem::path& dataFolder, int port = 0);

    // Reads back what a run over `folder` kept and keeps writing there: accounts and login keys
    // ("sessions.json"), favourites, comments, subscriptions and keywords. A restart over the same
    // folder then meets the users as they left.
    void keepIn(const std::filesystem::path& folder) const;
};

}  // namespace standin
