/*
 * Brings up a complete server: it starts listening, builds the sample catalog around the address
 * it was given, writes the catalog's files and registers the servlets. The accounts made by the
 * user servlet and the kept state are handed on by shared pointer, so the servlets that take them
 * work on the same data. Reading back and storing that state is a separate step, which the caller
 * asks for through keepIn after a start.
 */
#include "stand-in/Services.h"

#include "stand-in/servlets/AccountRules.h"
#include "stand-in/servlets/ArticleServlet.h"
#include "stand-in/servlets/ControlServlet.h"
#include "stand-in/servlets/FileUpdateServlet.h"
#include "stand-in/servlets/FullTextServlet.h"
#include "stand-in/servlets/HomeServlet.h"
#include "stand-in/servlets/JournalServlet.h"
#include "stand-in/servlets/MessageBaiduServlet.h"
#include "stand-in/servlets/MessageServlet.h"
#include "stand-in/servlets/SpecialtyServlet.h"
#include "stand-in/servlets/StartupServlet.h"
#include "stand-in/servlets/StatisticsServlet.h"
#include "stand-in/servlets/StoreLookupServlet.h"
#include "stand-in/servlets/UserCentrePages.h"
#include "stand-in/servlets/UserServlet.h"

#include "stand-in/servlets/SearchServlet.h"
#include "stand-in/servlets/WebPagesServlet.h"

#include "stand-in/servlets/CollectionServlet.h"
#include "stand-in/servlets/KeywordServlet.h"
#include "stand-in/servlets/WallpaperServlet.h"

namespace standin {

// UserServlet stands in the middle because it creates the accounts that the guard and many later
// servlets take, while those before it need none. The guard's lambda copies the shared pointer, so
// the accounts live at least as long as the server holds the guard. JournalServlet must likewise
// precede SearchServlet, which takes its rows.
std::shared_ptr<UserAccounts> Services::install(Server& server, const std::shared_ptr<const Catalog>& catalog,
                                                const std::shared_ptr<KeptState>& kept) {
    ControlServlet::install(server);
    SpecialtyServlet::install(server, catalog);
    MessageServlet::install(server);
    StartupServlet::install(server, catalog);
    MessageBaiduServlet::install(server);
    StoreLookupServlet::install(server);
    auto accounts = UserServlet::install(server);
    // The service holds its keys for every method alike: one it never issued or has retired is refused,
    // however long the request waited for its answer.
    server.setGuard([accounts](const Request& request) { return accountrules::refusedKeyOf(*accounts, request); });
    ArticleServlet::install(server, catalog, accounts,
                            kept);  // after the list methods: it keeps favourites that change
    CollectionServlet::install(server, catalog, accounts);
    KeywordServlet::install(server, catalog, accounts, kept);
    auto journalRows = JournalServlet::install(server, catalog, accounts, kept);
    SearchServlet::install(server, catalog, journalRows);
    HomeServlet::install(server, catalog, accounts);
    StatisticsServlet::install(server);
    FileUpdateServlet::install(server);
    FullTextServlet::install(server, catalog, accounts);
    UserCentrePages::install(server);
    WebPagesServlet::installWithReviews(server, catalog, accounts, kept);
    WallpaperServlet::install(server);
    return accounts;
}

Services Services::start(const std::filesystem::path& dataFolder, int port) {
    // With an error code the call reports failure without throwing, and a folder that already
    // exists is no error.
    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    auto server = Server::create(dataFolder);
    // With port 0 the real port is known only after this call. On failure the four pointers are
    // null, so a caller tests server before using the rest.
    if (server->start(port) <= 0) return {};
    // The addresses in the items carry the port, so the catalog is made once it is known.
    auto catalog = Catalog::generate(server->baseUrl());
    catalog->writeFiles(dataFolder);
    auto kept = std::make_shared<KeptState>();
    auto accounts = install(*server, catalog, kept);
    return {server, catalog, accounts, kept};
}

// After a failed start both pointers are null and this does nothing. The accounts are given one
// file, the kept state the whole folder.
void Services::keepIn(const std::filesystem::path& folder) const {
    if (accounts) accounts->keepIn(folder / "sessions.json");
    if (kept) kept->keepIn(folder);
}

}  // namespace standin
