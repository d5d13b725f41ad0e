// The sample data agrees with itself: an article names one journal in every list that sends it, a
// picture carries one caption wherever it is shown, the banner pictures have the strip's shape, an
// article's title, abstracts and comment count agree with what they describe, the journals are filed
// under their fields and counted as subscribed, and each account's favourites and sign-in are its own.
#include "stand-in/tests/StandinFixture.h"

#include "platform/foundation/Text.h"
#include "stand-in/SampleMedia.h"
#include "stand-in/SharedCipher.h"
#include "stand-in/servlets/JournalServlet.h"
#include "stand-in/servlets/SearchServlet.h"
#include "stand-in/servlets/WebPagesServlet.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace standin::testing {
namespace {

using nlohmann::json;

// Fixture that holds the expected side of the comparisons. SetUp reads the articles and journals
// straight from the catalogue in this process, while the tests fetch lists from the server by
// posting forms. A difference between the two therefore shows up as a row that does not match its
// entry in byUid or journalNames.
class SampleAgreementTest : public StandinTest {
protected:
    // The base SetUp has to run first, because the lines after it already use services. The
    // doctor's key is issued once per test and everyPage sends it with each request, so those
    // lists are the ones this account sees.
    void SetUp() override {
        StandinTest::SetUp();
        doctor = services.accounts->issueKey(UserAccounts::kDoctorId);
        // Keyed by itemUID, which is what the list rows are looked up by later; itemID serves only
        // to label failures. The journal names come from JournalServlet::journals rather than the
        // catalogue's own journals, so the English editions' ids can be looked up too.
        for (const auto& article : services.catalog->articles()) byUid[article["itemUID"]] = article;
        for (const auto& journal : JournalServlet::journals(*services.catalog))
            journalNames[journal["itemID"]] = journal["itemName"];
    }

    // Every row of a paged list method (20 a page until a page comes back empty).
    json everyPage(const std::string& method, const std::string& query) const {
        // Pages are joined in the order they arrive, without removing repeats, so a row sent on
        // two pages is in the result twice. The query is appended as it stands: it must be empty
        // or begin with "&", and its values must already be percent-escaped.
        json rows = json::array();
        // The bound ends the loop even if a method ignores pageIndex and keeps sending rows. It
        // also limits the result: 50 pages of 20 rows make 1000 at most, so a list longer than
        // that would come back cut off.
        for (int page = 0; page < 50; ++page) {
            std::string form = "m=" + method;
            form.append("&pageSize=20&pageIndex=").append(std::to_string(page));
            form.append("&sessionKey=").append(doctor).append(query);
            const json reply = parsed(post(literature, form));
            // A reply that is no object, or has no array in obj, ends the loop just as an empty
            // page does. Callers can't tell failure from the end of the list, so they check the
            // row count themselves. A list of 45 takes four requests: 20, 20, 5 and the empty page
            // that stops it.
            if (!reply.is_object() || !reply["obj"].is_array() || reply["obj"].empty()) break;
            for (const auto& row : reply["obj"]) rows.push_back(row);
        }
        return rows;
    }

    // Each row is its article as the catalogue has it: the same journal (by id and by name) and the
    // same caption for each picture, the one drawn in it.
    void expectAgreement(const json& rows, const std::string& list) const {
        SCOPED_TRACE(list);
        // With no rows the loop below would pass without comparing anything. A fatal assertion
        // leaves only this helper, so the calling test still goes on to its next list.
        ASSERT_FALSE(rows.empty());
        for (const auto& row : rows) {
            // A row without an itemUID is looked up as the empty string and reported as not found,
            // rather than throwing. The assertion that follows must be fatal, since found is
            // dereferenced right after it.
            const auto found = byUid.find(row.value("itemUID", ""));
            ASSERT_NE(found, byUid.end()) << row.dump();
            const json& article = found->second;
            SCOPED_TRACE(article["itemID"].get<std::string>());
            EXPECT_EQ(row["itemGroupName"], article["itemGroupName"]);
            EXPECT_EQ(row["journalID"], article["journalID"]);
            EXPECT_EQ(row["itemName"], article["itemName"]) << "an article reads the same in every list";
            for (const auto& attach : row["attachList"]) {
                if (attach["attachtype"] != "image") continue;
                // The caption is worked out from the picture's path, independently of the name
                // sent with it. It must be non-empty as well as equal: otherwise a picture without
                // a known caption, sent with an empty name, would count as agreeing.
                const std::string caption = SampleMedia::captionOf(attach["attachpath"]);
                EXPECT_FALSE(caption.empty()) << attach.dump();
                EXPECT_EQ(attach["attachname"], caption);
            }
        }
    }

    std::string doctor;
    std::map<std::string, json> byUid;
    std::map<std::string, std::string> journalNames;
};

TEST_F(SampleAgreementTest, TheCatalogueNamesEachArticlesOwnJournal) {
    for (const auto& article : services.catalog->articles()) {
        SCOPED_TRACE(article["itemID"].get<std::string>());
        const std::string name = article["itemGroupName"];
        // at() throws for a journal id the table lacks, which fails the test, where operator[]
        // would quietly add an empty name.
        EXPECT_EQ(journalNames.at(article["journalID"]), name);
        // rfind with position 0 can match only at the start, so this is a "starts with" test. The
        // comma and space are part of it, so a journal whose name merely begins with the same
        // characters does not pass.
        EXPECT_EQ(article["literaturereference"].get<std::string>().rfind(name + ", ", 0), 0u);
        EXPECT_EQ(article["abschnSource"], name + "编辑部");
    }
}

TEST_F(SampleAgreementTest, EveryListSendsAnArticleWithItsOwnJournalAndCaptions) {
    expectAgreement(everyPage("GetLiteratureByUserOrDeviceID", ""), "the home list");
    expectAgreement(everyPage("GetLiteratureListByElite", ""), "the home's picks");
    expectAgreement(everyPage("getEveryOneFocusListData", ""), "what everyone reads");
    expectAgreement(everyPage("GetLiteratureListByUserFav", ""), "the favourites");
    // The keyword is written as the UTF-8 bytes of 杂志, percent-escaped by hand, because everyPage
    // does not escape its query.
    expectAgreement(everyPage("Search", "&keyword=%E6%9D%82%E5%BF%97"), "the site search for 杂志");
    for (const auto& collection : services.catalog->collections()) {
        const json rows =
            everyPage("GetLiteratureListByGroupID", "&groupId=" + collection["itemID"].get<std::string>());
        // A collection may rightly be empty, and expectAgreement fails on an empty list, so the
        // check is made only when there are rows. The same goes for journals without articles
        // below.
        if (!rows.empty()) expectAgreement(rows, "the collection " + collection["itemName"].get<std::string>());
    }
    // A journal's list holds its own articles (an English edition its journal's), under their name.
    const std::size_t base = services.catalog->journals().size();
    const json journals = JournalServlet::journals(*services.catalog);
    for (std::size_t i = 0; i < journals.size(); ++i) {
        const std::string id = journals[i]["itemID"];
        const json rows = everyPage("GetLiteratureListByMagazineName", "&magazineId=" + id);
        if (rows.empty()) continue;
        expectAgreement(rows, "the journal " + journals[i]["itemName"].get<std::string>());
        // An edition is traced back to its journal by position. If base were 40, entry 3 would
        // expect its own id, and entry 43 the id of entry (43 - 40) % 40 = 3. The remainder lets
        // the editions run through the journals more than once.
        const std::string own = i < base ? id : journals[(i - base) % base]["itemID"].get<std::string>();
        for (const auto& row : rows) EXPECT_EQ(row["journalID"], own) << journals[i]["itemName"];
    }
}

// A collection lists articles of what its name says: each listed article's title carries its subject. The
// first lists 45 (diabetes, of several journals), the second 20, the third none, the others a few.
TEST_F(SampleAgreementTest, EveryCollectionListsArticlesOfItsName) {
    // Collection name on the left, the words each listed title must contain on the right. The
    // subject is often not a piece of the name, because titles write the disease in full: 房颤抗凝策略
    // is looked for as 心房颤动, and 慢阻肺急性加重 as 慢性阻塞性肺疾病.
    const std::map<std::string, std::string> subjects = {{"糖尿病诊疗新进展", "糖尿病"},
                                                         {"心肌梗死指南解读", "心肌梗死"},
                                                         {"肺癌靶向治疗专题", "肺癌"},
                                                         {"脑卒中康复精选", "脑卒中"},
                                                         {"脓毒症集束化治疗", "脓毒症"},
                                                         {"儿童哮喘管理", "儿童哮喘"},
                                                         {"围手术期护理要点", "围手术期"},
                                                         {"高血压患者随访", "高血压"},
                                                         {"慢阻肺急性加重", "慢性阻塞性肺疾病"},
                                                         {"乳腺癌综合治疗", "乳腺癌"},
                                                         {"慢性肾脏病管理", "慢性肾脏病"},
                                                         {"类风湿关节炎新药", "类风湿关节炎"},
                                                         {"胃食管反流诊治", "胃食管反流"},
                                                         {"社区获得性肺炎", "社区获得性肺炎"},
                                                         {"急诊胸痛评估", "胸痛"},
                                                         {"抗菌药物合理使用", "抗菌药物"},
                                                         {"骨质疏松防治", "骨质疏松"},
                                                         {"甲状腺结节评估", "甲状腺结节"},
                                                         {"妊娠期糖尿病", "妊娠期糖尿病"},
                                                         {"心力衰竭新疗法", "心力衰竭"},
                                                         {"房颤抗凝策略", "心房颤动"},
                                                         {"血脂管理进展", "血脂"},
                                                         {"老年综合评估", "老年"},
                                                         {"重症营养支持", "营养支持"},
                                                         {"肿瘤免疫治疗", "免疫检查点抑制剂"}};
    const json& collections = services.catalog->collections();
    // Together with the lookup of each name below, this ties the table to the catalogue: a
    // collection added there needs its line here. The lookup is fatal because subjects.at(name)
    // would throw for a name that is missing.
    ASSERT_EQ(collections.size(), subjects.size());
    for (std::size_t i = 0; i < collections.size(); ++i) {
        const std::string name = collections[i]["itemName"];
        SCOPED_TRACE(name);
        ASSERT_TRUE(subjects.count(name));
        const json rows =
            everyPage("GetLiteratureListByGroupID", "&groupId=" + collections[i]["itemID"].get<std::string>());
        // A second request, this time without a pageSize, just to read numRows. That number must
        // be the size of the whole list and not of the page sent: for the first collection it is
        // 45, although everyPage never gets more than 20 rows at once.
        const json first = parsed(post(literature, "m=GetLiteratureListByGroupID&pageIndex=0&sessionKey=" + doctor +
                                                       "&groupId=" + collections[i]["itemID"].get<std::string>()));
        EXPECT_EQ(first["numRows"].get<long long>(), static_cast<long long>(rows.size()));
        std::set<std::string> journals;
        for (const auto& row : rows) {
            EXPECT_NE(row["itemName"].get<std::string>().find(subjects.at(name)), std::string::npos)
                << row["itemName"] << " in " << name;
            journals.insert(row["itemGroupName"]);
        }
        // The first three collections are recognised by position, so reordering them in the
        // catalogue breaks these expectations. Their sizes exercise the paging: 45 rows end in a
        // part page, 20 fill exactly one page and must be followed by an empty one, and 0 gives an
        // empty first page.
        if (i == 0) {
            EXPECT_EQ(rows.size(), 45u);
            EXPECT_GE(journals.size(), 3u) << "diabetes of several journals";
        } else if (i == 1) {
            EXPECT_EQ(rows.size(), 20u);
        } else if (i == 2) {
            EXPECT_TRUE(rows.empty()) << "a collection opened before any article was put in it";
        } else {
            EXPECT_GE(rows.size(), 3u);
            EXPECT_LE(rows.size(), 5u);
        }
    }
}

// Width and height of a PNG file (0, 0 when it is none).
std::pair<unsigned, unsigned> pngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A PNG opens with an 8-byte signature, then the IHDR chunk: 4 bytes of length, 4 of type,
    // then width at offset 16 and height at offset 20. 24 bytes are therefore enough. A file that
    // can't be opened or is shorter fails the read and gives 0, 0.
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P') return {0, 0};
    // PNG stores its numbers with the highest byte first, whatever the machine's own order. The
    // bytes 00 00 02 BC give 2 * 256 + 188 = 700. Each byte is made unsigned before the shift, so
    // a high first byte can't run into the sign bit of an int.
    auto word = [&](int at) {
        return (unsigned(header[at]) << 24) | (unsigned(header[at + 1]) << 16) | (unsigned(header[at + 2]) << 8) |
               unsigned(header[at + 3]);
    };
    return {word(16), word(20)};
}

TEST_F(SampleAgreementTest, TheBannerUnderAnArticleHasAPictureOfItsShape) {
    // The strip under an article is seven times as wide as it is high; so are the pictures sent for it:
    // an article's own banner and the advertisements.
    std::vector<std::string> addresses;
    for (const auto& article : services.catalog->articles())
        for (const auto& attach : article["attachList"])
            if (attach["attachtype"] == "picurl") addresses.push_back(attach["attachpath"]);
    const json adverts = parsed(post(literature, "m=loadAdvert"));
    for (const auto& advert : adverts["obj"]) addresses.push_back(advert["picUrl"]);
    // Makes sure there are pictures to measure, so the loop can't pass by having nothing to do.
    ASSERT_GT(addresses.size(), 5u);
    const std::string prefix = server->baseUrl() + "/";
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        // Fatal because the next line cuts off the prefix by its length alone. What remains is the
        // path below the served folder: the base address followed by "/a/b.png" is read from
        // folder / "a/b.png".
        ASSERT_EQ(address.rfind(prefix, 0), 0u);
        const auto [width, height] = pngSize(folder / address.substr(prefix.size()));
        // pngSize answers 0, 0 for a file that is missing or no PNG, and 0 == 7 * 0 would pass the
        // shape check. The height has to be ruled out as zero first. A picture of 700 by 100 then
        // passes.
        ASSERT_GT(height, 0u);
        EXPECT_EQ(width, 7 * height);
    }
}

// The text between two marks of a text ("" when either is missing).
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    // Takes the first `from` and then the first `to` after its end, so a `to` standing earlier in
    // the text is ignored. From 2型糖尿病患者胰岛素泵治疗的… with the marks 患者 and 的 it returns 胰岛素泵治疗. Marks
    // that touch also give "", so an empty answer does not tell which case it was.
    const auto start = text.find(from);
    if (start == std::string::npos) return {};
    const auto end = text.find(to, start + from.size());
    return end == std::string::npos ? std::string() : text.substr(start + from.size(), end - start - from.size());
}

TEST_F(SampleAgreementTest, AnArticlesCommentCountIsTheLengthOfItsCommentList) {
    const json rows = everyPage("GetLiteratureByUserOrDeviceID", "");
    // The home list must hold the whole catalogue for this account, otherwise articles left out
    // would go unchecked.
    ASSERT_EQ(rows.size(), services.catalog->articles().size());
    for (const auto& row : rows) {
        SCOPED_TRACE(row["itemID"].get<std::string>());
        // numRows is compared, not the rows of this first page, so the count holds for comment
        // lists longer than one page. The row carries commentNum as text and the reply carries a
        // number, hence the conversion before comparing.
        const json reply =
            parsed(post(paths::kReview, "m=GetReviewList&pageIndex=0&itemid=" + row["itemUID"].get<std::string>()));
        ASSERT_TRUE(reply.is_object());
        EXPECT_EQ(std::to_string(reply["numRows"].get<long long>()), row["commentNum"].get<std::string>());
    }
}

TEST_F(SampleAgreementTest, AnArticlesTitleAndAbstractsNameOneDiseaseAndTreatment) {
    std::size_t chinese = 0, english = 0;
    for (const auto& article : services.catalog->articles()) {
        const std::string title = article["itemName"];
        // The titles are taken apart by their marks, so the wording is a rule the sample data must
        // keep: 患者 must follow the disease, and the treatment itself may not contain 的, since the
        // first one after 患者 ends it. A title without 患者 makes the whole title the disease and
        // leaves the treatment empty, which the assertion catches.
        SCOPED_TRACE(title);
        // "<disease>患者<treatment>的<study>"
        const std::string disease = title.substr(0, title.find("患者"));
        const std::string treatment = between(title, "患者", "的");
        ASSERT_FALSE(disease.empty());
        ASSERT_FALSE(treatment.empty());
        const std::string abstract = article.value("descriptionchn", "");
        // An article may lack either abstract. Those that have one are counted, and the minimums
        // after the loop keep the test from passing merely because the abstracts have disappeared.
        if (!abstract.empty()) {
            ++chinese;
            EXPECT_NE(abstract.find("探讨" + treatment + "对" + disease + "患者"), std::string::npos) << abstract;
        }
        const std::string englishTitle = article["englishName"];
        // "<Treatment> in patients with <disease>: <study>"
        const std::string englishDisease = between(englishTitle, "patients with ", ": ");
        ASSERT_FALSE(englishDisease.empty()) << englishTitle;
        const std::string description = article.value("description", "");
        if (!description.empty()) {
            ++english;
            // The full stop is part of the search, so the disease must end the sentence. For "type
            // 2 diabetes", a description saying "patients with type 2 diabetes and obesity." does
            // not match.
            EXPECT_NE(description.find("patients with " + englishDisease + "."), std::string::npos) << description;
        }
    }
    EXPECT_GT(chinese, 100u);
    EXPECT_GT(english, 100u);
    // The English title names the Chinese title's disease and treatment.
    const struct {
        const char* chinese;
        const char* english;
    } diseases[] = {{"胃食管反流病", "gastroesophageal reflux disease"},
                    {"社区获得性肺炎", "community-acquired pneumonia"},
                    {"2型糖尿病", "type 2 diabetes"}},
      treatments[] = {{"质子泵抑制剂治疗", "Proton pump inhibitors"},
                      {"短程抗菌药物治疗", "Short-course antibiotic therapy"},
                      {"远程血糖管理", "Remote glucose management"},
                      {"胰岛素泵治疗", "Insulin pump therapy"}};
    for (const auto& pair : diseases) {
        std::size_t seen = 0;
        for (const auto& article : services.catalog->articles()) {
            // 患者 is added to the name so that only a title whose whole disease is this one counts.
            // The counter is set anew for each disease, so each of the three must occur in the
            // catalogue at least once.
            if (article["itemName"].get<std::string>().rfind(pair.chinese + std::string("患者"), 0) != 0) continue;
            ++seen;
            EXPECT_NE(
                article["englishName"].get<std::string>().find(" in patients with " + std::string(pair.english) + ": "),
                std::string::npos)
                << article["englishName"];
        }
        EXPECT_GT(seen, 0u) << pair.chinese;
    }
    std::size_t seen = 0;
    for (const auto& pair : treatments) {
        for (const auto& article : services.catalog->articles()) {
            // The marks on both sides make the treatment match as a whole: 胰岛素泵治疗 does not match
            // where it is only part of a longer treatment. Here one counter runs over all four
            // treatments, so the minimum after the loop applies to their sum.
            if (article["itemName"].get<std::string>().find("患者" + std::string(pair.chinese) + "的") ==
                std::string::npos)
                continue;
            ++seen;
            EXPECT_EQ(article["englishName"].get<std::string>().rfind(pair.english + std::string(" in patients"), 0),
                      0u)
                << article["englishName"];
        }
    }
    EXPECT_GT(seen, 3u);
}

// The first number in text written right before `after` (0 when there is none).
std::size_t numberBefore(const std::string& text, const std::string& after) {
    // Occurrences with no digit directly before them are passed over: in 本例共120例 the first 例
    // follows a character, the second gives 120. Only an unbroken run of digits counts, so
    // "1,200例" gives 200 and "120 例" gives 0.
    for (auto at = text.find(after); at != std::string::npos; at = text.find(after, at + 1)) {
        auto start = at;
        while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
        if (start != at) return std::stoul(text.substr(start, at - start));
    }
    return 0;
}

TEST_F(SampleAgreementTest, BothAbstractsCountTheSamePatients) {
    std::size_t both = 0;
    for (const auto& article : services.catalog->articles()) {
        const std::string chinese = article.value("descriptionchn", ""), english = article.value("description", "");
        if (chinese.empty() || english.empty()) continue;
        SCOPED_TRACE(article["itemName"].get<std::string>());
        // Chinese writes the counter straight after the number, English puts a space between, so
        // the second search includes that space. Mentions such as "in patients with" have no digit
        // before them and are skipped until one like "120 patients" is found.
        const std::size_t cases = numberBefore(chinese, "例");
        // Zero means no number was found. Without this check, two abstracts that both lack a
        // number would agree at 0.
        ASSERT_GT(cases, 0u) << chinese;
        EXPECT_EQ(numberBefore(english, " patients"), cases) << english;
        ++both;
    }
    EXPECT_GT(both, 50u);
}

TEST_F(SampleAgreementTest, ATitlesSubjectIsOfItsJournalsField) {
    // Words one of which each disease a journal writes about carries.
    const std::map<std::string, std::vector<std::string>> fieldWords = {
        {"中华结核和呼吸杂志", {"肺", "哮喘", "结核"}},
        {"中华心血管病杂志", {"心", "高血压"}},
        {"中华肿瘤杂志", {"癌"}},
        {"中华糖尿病杂志", {"糖尿病"}},
        {"中华眼科杂志", {"黄斑", "青光眼", "视网膜", "白内障"}},
        {"中华妇产科杂志", {"妊娠", "子痫", "子宫", "卵巢"}},
        {"中华神经科杂志", {"脑卒中", "帕金森", "癫痫", "头痛", "神经病变"}},
        {"中华骨科杂志", {"骨折", "椎间盘", "关节"}},
        {"中华消化杂志", {"胃", "幽门", "结肠", "胰腺", "肝"}},
        {"中华精神科杂志", {"抑郁", "精神", "焦虑", "失眠"}},
    };
    std::size_t checked = 0;
    for (const auto& article : services.catalog->articles()) {
        const auto words = fieldWords.find(article["itemGroupName"]);
        if (words == fieldWords.end()) continue;
        const std::string title = article["itemName"];
        // Only the part before 患者 is searched, so a word that turns up in the treatment or the
        // kind of study does not make the article fit its journal.
        const std::string disease = title.substr(0, title.find("患者"));
        EXPECT_TRUE(std::any_of(words->second.begin(), words->second.end(),
                                [&](const std::string& w) { return disease.find(w) != std::string::npos; }))
            << title << " in " << words->first;
        ++checked;
    }
    EXPECT_GT(checked, 80u);
}

TEST_F(SampleAgreementTest, NoTwoArticlesShareATitle) {
    std::set<std::string> chinese, english;
    for (const auto& article : services.catalog->articles()) {
        // insert reports false in second when the title is already in the set. The two languages
        // have a set each, so two Chinese titles that differ but were given the same English one
        // are still caught.
        EXPECT_TRUE(chinese.insert(article["itemName"]).second) << article["itemName"];
        EXPECT_TRUE(english.insert(article["englishName"]).second) << article["englishName"];
    }
}

// The sentences of an abstract, its tags taken out.
std::vector<std::string> sentencesOf(std::string text) {
    // Each tag is erased from the local copy and the search starts over, as the erasing moves what
    // follows. An opening mark that is never closed must end the loop, or it would be found again
    // forever. <b>目的</b>：探讨。 becomes 目的：探讨。
    for (auto open = text.find('<'); open != std::string::npos; open = text.find('<')) {
        const auto close = text.find('>', open);
        if (close == std::string::npos) break;
        text.erase(open, close - open + 1);
    }
    std::vector<std::string> out;
    // The step of 3 is the length of 。 in UTF-8, and it must change if the mark does. Text after
    // the last full stop is left out: 甲。乙。丙 gives 甲 and 乙.
    for (std::size_t start = 0, end; (end = text.find("。", start)) != std::string::npos; start = end + 3)
        out.push_back(text.substr(start, end - start));
    return out;
}

TEST_F(SampleAgreementTest, NoAbstractRepeatsASentenceAndTheLongOnesStayLong) {
    std::size_t longOnes = 0;
    for (const auto& article : services.catalog->articles()) {
        const std::string abstract = article.value("descriptionchn", "");
        // A new set for each article: two articles may share a sentence, one abstract may not
        // repeat its own.
        std::set<std::string> seen;
        for (const auto& sentence : sentencesOf(abstract))
            EXPECT_TRUE(seen.insert(sentence).second) << article["itemID"] << ": " << sentence;
        // Length is counted in UTF-16 units, not in the bytes std::string holds. A common Chinese
        // character is one unit but three bytes, so size() would pass this mark at about 700
        // characters.
        if (platform::utf16Length(abstract) > 2100) {
            ++longOnes;
            EXPECT_NE(abstract.find("<b>"), std::string::npos) << "a tag across the first piece's end";
        }
    }
    EXPECT_GT(longOnes, 0u);
    // The first of the editor's picks is one of them.
    const json picks = parsed(post(literature, "m=GetLiteratureListByElite&sessionKey=" + doctor));
    ASSERT_FALSE(picks["obj"].empty());
    EXPECT_GT(platform::utf16Length(picks["obj"][0]["descriptionchn"].get<std::string>()), 2100u);
}

TEST_F(SampleAgreementTest, CommentsComeAfterTheirArticle) {
    std::size_t comments = 0;
    for (const auto& article : services.catalog->articles()) {
        const json reply = parsed(post(paths::kReview, "m=GetReviewList&pageIndex=0&pageSize=100&itemid=" +
                                                           article["itemUID"].get<std::string>()));
        // Dates are compared as text, which follows time because the larger units come first.
        // "9999" sorts after a date of any present year, so the first comment always passes the
        // order check.
        std::string newer = "9999";
        for (const auto& comment : reply["obj"]) {
            const std::string date = comment["dateStr"];
            // The end of the article's day is added so that a comment from that same day fails
            // too: a time of 10:15 sorts before 23:59. The first comment allowed is one from the
            // day after.
            EXPECT_GT(date, article["showDate"].get<std::string>() + " 23:59") << article["itemID"];
            // Two comments with the same date are accepted; only a step to a later one breaks the
            // order.
            EXPECT_LE(date, newer) << "newest first";
            newer = date;
            ++comments;
        }
    }
    EXPECT_GT(comments, 1000u);
}

TEST_F(SampleAgreementTest, ANewCommentIsSignedWithTheNameTheUsersPageShows) {
    const json article = services.catalog->articles()[4];
    // The content is 好 as escaped UTF-8. No name is sent, so the server has to take it from the
    // account behind the session key.
    const json reply =
        parsed(post(paths::kReview, "m=CreateReview&content=%E5%A5%BD&itemid=" + article["itemUID"].get<std::string>() +
                                        "&sessionKey=" + doctor));
    ASSERT_TRUE(reply["resultObj"]["result"].get<bool>()) << reply.dump();
    EXPECT_EQ(reply["obj"]["userName"], "张医生");
    // The list is fetched again to show that the name was kept with the comment and not just put
    // in the reply. Newest first means the comment just made is entry 0.
    const json list =
        parsed(post(paths::kReview, "m=GetReviewList&pageIndex=0&itemid=" + article["itemUID"].get<std::string>()));
    EXPECT_EQ(list["obj"][0]["userName"], "张医生");
}

TEST_F(SampleAgreementTest, AKeywordsArticlesAreAboutIt) {
    const json rows = everyPage("Search", "&keyword=%E7%B3%96%E5%B0%BF%E7%97%85");  // 糖尿病
    ASSERT_GT(rows.size(), 10u);
    std::set<std::string> titles;
    for (const auto& row : rows) {
        const std::string title = row["itemName"];
        EXPECT_NE(title.find("糖尿病"), std::string::npos) << title;
        // Because everyPage joins the pages as they come, this also catches a search that sends
        // the same article on two pages.
        EXPECT_TRUE(titles.insert(title).second) << title;
    }
}

TEST_F(SampleAgreementTest, AHomeBannersPageIsHeadedByItsOwnTitle) {
    const json banners = parsed(post(literature, "m=GetAdpicBannerList"));
    std::size_t pages = 0;
    for (const auto& banner : banners["obj"]) {
        const std::string link = banner["fullLink"];
        // Banners that lead elsewhere than to a web page are passed over and do not count towards
        // the three expected at the end.
        if (link.rfind("http", 0) != 0) continue;
        // The client is given a path, so the server's own address is cut off the front by its
        // length.
        auto reply = client().Get(link.substr(server->baseUrl().size()).c_str());
        ASSERT_TRUE(reply) << link;
        EXPECT_NE(reply->body.find("<h1>" + banner["itemName"].get<std::string>() + "</h1>"), std::string::npos)
            << reply->body;
        ++pages;
    }
    EXPECT_EQ(pages, 3u);
}

// The pages of a PDF file and the links to places in it, as its objects say.
std::pair<std::size_t, std::size_t> pagesAndPageLinks(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The whole file is read as bytes and searched as text, which finds only objects written
    // uncompressed and with this exact spacing. A file that can't be opened reads as empty and
    // gives no pages, which the caller treats as failure.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t pages = 0, links = 0;
    // The page tree's node, "/Type /Pages", begins with the same bytes as a page, so the 12
    // characters of its name are compared to leave it out. A file with one such node and three
    // pages is found four times and counts 3. Starting again at at + 1 keeps the search moving.
    for (auto at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
        if (bytes.compare(at, 12, "/Type /Pages") != 0) ++pages;
    for (auto at = bytes.find("/Dest"); at != std::string::npos; at = bytes.find("/Dest", at + 1)) ++links;
    return {pages, links};
}

TEST_F(SampleAgreementTest, TheFullTextsIncludePageLinksALongDocumentAndAnArticleWithTwo) {
    std::size_t withLinks = 0, longest = 0, withTwo = 0;
    const std::string prefix = server->baseUrl() + "/";
    for (const auto& article : services.catalog->articles()) {
        std::size_t pdfs = 0;
        for (const auto& attach : article["attachList"]) {
            if (attach["attachtype"] != "pdf") continue;
            ++pdfs;
            const std::string address = attach["attachpath"];
            const auto [pages, links] = pagesAndPageLinks(folder / address.substr(prefix.size()));
            // A file missing from the folder would give 0 pages and 0 links and merely lower the
            // totals; this stops at the address that is wrong.
            ASSERT_GT(pages, 0u) << address;
            // Counts documents that have links, not the links themselves, so one file with many
            // can't reach the minimum alone.
            if (links > 0) ++withLinks;
            longest = std::max(longest, pages);
        }
        if (pdfs == 2) ++withTwo;
    }
    EXPECT_GT(withLinks, 10u);
    EXPECT_GE(longest, 30u);
    EXPECT_EQ(withTwo, 1u);
}

TEST_F(SampleAgreementTest, EachMethodIsAnsweredByTheOneHandlerRegisteredForIt) {
    // Compared with an empty list instead of asking empty(), so that a failure prints the names of
    // the methods concerned.
    EXPECT_EQ(server->shadowedMethods(), std::vector<std::string>{});
}

TEST_F(SampleAgreementTest, ANewAccountStartsWithNoFavouritesAndSeesItsOwn) {
    // Both helpers ask the server afresh on each call, so they show the state at that moment. This
    // one reads the rows of the list, marks reads the bare ids sent by InitData; the two answers
    // must name the same articles.
    const auto favourites = [&](const std::string& key) {
        const json reply = parsed(post(literature, "m=GetLiteratureListByUserFav&sessionKey=" + key));
        std::vector<std::string> uids;
        for (const auto& row : reply["obj"]) uids.push_back(row["itemUID"]);
        return uids;
    };
    const auto marks = [&](const std::string& key) {
        const json reply = parsed(post(literature, "m=InitData&sessionKey=" + key));
        return reply["obj"]["userFavDataItemIDList"].get<std::vector<std::string>>();
    };
    // The seeded doctor has the sample favourites; two accounts registered now have none.
    EXPECT_FALSE(favourites(doctor).empty());
    // The vectors must match in order as well as in content, so InitData has to send its marks in
    // the order of the list.
    EXPECT_EQ(marks(doctor), favourites(doctor));
    // Two new accounts are needed: one keeps an article below, while the other shows that nothing
    // passes from one account to another.
    const long long first = services.accounts->add({{"username", "new01"}, {"status", 1}}, "abc123");
    const long long second = services.accounts->add({{"username", "new02"}, {"status", 1}}, "abc123");
    const std::string one = services.accounts->issueKey(first), two = services.accounts->issueKey(second);
    EXPECT_TRUE(favourites(one).empty());
    EXPECT_TRUE(marks(one).empty());
    // So does the seeded account that has not chosen its identity yet.
    const std::string undecided = services.accounts->issueKey(UserAccounts::kNoIdentityId);
    EXPECT_TRUE(favourites(undecided).empty());
    EXPECT_TRUE(marks(undecided).empty());
    // What one of them keeps is its own, and the marks sent after a web sign-in say the same.
    const std::string uid = services.catalog->articles()[3]["itemUID"];
    ASSERT_TRUE(parsed(post(literature, "m=SubmitUserFavData&groupName=literature&type=add&uid=" + uid +
                                            "&sessionKey=" + one))["resultObj"]["result"]
                    .get<bool>());
    // Checks that the addition went to this account alone and that it did not bring in the
    // doctor's sample favourites: the list is exactly the one article.
    EXPECT_EQ(favourites(one), std::vector<std::string>{uid});
    EXPECT_EQ(marks(one), std::vector<std::string>{uid});
    EXPECT_TRUE(favourites(two).empty());
}

TEST_F(SampleAgreementTest, EveryBannerUnderAnArticleIsOneTheReportKnows) {
    std::vector<std::string> ids;
    // Banners come from two places, with the id under a different name in each: oid for an
    // article's own, itemID for an advertisement. The report has to accept both kinds.
    for (const auto& article : services.catalog->articles())
        for (const auto& attach : article["attachList"])
            if (attach["attachtype"] == "picurl") ids.push_back(attach["oid"]);
    const json adverts = parsed(post(literature, "m=loadAdvert"));
    for (const auto& advert : adverts["obj"]) ids.push_back(advert["itemID"]);
    ASSERT_GT(ids.size(), 5u);
    for (const auto& id : ids) {
        const json reply = parsed(post(paths::kMessagePush, "m=readOneBanner&idArr=" + id));
        EXPECT_TRUE(reply["resultObj"]["result"].get<bool>()) << id << ": " << reply["resultObj"].dump();
    }
}

// A subscribing screen counts one more subscriber at once (a count it cannot read counts as none);
// the catalogue, asked again, says the same.
TEST_F(SampleAgreementTest, ASubscriptionCountsOneMoreSubscriberAsTheCatalogueSaysAfterwards) {
    // The count may arrive as a number, as text or as null. Null reads as 0, so a journal without
    // a count is expected to show 1 after the first subscription, and one showing "12" is expected
    // to show 13.
    const auto number = [](const json& count) -> long long {
        if (count.is_number_integer()) return count.get<long long>();
        if (count.is_string()) return std::stoll(count.get<std::string>());
        return 0;
    };
    const std::string student = services.accounts->issueKey(UserAccounts::kStudentId);
    // Reads the catalogue as the student sees it, keyed by journal id. There is no early stop:
    // five pages of 20 are always asked for, so at most 100 journals are covered. The size check
    // below fails if some are left out.
    const auto catalogue = [&] {
        std::map<std::string, json> counts;
        for (int page = 0; page < 5; ++page) {
            const json reply =
                parsed(post(literature, "m=getRemmendJournalByLoginStatus&rtype=3&pageSize=20&pageIndex=" +
                                            std::to_string(page) + "&sessionKey=" + student));
            for (const auto& row : reply["obj"]) counts[row["itemID"]] = row;
        }
        return counts;
    };
    const auto before = catalogue();
    ASSERT_EQ(before.size(), JournalServlet::journals(*services.catalog).size());
    std::size_t subscribed = 0;
    for (const auto& [id, row] : before) {
        // A journal the student already subscribes to would gain nothing from being added again,
        // so it is left out.
        if (row["isSubscibe"] == 1) continue;
        SCOPED_TRACE(row["itemName"].get<std::string>());
        ASSERT_TRUE(parsed(post(
            literature, "m=subscibeJournal&doWhat=add&idArr=" + id + "&sessionKey=" + student))["resultObj"]["result"]
                        .get<bool>());
        // The catalogue is read again after each subscription and compared with the row taken
        // before the first one. That works because each journal is subscribed to once, and
        // subscribing to the others should leave its count alone.
        const json after = catalogue().at(id);
        EXPECT_FALSE(after["subscibe"].is_null()) << "a journal with a subscriber shows a count";
        EXPECT_EQ(number(after["subscibe"]), number(row["subscibe"]) + 1);
        ++subscribed;
    }
    EXPECT_GT(subscribed, 20u);
}

TEST_F(SampleAgreementTest, EachSpecialtyOfTheCatalogueListsJournalsOfItsField) {
    // The word of its field each journal's name carries.
    const std::map<std::string, std::string> fieldWords = {
        {"心血管内科", "心血管"}, {"呼吸内科", "呼吸"}, {"消化内科", "消化"}, {"内分泌科", "糖尿病"},
        {"神经内科", "神经"},     {"肾内科", "肾"},     {"普通外科", "外科"}, {"骨科", "骨科"},
        {"妇产科", "妇产科"},     {"儿科", "儿科"},     {"肿瘤科", "肿瘤"},   {"眼科", "眼科"},
        {"急诊科", "急诊"},       {"感染科", "传染病"}, {"精神科", "精神"},   {"护理学", "护理"}};
    std::set<std::string> filed;
    for (const auto& specialty : services.catalog->specialties()) {
        const std::string name = specialty["itemName"];
        SCOPED_TRACE(name);
        ASSERT_TRUE(fieldWords.count(name));
        // All of a specialty's journals are asked for in one page of 100. A specialty with no
        // journals passes the loop without a check.
        const json reply = parsed(post(literature, "m=getJournalBySpecialtyID&pageIndex=0&pageSize=100&specialtyid=" +
                                                       specialty["itemID"].get<std::string>()));
        for (const auto& row : reply["obj"]) {
            const std::string journal = row["itemName"];
            EXPECT_NE(journal.find(fieldWords.at(name)), std::string::npos) << journal;
            filed.insert(journal);
        }
    }
    // The general journal is filed under no one specialty; it is among the recommended.
    EXPECT_FALSE(filed.count("中华医学杂志"));
    EXPECT_FALSE(filed.count("中华内科杂志"));
    // This journal must be filed, which keeps the two checks above from passing just because no
    // journal was filed at all.
    EXPECT_TRUE(filed.count("中华心血管病杂志"));
}

// The translation page's sign-in asks who is signing in: the call that hands a user to the
// application comes only after that account's password, and names that account.
TEST_F(SampleAgreementTest, TheTranslationPagesSignInAsksForTheAccountItHandsOver) {
    // A request that gets no answer gives an empty page. Checks that something is absent would
    // pass on it, so each page is also checked for something it must contain.
    const auto get = [&](const std::string& address) {
        auto reply = client().Get(address.c_str());
        return reply ? reply->body : std::string();
    };
    const std::string translation = get(std::string(WebPagesServlet::kTranslation) + "?key=abc&vPage=");
    EXPECT_EQ(translation.find("objc://setRegister"), std::string::npos) << "nobody is registered unasked";
    const std::string link = between(translation, "<a href=\"", "\">登录，保存翻译记录");
    ASSERT_FALSE(link.empty()) << translation;
    EXPECT_EQ(translation.find("objc://setLogin"), std::string::npos) << "nobody is signed in unasked";
    ASSERT_EQ(link.rfind("/", 0), 0u) << link;
    // The link stands in HTML, where an ampersand is written "&amp;". Cutting there keeps the path
    // and the first parameter; a link with no ampersand is used whole, as substr takes npos to
    // mean the rest.
    const std::string form = get(link.substr(0, link.find("&amp;")));
    EXPECT_NE(form.find("name=\"" + std::string(WebPagesServlet::kSignInAccount) + "\""), std::string::npos);
    EXPECT_NE(form.find("type=\"password\" name=\"" + std::string(WebPagesServlet::kSignInPassword) + "\""),
              std::string::npos);
    EXPECT_EQ(form.find("objc://setLogin"), std::string::npos);

    // The accepted sign-ins cover both ways to name an account, by number and by mail. Each
    // refusal fails for a reason of its own: a wrong password, an unknown number, and a right
    // password for an account not yet activated.
    const struct {
        const char* account;
        const char* password;
        long long signedIn;  // 0: refused
    } cases[] = {
        {"13800000001", UserAccounts::kPassword, UserAccounts::kDoctorId},
        {"student02@example.com", UserAccounts::kPassword, UserAccounts::kStudentId},
        {"13800000001", "wrong1", 0},
        {"13899999999", UserAccounts::kPassword, 0},
        {"13800000004", UserAccounts::kPassword, 0},  // not activated
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        const std::string body = std::string(WebPagesServlet::kSignInAccount) + "=" +
                                 platform::percentEscape(c.account) + "&" + WebPagesServlet::kSignInPassword + "=" +
                                 platform::percentEscape(c.password);
        auto reply = client().Post(WebPagesServlet::kSignIn, body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply);
        // The page passes the user on as a link that ends at the closing quote. A refused sign-in
        // has no such link, so between gives "".
        const std::string call = between(reply->body, "objc://setLogin,", "\"");
        if (!c.signedIn) {
            EXPECT_TRUE(call.empty()) << reply->body;
            continue;
        }
        // name, id, enciphered key of that account
        const std::string id = between(call + ",", ",", ",");
        EXPECT_EQ(id, std::to_string(c.signedIn));
        // The key is the part after the last comma. It was escaped to stand in a link, so it has
        // to be unescaped before it can be deciphered.
        const auto key = SharedCipher::decrypt(platform::percentUnescape(call.substr(call.rfind(',') + 1)));
        ASSERT_TRUE(key);
        // Looking the key up among the accounts shows that it opens a session for the same user
        // the id names.
        EXPECT_EQ(services.accounts->userOf(*key), c.signedIn);
    }
}

// The translation page's registration asks for a number and a password, and hands over only the
// account it has just made.
TEST_F(SampleAgreementTest, TheTranslationPagesRegistrationAsksAndHandsOverTheNewAccount) {
    const auto get = [&](const std::string& address) {
        auto reply = client().Get(address.c_str());
        return reply ? reply->body : std::string();
    };
    const std::string translation = get(std::string(WebPagesServlet::kTranslation) + "?key=abc&vPage=");
    // The text starts at the page's first link and runs up to these words, so it may take in
    // several links. The next line keeps what follows the last quote in it, which is the address
    // of the link nearest the words.
    const std::string link = between(translation, "<a href=\"", "\">注册新账号");
    ASSERT_FALSE(link.empty()) << translation;
    const std::string address = link.substr(link.rfind('"') + 1);  // the last link before the words
    const std::string form = get(address.substr(0, address.find("?")));
    EXPECT_NE(form.find("name=\"" + std::string(WebPagesServlet::kRegisterMobile) + "\""), std::string::npos) << form;
    EXPECT_NE(form.find("type=\"password\" name=\"" + std::string(WebPagesServlet::kRegisterPassword) + "\""),
              std::string::npos);
    EXPECT_EQ(form.find("objc://setRegister"), std::string::npos);
    // Values go into the body unescaped, which suits the plain digits and letters used here. When
    // no reply comes the result is a text that is not empty, so a lost connection can't pass for a
    // refusal in the checks below.
    const auto registerWith = [&](const std::string& mobile, const std::string& password) {
        auto reply = client().Post(WebPagesServlet::kRegister,
                                   std::string(WebPagesServlet::kRegisterMobile) + "=" + mobile + "&" +
                                       WebPagesServlet::kRegisterPassword + "=" + password,
                                   "application/x-www-form-urlencoded");
        return reply ? between(reply->body, "objc://setRegister,", "\"") : std::string("no answer");
    };
    EXPECT_TRUE(registerWith("13800000001", "abc123").empty()) << "a number already registered";
    EXPECT_TRUE(registerWith("1380000", "abc123").empty());
    // The same number is used again right below with a longer password. That it then succeeds
    // shows that a refused registration leaves no account behind.
    EXPECT_TRUE(registerWith("13912345678", "ab").empty());
    const std::string call = registerWith("13912345678", "abc123");
    ASSERT_FALSE(call.empty());
    // The account is looked up by its number, apart from the page's answer, and the id and key
    // handed over are then compared with it. Not being a seeded one shows it was made by this
    // registration.
    const auto id = services.accounts->find("13912345678");
    ASSERT_TRUE(id);
    EXPECT_FALSE(UserAccounts::isSeeded(*id));
    EXPECT_EQ(between(call + ",", ",", ","), std::to_string(*id));
    const auto key = SharedCipher::decrypt(platform::percentUnescape(call.substr(call.rfind(',') + 1)));
    ASSERT_TRUE(key);
    EXPECT_EQ(services.accounts->userOf(*key), *id);
    EXPECT_TRUE(services.accounts->checkPassword(*id, "abc123"));
}

// A first start's choice of any one field of medicine narrows the home list to articles of that field.
TEST_F(SampleAgreementTest, EveryFieldOfMedicineHasArticlesOfItsOwn) {
    // The field of each article is found through its journal. The general journal has an empty
    // specialtyID, which is why the check below accepts an empty one as well as the chosen field.
    std::map<std::string, std::string> specialtyOfJournal;
    for (const auto& journal : services.catalog->journals())
        specialtyOfJournal[journal["itemID"]] = journal["specialtyID"];
    for (const auto& specialty : services.catalog->specialties()) {
        const std::string id = specialty["itemID"];
        SCOPED_TRACE(specialty["itemName"].get<std::string>());
        // Issued for user 0, so the choice belongs to a device that has not signed in. A fresh key
        // for each field keeps the earlier choices from adding up and widening the list.
        const std::string device = services.accounts->issueKey(0);
        ASSERT_EQ(parsed(post(paths::kUserNew, "m=SaveSpecialtyByDeviceID&groupName=literature&sessionKey=" + device +
                                                   "&idArr=" + id + ","))["resultObj"]["result"],
                  true);
        // The list is fetched as one page of 240. numRows is the total, and it must be below the
        // number of all articles, or the choice had no effect.
        const json feed =
            parsed(post(literature, "m=GetLiteratureByUserOrDeviceID&pageIndex=0&pageSize=240&sessionKey=" + device));
        ASSERT_TRUE(feed["obj"].is_array());
        EXPECT_FALSE(feed["obj"].empty());
        EXPECT_LT(feed["numRows"].get<long long>(), Catalog::kArticleCount) << "the choice narrows the list";
        for (const auto& article : feed["obj"]) {
            // Its field's journal's, or the general journal's on a subject of the field.
            const std::string of = specialtyOfJournal[article["journalID"]];
            EXPECT_TRUE(of == id || of.empty()) << article["itemName"] << " in " << article["itemGroupName"];
        }
    }
}

// The index's titles: each names its article's treatment, disease and kind of study, the study once, and
// no two are alike.
TEST_F(SampleAgreementTest, PubMedTitlesNameTheirArticleOnceEachAndDiffer) {
    std::set<std::string> seen;
    // The rows are built directly by the servlet's function, without a request to the server.
    for (const auto& row : SearchServlet::pubmedRows(*services.catalog, server->baseUrl())) {
        const std::string title = row["itemName"];
        EXPECT_TRUE(seen.insert(title).second) << "twice: " << title;
        std::string url = row["url"];
        // Spaces are taken out of the address before it is searched, so that none ends up in the
        // id.
        std::erase(url, ' ');
        const auto at = url.find("itemID=");
        ASSERT_NE(at, std::string::npos) << url;
        // 7 is the length of "itemID=". From "?itemID=A12&k=1" this takes A12; if no "&" follows,
        // the length is so large that substr takes the rest of the address.
        const std::string itemId = url.substr(at + 7, url.find('&', at) - at - 7);
        std::string english;
        for (const auto& article : services.catalog->articles())
            if (article["itemID"] == itemId) english = article["englishName"];
        ASSERT_FALSE(english.empty()) << url;
        // 18 is the length of " in patients with ". From "Insulin pump therapy in patients with
        // type 2 diabetes: a cohort study" the disease is "type 2 diabetes" and the study "a
        // cohort study". The last colon is used here, so a disease that contains ": " stays whole.
        const auto with = english.find(" in patients with ");
        const auto colon = english.rfind(": ");
        const std::string disease = english.substr(with + 18, colon - with - 18);
        const std::string study = english.substr(colon + 2);
        EXPECT_NE(title.find(disease), std::string::npos) << title << " / " << english;
        EXPECT_TRUE(title.ends_with(": " + study)) << title;
        // find gives the first occurrence. If that is the one at the very end, the study is named
        // only once.
        EXPECT_EQ(title.find(study), title.size() - study.size()) << "one kind of study: " << title;
        EXPECT_EQ(title.find("elderly"), std::string::npos) << title;
    }
    // One distinct title for each article: a missing row or a repeated title makes the set
    // smaller.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(Catalog::kArticleCount));
}

TEST_F(SampleAgreementTest, EveryCatalogueJournalCountsItsSubscribers) {
    const json rows = everyPage("getRemmendJournalByLoginStatus", "&rtype=3");
    EXPECT_EQ(rows.size(), JournalServlet::journals(*services.catalog).size());
    for (const auto& row : rows) {
        const json& count = row["subscibe"];
        // A count of 0 is accepted, as a number or as text. Null or an empty text is not, since a
        // screen would have nothing to show.
        EXPECT_TRUE(count.is_number() || (count.is_string() && !count.get<std::string>().empty()))
            << row["itemName"] << ": " << count.dump();
    }
}

// The terms say something of their own under each heading.
TEST_F(SampleAgreementTest, TheTermsHaveAParagraphOfTheirOwnUnderEachHeading) {
    const auto page = client().Get(WebPagesServlet::kPrivacy);
    ASSERT_TRUE(page);
    const std::string& html = page->body;
    std::size_t headings = 0;
    std::set<std::string> paragraphs;
    // Counts only headings that a paragraph follows at once. The 8 added below is the length of
    // "</h4><p>", so the text starts right after the opening tag.
    for (auto at = html.find("</h4><p>"); at != std::string::npos; at = html.find("</h4><p>", at + 1)) {
        ++headings;
        const auto start = at + 8;
        paragraphs.insert(html.substr(start, html.find("</p>", start) - start));
    }
    EXPECT_GE(headings, 8u);
    // Equal paragraphs fall together in the set, so with 8 headings and one repeated text it would
    // hold 7.
    EXPECT_EQ(paragraphs.size(), headings) << "a paragraph repeated under another heading";
}

}  // namespace
}  // namespace standin::testing
