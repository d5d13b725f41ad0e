#pragma once

#include "stand-in/Catalog.h"
#include "stand-in/Server.h"
#include "stand-in/servlets/JournalServlet.h"
#include "stand-in/servlets/WebPagesServlet.h"

#include <memory>
#include <optional>
#include <string>

namespace standin {

// The three searches of the literature servlet and the feedback page they lead to:
// - "Search" (`keyword`, `pageIndex`, `pageSize`): the site's articles whose titles, authors, journal
//   or abstracts hold the keyword (letters in any case), each as every other list sends it.
//   Some keywords bring suggested words (`word`, parts joined by ";", short parts among them), with or
//   without rows; an empty keyword finds nothing.
// - "searchFromPubmed" (`searchKey`, `pageIndex`, `pageSize`): English rows (title, source line,
//   abstract start) whose page addresses carry stray spaces.
// - "searchJournal" (`keyword`, `pageIndex`, `pageSize`): the journals whose names hold the keyword, as
//   the holder of the login key sees them (subscribed flag, subscriber count).
// The feedback page a search without results leads to is the static-page host's (WebPagesServlet).
class SearchServlet {
public:
    static void install(Server& server, std::shared_ptr<const Catalog> catalog, JournalServlet::Rows journalRows);

    static constexpr const char* kFeedbackPage = WebPagesServlet::kFeedback;
    // The suggested words for a keyword (present but empty for some); nullopt for most keywords.
    static std::optional<std::string> suggestionsFor(const std::string& keyword);
    // Whether the keyword (trimmed) occurs in text, ASCII letters compared without case.
    static bool holds(const std::string& text, const std::string& keyword);
    // The site rows of the catalogue, the PubMed rows for a base address, in catalogue order.
    static nlohmann::json siteRows(const Catalog& catalog);
    // The site search's matches of keyword among rows (from siteRows), in order.
    static nlohmann::json siteMatches(const nlohmann::json& rows, const std::string& keyword);
    static nlohmann::json pubmedRows(const Catalog& catalog, const std::string& baseUrl);
};

}  // namespace standin
