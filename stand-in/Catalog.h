#pragma once

#include "stand-in/SampleText.h"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace standin {

// The sample data the servlets read: journals, articles, collections, banners and specialties as the
// services' item dictionaries. Built by a deterministic generator: the same seed gives the same ids
// and texts. Ids come from separate ranges so no two kinds share one. An article names one journal
// (its `journalID`, `itemGroupName` and reference agree) and every list sends it as it is here; a
// picture's `attachname` is the caption drawn in it (SampleMedia::captionOf), whichever article
// shows it.
class Catalog {
public:
    static constexpr long long kFirstJournalId = 1001;
    static constexpr long long kFirstCollectionId = 5001;
    static constexpr long long kFirstBannerId = 9001;
    static constexpr long long kFirstArticleId = 100001;
    static constexpr long long kFirstAttachmentId = 500001;
    static constexpr long long kFirstSpecialtyId = 301;
    static constexpr int kArticleCount = 240;
    // The first three journals hold this many articles; the others (but the last, which holds none)
    // share the rest, a dozen or more each.
    static constexpr std::array<int, 3> kJournalArticles = {45, 20, 24};
    // Positions in articles() of the item without `descriptionType` and of the one with type 7.
    static constexpr int kArticleWithoutType = 232;
    static constexpr int kArticleWithUnknownType = 233;
    // Positions in articles() of the item with two full texts and of the one whose full text is the
    // long document.
    static constexpr int kArticleWithTwoFullTexts = 1;
    static constexpr int kArticleWithLongFullText = 3;
    // The comments of the newest article (its `commentNum`); the others have fewer than 30.
    static constexpr int kBusiestArticleComments = 45;
    // Articles before this position keep the subject drawn for them: the first page of every home list (the
    // feed, the picks, what everyone reads) stays as it was.
    static constexpr std::size_t kFirstMovableArticle = 84;

    // `baseUrl` ("http://127.0.0.1:PORT") prefixes every file address in the items.
    static std::shared_ptr<Catalog> generate(const std::string& baseUrl, unsigned seed = 2013);

    const nlohmann::json& journals() const { return journals_; }
    const nlohmann::json& articles() const { return articles_; }  // newest first
    const nlohmann::json& collections() const { return collections_; }
    const nlohmann::json& banners() const { return banners_; }
    const nlohmann::json& specialties() const { return specialties_; }
    // The articles the collection at that position lists, newest first: the newest whose title carries its
    // subject (SampleText::collectionSubjects), as many as collectionArticleCount says.
    const nlohmann::json& collectionArticles(std::size_t index) const;
    // The first collection lists 45 articles, the second 20, the third none, the others 3 to 5.
    static std::size_t collectionArticleCount(std::size_t index);

    // The specialty id whose readers the article with that itemID is for ("" for none): its journal's,
    // or for an article of the general journal the field of its subject, when one treats it.
    std::string specialtyOfArticle(const std::string& itemId) const;

    // The attachment dictionary with that id, or null.
    nlohmann::json attachment(const std::string& attachId) const;

    // Draws the pictures, PDFs and pages the items refer to into `dataFolder` (missing ones only).
    bool writeFiles(const std::filesystem::path& dataFolder) const;

    // One page of a list: pageIndex from 0; a page past the end is empty.
    static nlohmann::json page(const nlohmann::json& list, long long pageIndex, long long pageSize);

private:
    Catalog() = default;
    // Sets the article's title, abstracts and specialty from what it is about.
    void describe(std::size_t article, const SampleText::Subject& subject);
    // Moves the oldest articles no collection lists on to the subjects of collections that list too few.
    void moveSpareArticles(std::vector<SampleText::Subject>& subjects, std::set<std::string>& titles);
    const nlohmann::json& journalOf(std::size_t article) const;

    nlohmann::json journals_ = nlohmann::json::array();
    nlohmann::json articles_ = nlohmann::json::array();
    nlohmann::json collections_ = nlohmann::json::array();
    nlohmann::json banners_ = nlohmann::json::array();
    nlohmann::json specialties_ = nlohmann::json::array();
    std::vector<nlohmann::json> collectionArticles_;
    std::map<std::string, std::string> articleSpecialties_;  // article itemID -> specialty itemID
};

}  // namespace standin
