/*
 * Answers three keyword searches, over the site's articles, PubMed-like rows made from the same
 * articles, and journals. Article rows are built once at install and copied into the handlers,
 * while journal rows are fetched for each request because they depend on the login key. Each
 * search keeps the rows with a field that holds the keyword, cuts one page from them with pageOf
 * and lets withSuggestions add suggested words.
 */
#include "stand-in/servlets/SearchServlet.h"

#include "platform/foundation/HtmlText.h"
#include "stand-in/servlets/Paths.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

namespace standin {

using nlohmann::json;

namespace {

// Changes only the bytes A to Z. The bytes of Chinese characters in UTF-8 lie outside that range,
// so such text passes through whole.
std::string lowered(std::string text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of nothing but white space must leave here: substr throws when its start is npos.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A missing field or one that is not text reads as empty, so such a row simply fails to match on
// it.
std::string textOf(const json& item, const char* key) {
    const auto it = item.find(key);
    return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// One field has to contain the whole keyword; it is not split into words, nor matched across two
// fields.
bool anyHolds(const json& item, std::initializer_list<const char*> keys, const std::string& keyword) {
    return std::any_of(keys.begin(), keys.end(),
                       [&](const char* key) { return SearchServlet::holds(textOf(item, key), keyword); });
}

// One page of the matches; the page size from the request (20 when absent or not positive, at most 100).
Reply pageOf(const Request& request, const json& matches) {
    // A negative page index is read as the first page. The total sent along counts all matches,
    // not the rows of this page.
    const long long pageIndex = std::max(0LL, request.intParam("pageIndex", 0));
    long long pageSize = request.intParam("pageSize", 20);
    if (pageSize <= 0) pageSize = 20;
    return Reply::success(Catalog::page(matches, pageIndex, std::min(pageSize, 100LL)),
                          static_cast<long long>(matches.size()));
}

// Adds "word" to a finished reply by parsing its body and building a new reply from it. A keyword
// with an empty suggestion still gets "word" as an empty string; one not in the table gets no such
// field.
Reply withSuggestions(Reply reply, const std::string& keyword) {
    const auto words = SearchServlet::suggestionsFor(keyword);
    if (!words) return reply;
    // With exceptions switched off, a body that is not JSON gives a discarded value, which is no
    // object, so the reply goes back unchanged.
    json body = json::parse(reply.body, nullptr, false);
    if (!body.is_object()) return reply;
    body["word"] = *words;
    return Reply::json(body);
}

const std::array<const char*, 6> kPubmedJournals = {"Chin Med J (Engl)",
                                                    "Zhonghua Nei Ke Za Zhi",
                                                    "Zhonghua Wai Ke Za Zhi",
                                                    "Zhonghua Yi Xue Za Zhi",
                                                    "Zhonghua Xin Xue Guan Bing Za Zhi",
                                                    "Zhonghua Zhong Liu Za Zhi"};

// The index's title of an article titled "<Treatment> in patients with <disease>: <study>": the
// article's own, or one of two other wordings of the same three parts, so every title names its
// article's subject and study once and no two are alike.
std::string pubmedTitle(const std::string& english, std::size_t i) {
    // "Acupuncture in patients with migraine: a cohort study" stays as it is for i = 0, becomes
    // "Outcomes of acupuncture in migraine: a cohort study" for i = 1 and "Management of migraine
    // with acupuncture: a cohort study" for i = 2.
    static const std::string with = " in patients with ";
    const auto at = english.find(with);
    const auto colon = english.rfind(": ");
    // A title without both marks in this order is kept whole. The order matters for the length
    // computed below, which would wrap round to a huge value if the colon came first.
    if (i % 3 == 0 || at == std::string::npos || colon == std::string::npos || colon < at) return english;
    std::string treatment = english.substr(0, at);
    const std::string disease = english.substr(at + with.size(), colon - at - with.size());
    // Starts at the colon, so the endings below add no separator of their own.
    const std::string study = english.substr(colon);
    // "Acupuncture" reads "acupuncture" inside a sentence; "SGLT2 inhibitor therapy" keeps its capitals.
    if (treatment.size() > 1 && std::isupper(static_cast<unsigned char>(treatment[0])) &&
        std::islower(static_cast<unsigned char>(treatment[1])))
        treatment[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(treatment[0])));
    if (i % 3 == 1) return "Outcomes of " + treatment + " in " + disease + study;
    return "Management of " + disease + " with " + treatment + study;
}

}  // namespace

std::optional<std::string> SearchServlet::suggestionsFor(const std::string& keyword) {
    // Keys must be lower case and trimmed, because the keyword is brought into that form before
    // the lookup; a key with a capital would never be found.
    static const std::map<std::string, std::string> table = {
        {"心梗", "心;心肌梗死;急性心肌梗死"},
        {"高血压病", "高血压;原发性高血压"},
        {"diabetis", "a;diabetes;type 2 diabetes"},
        {"肺癌", "肺;非小细胞肺癌;靶向治疗"},
        {"罕见病", ""},
    };
    // The whole keyword has to equal a key: " Diabetis " finds its entry, "diabetis diet" does
    // not.
    const auto found = table.find(lowered(trimmed(keyword)));
    if (found == table.end()) return std::nullopt;
    return found->second;
}

bool SearchServlet::holds(const std::string& text, const std::string& keyword) {
    const std::string key = lowered(trimmed(keyword));
    // An empty keyword has to be ruled out, since find reports an empty string at position 0 of
    // any text and every row would match.
    return !key.empty() && lowered(text).find(key) != std::string::npos;
}

json SearchServlet::siteRows(const Catalog& catalog) {
    // An article reads the same in a search as in every other list.
    return catalog.articles();
}

// A row is added once however many of its fields match, and the order of the rows is kept.
json SearchServlet::siteMatches(const json& rows, const std::string& keyword) {
    json matches = json::array();
    for (const auto& row : rows) {
        if (anyHolds(row, {"itemName", "englishName", "author", "itemGroupName", "descriptionchn", "description"},
                     keyword))
            matches.push_back(row);
    }
    return matches;
}

// Everything invented here follows from the article's position i, so the rows repeat exactly while
// the catalogue keeps its order.
json SearchServlet::pubmedRows(const Catalog& catalog, const std::string& baseUrl) {
    json rows = json::array();
    size_t i = 0;
    for (const auto& article : catalog.articles()) {
        const std::string id = textOf(article, "itemID");
        const std::string title = pubmedTitle(textOf(article, "englishName"), i);
        // The start of the abstract: its first sentence.
        std::string abstract = textOf(article, "description");
        // Cuts after the full stop; an abstract without ". " is taken whole.
        if (const auto end = abstract.find(". "); end != std::string::npos) abstract = abstract.substr(0, end + 1);
        if (abstract.empty()) abstract = "No abstract available.";
        const std::string date = textOf(article, "showDate");
        // For i = 25 this gives the second journal, the year from showDate, volume 85, issue 2 and
        // pages 275-279.
        const std::string reference = std::string(kPubmedJournals[i % kPubmedJournals.size()]) + ". " +
                                      date.substr(0, 4) + ";" + std::to_string(80 + i % 20) + "(" +
                                      std::to_string(1 + i % 24) + "):" + std::to_string(100 + i * 7) + "-" +
                                      std::to_string(104 + i * 7) + ".";
        // The service hands these addresses out with stray spaces in them.
        const std::string pmid = std::to_string(23000000 + static_cast<long long>(i) * 137);
        std::string url = baseUrl + "/files/pages/article.html?itemID=" + id + "&pmid=" + pmid;
        // Rows at even positions get spaces at both ends, after "/pages/" and inside the number: i
        // = 2 has 23000274, sent as "2300 0274". Whoever opens the address must remove the inner
        // spaces too, not just trim it.
        if (i % 2 == 0)
            url = " " + baseUrl + "/files/pages/ article.html?itemID=" + id + "&pmid=" + pmid.substr(0, 4) + " " +
                  pmid.substr(4) + " ";
        rows.push_back({{"itemUID", "pm" + pmid},
                        {"itemName", title},
                        {"literaturereference", reference},
                        {"description", abstract},
                        {"url", url}});
        ++i;
    }
    return rows;
}

void SearchServlet::install(Server& server, std::shared_ptr<const Catalog> catalog, JournalServlet::Rows journalRows) {
    const std::string path = paths::kLiterature;
    const json site = siteRows(*catalog);
    // The base address is fixed into the rows at this moment, so the server must know it before
    // install is called.
    const json pubmed = pubmedRows(*catalog, server.baseUrl());

    server.handle(path, "Search", [site](const Request& request) {
        const std::string keyword = request.param("keyword");
        return withSuggestions(pageOf(request, siteMatches(site, keyword)), keyword);
    });

    // The source line is searched as well, so a journal's name or a year finds rows. The keyword
    // arrives as searchKey here, unlike in the other two searches.
    server.handle(path, "searchFromPubmed", [pubmed](const Request& request) {
        const std::string keyword = request.param("searchKey");
        json matches = json::array();
        for (const auto& row : pubmed) {
            if (anyHolds(row, {"itemName", "description", "literaturereference"}, keyword)) matches.push_back(row);
        }
        return withSuggestions(pageOf(request, matches), keyword);
    });

    server.handle(path, "searchJournal", [journalRows](const Request& request) {
        const std::string keyword = request.param("keyword");
        json matches = json::array();
        // An empty journalRows function is allowed: the search then answers success with no rows,
        // and suggestions are still added.
        if (journalRows) {
            for (const auto& row : journalRows(request.param("sessionKey")))
                if (holds(textOf(row, "itemName"), keyword)) matches.push_back(row);
        }
        return withSuggestions(pageOf(request, matches), keyword);
    });
}

}  // namespace standin
