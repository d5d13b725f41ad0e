// The sample data agrees with itself: an article names one journal in every list that sends it, a
// picture carries one caption wherever it is shown, the banner pictures have the strip's shape, an
// article's title, abstracts and comment count agree with what they describe, the journals are filed
// under their fields and counted as subscribed, and each account's favourites and sign-in are its own.
#include "stand-in/tests/StandinFixture.h"

#include "platform/foundation/Text.h"
#include "stand-in/SampleMedia.h"
#include "stand-in/SharedCipher.h"
#include "stand-in/servlets/JournalServlet.h"
#include "stand-in/servlets/WebPagesServlet.h"

#include <fstream>
#include <map>
#include <set>

namespace standin::testing {
namespace {

using nlohmann::json;

class SampleAgreementTest : public StandinTest {
protected:
    void SetUp() override {
        StandinTest::SetUp();
        doctor = services.accounts->issueKey(UserAccounts::kDoctorId);
        for (const auto& article : services.catalog->articles()) byUid[article["itemUID"]] = article;
        for (const auto& journal : JournalServlet::journals(*services.catalog))
            journalNames[journal["itemID"]] = journal["itemName"];
    }

    // Every row of a paged list method (20 a page until a page comes back empty).
    json everyPage(const std::string& method, const std::string& query) const {
        json rows = json::array();
        for (int page = 0; page < 50; ++page) {
            std::string form = "m=" + method;
            form.append("&pageSize=20&pageIndex=").append(std::to_string(page));
            form.append("&sessionKey=").append(doctor).append(query);
            const json reply = parsed(post(literature, form));
            if (!reply.is_object() || !reply["obj"].is_array() || reply["obj"].empty()) break;
            for (const auto& row : reply["obj"]) rows.push_back(row);
        }
        return rows;
    }

    // Each row is its article as the catalogue has it: the same journal (by id and by name) and the
    // same caption for each picture, the one drawn in it.
    void expectAgreement(const json& rows, const std::string& list) const {
        SCOPED_TRACE(list);
        ASSERT_FALSE(rows.empty());
        for (const auto& row : rows) {
            const auto found = byUid.find(row.value("itemUID", ""));
            ASSERT_NE(found, byUid.end()) << row.dump();
            const json& article = found->second;
            SCOPED_TRACE(article["itemID"].get<std::string>());
            EXPECT_EQ(row["itemGroupName"], article["itemGroupName"]);
            EXPECT_EQ(row["journalID"], article["journalID"]);
            for (const auto& attach : row["attachList"]) {
                if (attach["attachtype"] != "image") continue;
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
        EXPECT_EQ(journalNames.at(article["journalID"]), name);
        EXPECT_EQ(article["literaturereference"].get<std::string>().rfind(name + ", ", 0), 0u);
        EXPECT_EQ(article["abschnSource"], name + "编辑部");
    }
}

TEST_F(SampleAgreementTest, EveryListSendsAnArticleWithItsOwnJournalAndCaptions) {
    expectAgreement(everyPage("GetLiteratureByUserOrDeviceID", ""), "the home list");
    expectAgreement(everyPage("GetLiteratureListByElite", ""), "the home's picks");
    expectAgreement(everyPage("getEveryOneFocusListData", ""), "what everyone reads");
    expectAgreement(everyPage("GetLiteratureListByUserFav", ""), "the favourites");
    expectAgreement(everyPage("Search", "&keyword=%E6%9D%82%E5%BF%97"), "the site search for 杂志");
    for (const auto& collection : services.catalog->collections()) {
        const json rows =
            everyPage("GetLiteratureListByGroupID", "&groupId=" + collection["itemID"].get<std::string>());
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
        const std::string own = i < base ? id : journals[(i - base) % base]["itemID"].get<std::string>();
        for (const auto& row : rows) EXPECT_EQ(row["journalID"], own) << journals[i]["itemName"];
    }
}

// Width and height of a PNG file (0, 0 when it is none).
std::pair<unsigned, unsigned> pngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P') return {0, 0};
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
    ASSERT_GT(addresses.size(), 5u);
    const std::string prefix = server->baseUrl() + "/";
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        ASSERT_EQ(address.rfind(prefix, 0), 0u);
        const auto [width, height] = pngSize(folder / address.substr(prefix.size()));
        ASSERT_GT(height, 0u);
        EXPECT_EQ(width, 7 * height);
    }
}

// The text between two marks of a text ("" when either is missing).
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const auto start = text.find(from);
    if (start == std::string::npos) return {};
    const auto end = text.find(to, start + from.size());
    return end == std::string::npos ? std::string() : text.substr(start + from.size(), end - start - from.size());
}

TEST_F(SampleAgreementTest, AnArticlesCommentCountIsTheLengthOfItsCommentList) {
    const json rows = everyPage("GetLiteratureByUserOrDeviceID", "");
    ASSERT_EQ(rows.size(), services.catalog->articles().size());
    for (const auto& row : rows) {
        SCOPED_TRACE(row["itemID"].get<std::string>());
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
        SCOPED_TRACE(title);
        // "<disease>患者<treatment>的<study>"
        const std::string disease = title.substr(0, title.find("患者"));
        const std::string treatment = between(title, "患者", "的");
        ASSERT_FALSE(disease.empty());
        ASSERT_FALSE(treatment.empty());
        const std::string abstract = article.value("descriptionchn", "");
        if (!abstract.empty()) {
            ++chinese;
            EXPECT_NE(abstract.find("探讨" + treatment + "对" + disease + "患者"), std::string::npos) << abstract;
        }
        const std::string englishTitle = article["englishName"];
        const std::string englishDisease = englishTitle.substr(englishTitle.rfind("patients with ") + 14);
        const std::string description = article.value("description", "");
        if (!description.empty()) {
            ++english;
            EXPECT_NE(description.find("patients with " + englishDisease + "."), std::string::npos) << description;
        }
    }
    EXPECT_GT(chinese, 100u);
    EXPECT_GT(english, 100u);
    // The English title names the Chinese title's disease.
    const struct {
        const char* chinese;
        const char* english;
    } pairs[] = {{"胃食管反流病", "gastroesophageal reflux disease"},
                 {"社区获得性肺炎", "community-acquired pneumonia"},
                 {"2型糖尿病", "type 2 diabetes"}};
    for (const auto& pair : pairs) {
        std::size_t seen = 0;
        for (const auto& article : services.catalog->articles()) {
            if (article["itemName"].get<std::string>().rfind(pair.chinese + std::string("患者"), 0) != 0) continue;
            ++seen;
            EXPECT_EQ(article["englishName"],
                      "Clinical outcomes of treatment in patients with " + std::string(pair.english));
        }
        EXPECT_GT(seen, 0u) << pair.chinese;
    }
}

TEST_F(SampleAgreementTest, ANewAccountStartsWithNoFavouritesAndSeesItsOwn) {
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
    EXPECT_EQ(marks(doctor), favourites(doctor));
    const long long first = services.accounts->add({{"username", "new01"}, {"status", 1}}, "abc123");
    const long long second = services.accounts->add({{"username", "new02"}, {"status", 1}}, "abc123");
    const std::string one = services.accounts->issueKey(first), two = services.accounts->issueKey(second);
    EXPECT_TRUE(favourites(one).empty());
    EXPECT_TRUE(marks(one).empty());
    // What one of them keeps is its own, and the marks sent after a web sign-in say the same.
    const std::string uid = services.catalog->articles()[3]["itemUID"];
    ASSERT_TRUE(parsed(post(literature, "m=SubmitUserFavData&groupName=literature&type=add&uid=" + uid +
                                            "&sessionKey=" + one))["resultObj"]["result"]
                    .get<bool>());
    EXPECT_EQ(favourites(one), std::vector<std::string>{uid});
    EXPECT_EQ(marks(one), std::vector<std::string>{uid});
    EXPECT_TRUE(favourites(two).empty());
}

TEST_F(SampleAgreementTest, EveryBannerUnderAnArticleIsOneTheReportKnows) {
    std::vector<std::string> ids;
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
    const auto number = [](const json& count) -> long long {
        if (count.is_number_integer()) return count.get<long long>();
        if (count.is_string()) return std::stoll(count.get<std::string>());
        return 0;
    };
    const std::string student = services.accounts->issueKey(UserAccounts::kStudentId);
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
        if (row["isSubscibe"] == 1) continue;
        SCOPED_TRACE(row["itemName"].get<std::string>());
        ASSERT_TRUE(parsed(post(
            literature, "m=subscibeJournal&doWhat=add&idArr=" + id + "&sessionKey=" + student))["resultObj"]["result"]
                        .get<bool>());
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
    EXPECT_TRUE(filed.count("中华心血管病杂志"));
}

// The translation page's sign-in asks who is signing in: the call that hands a user to the
// application comes only after that account's password, and names that account.
TEST_F(SampleAgreementTest, TheTranslationPagesSignInAsksForTheAccountItHandsOver) {
    const auto get = [&](const std::string& address) {
        auto reply = client().Get(address.c_str());
        return reply ? reply->body : std::string();
    };
    const std::string translation = get(std::string(WebPagesServlet::kTranslation) + "?key=abc&vPage=");
    const std::string link = between(translation, "<a href=\"", "\">登录，保存翻译记录");
    ASSERT_FALSE(link.empty()) << translation;
    EXPECT_EQ(translation.find("objc://setLogin"), std::string::npos) << "nobody is signed in unasked";
    ASSERT_EQ(link.rfind("/", 0), 0u) << link;
    const std::string form = get(link.substr(0, link.find("&amp;")));
    EXPECT_NE(form.find("name=\"" + std::string(WebPagesServlet::kSignInAccount) + "\""), std::string::npos);
    EXPECT_NE(form.find("type=\"password\" name=\"" + std::string(WebPagesServlet::kSignInPassword) + "\""),
              std::string::npos);
    EXPECT_EQ(form.find("objc://setLogin"), std::string::npos);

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
        const std::string call = between(reply->body, "objc://setLogin,", "\"");
        if (!c.signedIn) {
            EXPECT_TRUE(call.empty()) << reply->body;
            continue;
        }
        // name, id, enciphered key of that account
        const std::string id = between(call + ",", ",", ",");
        EXPECT_EQ(id, std::to_string(c.signedIn));
        const auto key = SharedCipher::decrypt(platform::percentUnescape(call.substr(call.rfind(',') + 1)));
        ASSERT_TRUE(key);
        EXPECT_EQ(services.accounts->userOf(*key), c.signedIn);
    }
}

}  // namespace
}  // namespace standin::testing
