#include "stand-in/Catalog.h"

#include "stand-in/SampleAV.h"
#include "stand-in/SampleMedia.h"
#include "stand-in/SampleText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <set>

namespace standin {
namespace {

using nlohmann::json;

std::string id(long long value) {
    return std::to_string(value);
}

// A stable 32-hex-digit uid derived from the item id (FNV-1a, twice with different offsets).
std::string uidFor(long long itemId) {
    auto hash = [&](unsigned long long basis) {
        unsigned long long h = basis;
        for (char c : std::to_string(itemId)) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ULL;
        }
        return h;
    };
    char text[40];
    std::snprintf(text, sizeof text, "%016llx%016llx", hash(14695981039346656037ULL), hash(0x9e3779b97f4a7c15ULL));
    return text;
}

// The first `units` UTF-16 units of a text made of characters of the basic plane.
std::string utf16Prefix(const std::string& text, size_t units) {
    size_t i = 0;
    for (size_t seen = 0; i < text.size() && seen < units; ++seen) {
        i += 1;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return text.substr(0, i);
}

// An abstract marked up the way the services send it: line-break tags between sentences, a
// non-breaking space and an italic word.
std::string markedUp(const std::string& abstract) {
    std::string out;
    size_t start = 0;
    for (size_t at = abstract.find("。"); at != std::string::npos; at = abstract.find("。", start)) {
        out += abstract.substr(start, at + 3 - start) + "<br>";
        start = at + 3;
    }
    out += abstract.substr(start);
    return "&nbsp;&nbsp;<i>摘要</i> " + out;
}

// A long abstract (over two cleaning pieces of 2047 units) with a tag that starts at unit 2045, so
// it spans the boundary between the first and the second piece: the words from there to the end of
// their sentence are set in bold.
std::string longAbstract(const std::string& abstract) {
    const std::string head = utf16Prefix(abstract, 2045);
    const std::string rest = abstract.substr(head.size());
    const auto end = rest.find("。");
    if (end == std::string::npos) return head + "<b>" + rest + "</b>";
    return head + "<b>" + rest.substr(0, end) + "</b>" + rest.substr(end);
}

// The journal (an index among the first `journals`) of each article: the first three hold
// Catalog::kJournalArticles, the others share the rest evenly; each journal's articles are spread
// over the whole catalogue (newest to oldest), so a page of any list shows many journals.
std::vector<std::size_t> journalsOfArticles(std::size_t journals) {
    const auto count = static_cast<std::size_t>(Catalog::kArticleCount);
    std::vector<std::size_t> share(journals, 0);
    std::size_t given = 0;
    for (std::size_t j = 0; j < journals && j < Catalog::kJournalArticles.size(); ++j)
        given += share[j] = static_cast<std::size_t>(Catalog::kJournalArticles[j]);
    const std::size_t fixed = std::min(journals, Catalog::kJournalArticles.size());
    for (std::size_t j = fixed; j < journals; ++j) {
        const std::size_t others = journals - fixed;
        share[j] = (count - given) / others + (j - fixed < (count - given) % others ? 1 : 0);
    }
    // Each article goes to the journal furthest behind its share so far.
    std::vector<std::size_t> out, held(journals, 0);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t best = 0;
        long long behind = std::numeric_limits<long long>::min();
        for (std::size_t j = 0; j < journals; ++j) {
            if (held[j] >= share[j]) continue;
            const auto lag = static_cast<long long>(share[j] * (i + 1)) - static_cast<long long>(held[j] * count);
            if (lag > behind) {
                behind = lag;
                best = j;
            }
        }
        ++held[best];
        out.push_back(best);
    }
    return out;
}

// The field (an index of SampleText::fields()) a journal writes about.
std::size_t fieldOf(const json& journal) {
    const auto& names = SampleText::journalNames();
    const std::string name = journal["itemName"];
    for (size_t j = 0; j < names.size(); ++j) {
        if (names[j] != name) continue;
        const auto& fields = SampleText::fields();
        for (size_t f = 0; f < fields.size(); ++f)
            if (fields[f] == SampleText::journalSpecialties()[j]) return f;
    }
    return 0;
}

constexpr std::array<int, 7> kDescriptionTypes = {1, 1, 1, 2, 3, 1, 0};

}  // namespace

std::size_t Catalog::collectionArticleCount(std::size_t index) {
    if (index == 0) return 45;
    if (index == 1) return 20;
    if (index == 2) return 0;  // a collection opened before any article was put in it
    return 3 + (index * 7) % 3;
}

void Catalog::describe(std::size_t i, const SampleText::Subject& subject) {
    json& article = articles_[i];
    const int descriptionType = kDescriptionTypes[i % kDescriptionTypes.size()];
    const bool hasChinese = descriptionType != 3 && descriptionType != 0;
    const bool hasEnglish = descriptionType != 2 && descriptionType != 0;
    const bool isLong = hasChinese && i % 50 == 2;
    std::string chinese = !hasChinese ? ""
                          : isLong    ? SampleText::detailedChineseAbstract(subject)
                                      : SampleText::chineseAbstract(subject);
    if (!chinese.empty() && !isLong && i % 3 == 0) chinese = markedUp(chinese);
    if (isLong) chinese = longAbstract(chinese);
    article["itemName"] = SampleText::chineseTitle(subject);
    article["englishName"] = SampleText::englishTitle(subject);
    article["descriptionchn"] = chinese;
    article["description"] = hasEnglish ? SampleText::englishAbstract(subject) : "";
    // Its journal's readers, or for the general journal's the field of its subject, when one treats it. One
    // of the general journal's moved on to a field's subject (moveSpareArticles) is for none: the fields'
    // lists stay as they were.
    std::string specialty = journalOf(i)["specialtyID"];
    if (specialty.empty() && subject.field == 0)
        for (const auto& named : specialties_)
            if (named["itemName"] == SampleText::specialtyOf(subject)) specialty = named["itemID"];
    articleSpecialties_[article["itemID"]] = specialty;
}

void Catalog::moveSpareArticles(std::vector<SampleText::Subject>& subjects, std::set<std::string>& titles) {
    const auto& words = SampleText::collectionSubjects();
    const auto carries = [&](const std::string& title, std::size_t collection) {
        return title.find(words[collection]) != std::string::npos;
    };
    // The articles that carry each collection's subject.
    std::vector<std::size_t> held(words.size(), 0);
    const auto count = [&](const std::string& title, int by) {
        for (std::size_t c = 0; c < words.size(); ++c)
            if (carries(title, c)) held[c] = static_cast<std::size_t>(static_cast<long long>(held[c]) + by);
    };
    for (const auto& article : articles_) count(article["itemName"], 1);
    // An article every collection of whose subject it carries can do without, and none of the items kept as
    // the services sometimes send them.
    const auto spare = [&](std::size_t i) {
        if (i == std::size_t{kArticleWithoutType} || i == std::size_t{kArticleWithUnknownType}) return false;
        // A field's journal gives only articles no collection lists (its searches keep what they find); the
        // general journal also those a collection can do without.
        const bool general = fieldOf(journalOf(i)) == 0;
        const std::string title = articles_[i]["itemName"];
        for (std::size_t c = 0; c < words.size(); ++c)
            if (carries(title, c) && (!general || held[c] <= collectionArticleCount(c))) return false;
        return true;
    };
    std::vector<std::size_t> everyField(SampleText::fields().size());
    for (std::size_t f = 0; f < everyField.size(); ++f) everyField[f] = f;
    const auto moveOn = [&](std::size_t i, std::size_t c) {
        // A journal of a field takes a subject of its field; the general journal any.
        const std::size_t field = fieldOf(journalOf(i));
        const auto subjectsOfWord =
            SampleText::subjectsCarrying(words[c], field == 0 ? everyField : std::vector<std::size_t>{field});
        for (std::size_t k = 0; k < subjectsOfWord.size(); ++k) {
            SampleText::Subject subject = subjectsOfWord[(i + k) % subjectsOfWord.size()];
            const std::string title = SampleText::chineseTitle(subject);
            if (titles.count(title)) continue;
            subject.cases = subjects[i].cases;
            const std::string old = articles_[i]["itemName"];
            count(old, -1);
            titles.erase(old);
            titles.insert(title);
            count(title, 1);
            subjects[i] = subject;
            describe(i, subject);
            return;
        }
    };
    for (std::size_t c = 0; c < words.size(); ++c) {
        // The journals of a field first: the general journal's articles are the only ones some subjects can have.
        for (const bool general : {false, true})
            for (std::size_t i = articles_.size(); i-- > kFirstMovableArticle && held[c] < collectionArticleCount(c);)
                if ((fieldOf(journalOf(i)) == 0) == general && spare(i)) moveOn(i, c);
    }
}

const nlohmann::json& Catalog::journalOf(std::size_t article) const {
    for (const auto& journal : journals_)
        if (journal["itemID"] == articles_[article]["journalID"]) return journal;
    return journals_[0];
}

std::shared_ptr<Catalog> Catalog::generate(const std::string& baseUrl, unsigned seed) {
    auto catalog = std::shared_ptr<Catalog>(new Catalog());
    SampleText text(seed);
    auto file = [&](const std::string& relative) { return baseUrl + "/" + relative; };

    const auto& specialtyNames = SampleText::specialtyNames();
    for (size_t i = 0; i < specialtyNames.size(); ++i) {
        catalog->specialties_.push_back(
            {{"itemID", id(kFirstSpecialtyId + static_cast<long long>(i))}, {"itemName", specialtyNames[i]}});
    }

    const auto& journalNames = SampleText::journalNames();
    const auto& journalSpecialties = SampleText::journalSpecialties();
    auto specialtyOf = [&](size_t journal) {
        for (size_t s = 0; s < specialtyNames.size(); ++s)
            if (specialtyNames[s] == journalSpecialties[journal]) return catalog->specialties_[s]["itemID"];
        return json("");
    };
    for (size_t i = 0; i < journalNames.size(); ++i) {
        const std::string journalId = id(kFirstJournalId + static_cast<long long>(i));
        catalog->journals_.push_back({{"itemID", journalId},
                                      {"itemName", journalNames[i]},
                                      {"picUrl", file(SampleMedia::coverPath(journalId))},
                                      {"specialtyID", specialtyOf(i)},
                                      {"isSubscibe", 0},
                                      {"updateNum", static_cast<int>(text.pick(6))},
                                      {"time", text.date(static_cast<int>(i))}});
    }

    const auto journalOfArticle = journalsOfArticles(catalog->journals_.size() - 1);
    std::set<std::string> titles;
    std::vector<SampleText::Subject> subjects;
    long long attachmentId = kFirstAttachmentId;
    for (int i = 0; i < kArticleCount; ++i) {
        const long long itemId = kFirstArticleId + i;
        // The last journal has none: the catalogue's empty journal (it says nothing is new). The
        // journal draw is made all the same: the texts drawn after it keep their place in the sequence.
        text.pick(catalog->journals_.size() - 1);
        const json& journal = catalog->journals_[journalOfArticle[static_cast<std::size_t>(i)]];
        const std::string journalName = journal["itemName"];
        const std::string date = text.date(i);
        const int descriptionType = kDescriptionTypes[static_cast<size_t>(i) % kDescriptionTypes.size()];

        json attachList = json::array();
        const size_t pictures = text.pick(3);
        for (size_t p = 0; p < pictures; ++p) {
            const bool photo = text.pick(3) == 0;
            const int n = 1 + static_cast<int>(text.pick(photo ? SampleMedia::kPhotos : SampleMedia::kFigures));
            attachList.push_back(
                {{"id", id(attachmentId)},
                 {"attachId", id(attachmentId)},
                 {"attachtype", "image"},
                 {"attachname", photo ? SampleMedia::photoCaption(n) : SampleMedia::figureCaption(n)},
                 {"attachpath", file(photo ? SampleMedia::photoPath(n) : SampleMedia::figurePath(n))}});
            ++attachmentId;
        }
        if (i % 5 != 4) {  // most articles have a full text
            const int n = 1 + i % SampleMedia::kFullTexts;
            const std::string path =
                i == kArticleWithLongFullText ? SampleMedia::longFullTextPath() : SampleMedia::fullTextPath(n);
            attachList.push_back({{"id", id(attachmentId)},
                                  {"attachId", id(attachmentId)},
                                  {"attachtype", "pdf"},
                                  {"attachname", "全文.pdf"},
                                  {"attachpath", file(path)}});
            ++attachmentId;
        }
        if (i == kArticleWithTwoFullTexts) {
            attachList.push_back({{"id", id(attachmentId)},
                                  {"attachId", id(attachmentId)},
                                  {"attachtype", "pdf"},
                                  {"attachname", "补充材料.pdf"},
                                  {"attachpath", file(SampleMedia::fullTextPath(SampleMedia::kFullTexts))}});
            ++attachmentId;
        }
        for (int s = 0; s < (i % 8 == 0 ? 2 : i % 4 == 0 ? 1 : 0); ++s) {
            attachList.push_back({{"id", id(attachmentId)},
                                  {"attachId", id(attachmentId)},
                                  {"attachtype", "sound"},
                                  {"attachname", "音频" + std::to_string(s + 1)},
                                  {"attachpath", file(SampleAV::soundPath(1 + s % SampleAV::kSounds))}});
            ++attachmentId;
        }
        if (i % 6 == 0) {
            attachList.push_back({{"id", id(attachmentId)},
                                  {"attachId", id(attachmentId)},
                                  {"attachtype", "video"},
                                  {"attachname", "视频"},
                                  {"attachpath", file(SampleAV::videoPath(1))}});
            ++attachmentId;
        }
        if (i % 10 == 0) {  // the article's own banner; it wins over the advertisement
            const int n = 1 + (i / 10) % SampleMedia::kBanners;
            attachList.push_back({{"id", id(attachmentId)},
                                  {"attachId", id(attachmentId)},
                                  {"attachtype", "picurl"},
                                  {"attachname", SampleMedia::bannerCaption(n)},
                                  {"attachpath", file(SampleMedia::bannerPicturePath(n))},
                                  {"attachlink", file(SampleMedia::bannerPagePath(n))},
                                  {"oid", id(kFirstBannerId + n - 1)}});
            ++attachmentId;
        }
        if (i % 9 == 0) {
            attachList.push_back({{"id", id(attachmentId)},
                                  {"attachId", id(attachmentId)},
                                  {"attachtype", "url"},
                                  {"attachname", "相关链接"},
                                  {"attachpath", file(SampleMedia::bannerPagePath(1 + i % SampleMedia::kBanners))}});
            ++attachmentId;
        }
        std::string picUrl;
        for (const auto& attach : attachList) {
            if (attach["attachtype"] == "image") {
                picUrl = attach["attachpath"];
                break;
            }
        }

        char reference[96];
        std::snprintf(reference, sizeof reference, "%s, %s, %d(%d): %d-%d", journalName.c_str(),
                      date.substr(0, 4).c_str(), 80 + i % 20, 1 + i % 24, 100 + i * 7, 104 + i * 7);
        const std::string fullLink = file(SampleMedia::articlePagePath()) + "?itemID=" + id(itemId);
        // The title and both abstracts are about one subject of the journal's field, and count the
        // same patients.
        const bool hasChinese = descriptionType != 3 && descriptionType != 0;
        const std::size_t cases = hasChinese ? text.drawCases() : 0;
        SampleText::Subject subject = text.drawSubject(
            fieldOf(journal), cases, [&](const std::string& title) { return titles.count(title) > 0; });
        titles.insert(SampleText::chineseTitle(subject));
        const std::string authors = text.authors();
        const bool hasEnglish = descriptionType != 2 && descriptionType != 0;
        if (hasEnglish) text.drawEnglishCases(subject);
        catalog->articles_.push_back({
            {"itemID", id(itemId)},
            {"itemUID", uidFor(itemId)},
            {"author", authors},
            {"itemGroupName", journalName},
            {"journalID", journal["itemID"]},
            {"showDate", date},
            {"descriptionType", descriptionType},
            {"abschnSource", journalName + "编辑部"},
            {"literaturereference", reference},
            {"fullLink", fullLink},
            {"url", fullLink},
            {"mapUrl", file(SampleMedia::mapPagePath()) + "?itemID=" + id(itemId)},
            {"picUrl", picUrl},
            {"commentNum", std::to_string(text.pick(30))},
            {"userCollectNum", static_cast<int>(text.pick(200))},
            {"localStatus", text.pick(2) == 1},
            {"localTime", date + " 08:30"},
            {"userInfoSource", SampleText::specialtyNames()[text.pick(SampleText::specialtyNames().size())] + "医生"},
            {"attachList", attachList},
        });
        subjects.push_back(subject);
        catalog->describe(static_cast<std::size_t>(i), subject);
    }
    // Each collection lists articles of its subject: the oldest articles no collection lists are moved on to
    // the subjects of collections short of some (the newest, on the first pages of every list, stay).
    catalog->moveSpareArticles(subjects, titles);

    // The newest article is the most discussed: its comment list holds that many.
    catalog->articles_[0]["commentNum"] = std::to_string(kBusiestArticleComments);

    // Two items as the services sometimes send them: one without a description type, one with a type
    // the application does not know.
    catalog->articles_[kArticleWithoutType].erase("descriptionType");
    catalog->articles_[kArticleWithUnknownType]["descriptionType"] = 7;

    const auto& collectionNames = SampleText::collectionNames();
    for (size_t i = 0; i < collectionNames.size(); ++i) {
        catalog->collections_.push_back(
            {{"itemID", id(kFirstCollectionId + static_cast<long long>(i))},
             {"itemName", collectionNames[i]},
             {"description", "精选" + collectionNames[i] + "相关的近期文献。"},
             {"picUrl", file(SampleMedia::figurePath(1 + static_cast<int>(i) % SampleMedia::kFigures))},
             {"readNum", static_cast<int>(100 + text.pick(900))},
             {"isNew", i < 2 ? 1 : 0},
             {"showDate", text.date(static_cast<int>(i) * 5)}});
        // The newest articles of its subject.
        json listed = json::array();
        const std::string& word = SampleText::collectionSubjects()[i];
        for (const auto& article : catalog->articles_) {
            if (listed.size() >= collectionArticleCount(i)) break;
            if (article["itemName"].get<std::string>().find(word) != std::string::npos) listed.push_back(article);
        }
        catalog->collectionArticles_.push_back(std::move(listed));
    }

    static const char* const kinds[] = {"URL", "journal", "URL_INNER", "ArchiveListViewController"};
    for (int i = 0; i < SampleMedia::kBanners; ++i) {
        const std::string bannerId = id(kFirstBannerId + i);
        std::string link = file(SampleMedia::bannerPagePath(i + 1));
        if (i % 4 == 1) link = catalog->journals_[0]["itemID"];
        if (i % 4 == 3) link = catalog->collections_[0]["itemID"];
        catalog->banners_.push_back({{"itemID", bannerId},
                                     {"itemName", SampleMedia::bannerCaption(i + 1)},
                                     {"itemGroupName", bannerId},
                                     {"itemObject", kinds[i % 4]},
                                     {"fullLink", link},
                                     {"picUrl", file(SampleMedia::bannerPicturePath(i + 1))}});
    }
    return catalog;
}

const nlohmann::json& Catalog::collectionArticles(std::size_t index) const {
    static const nlohmann::json none = nlohmann::json::array();
    return index < collectionArticles_.size() ? collectionArticles_[index] : none;
}

std::string Catalog::specialtyOfArticle(const std::string& itemId) const {
    const auto found = articleSpecialties_.find(itemId);
    return found == articleSpecialties_.end() ? std::string() : found->second;
}

nlohmann::json Catalog::attachment(const std::string& attachId) const {
    for (const auto& article : articles_) {
        for (const auto& attach : article["attachList"]) {
            if (attach.value("id", "") == attachId) return attach;
        }
    }
    return nullptr;
}

bool Catalog::writeFiles(const std::filesystem::path& dataFolder) const {
    std::vector<std::pair<std::string, std::string>> covers;
    for (const auto& journal : journals_) covers.emplace_back(journal["itemID"], journal["itemName"]);
    const bool pictures = SampleMedia::write(dataFolder, covers);
    return SampleAV::write(dataFolder) && pictures;
}

nlohmann::json Catalog::page(const nlohmann::json& list, long long pageIndex, long long pageSize) {
    json out = json::array();
    if (!list.is_array() || pageIndex < 0 || pageSize <= 0) return out;
    const auto size = static_cast<long long>(list.size());
    if (pageIndex > size / pageSize) return out;
    for (long long i = pageIndex * pageSize; i < size && i < (pageIndex + 1) * pageSize; ++i) {
        out.push_back(list[static_cast<size_t>(i)]);
    }
    return out;
}

}  // namespace standin
