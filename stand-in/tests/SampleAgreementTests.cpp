// The sample data agrees with itself: an article names one journal in every list that sends it, a
// picture carries one caption wherever it is shown, and the banner pictures have the strip's shape.
#include "stand-in/tests/StandinFixture.h"

#include "stand-in/SampleMedia.h"
#include "stand-in/servlets/JournalServlet.h"

#include <fstream>
#include <map>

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

}  // namespace
}  // namespace standin::testing
