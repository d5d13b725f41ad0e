/*
 * Checks the generated sample data without running a server. Catalog::generate builds lists of
 * JSON items from a base address and a seed, writeFiles puts the files those items point to into a
 * folder, and page cuts a slice out of a list. The base address is plain text here and nothing
 * connects to it: it shows up in the items' addresses, and the file test cuts it off again to find
 * the path on disk.
 */
#include "stand-in/Catalog.h"
#include "stand-in/SampleMedia.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace standin {
namespace {

using nlohmann::json;

// Keeps the order of the list, so comparing two results compares the order of the items too. Each
// item needs a string `itemID`.
std::vector<std::string> idsOf(const json& list) {
    std::vector<std::string> ids;
    for (const auto& item : list) ids.push_back(item["itemID"]);
    return ids;
}

TEST(CatalogTest, SameSeedSameData) {
    auto a = Catalog::generate("http://127.0.0.1:1");
    auto b = Catalog::generate("http://127.0.0.1:1");
    // Whole items are compared, addresses included, which is why both catalogs are given the same
    // base address.
    EXPECT_EQ(a->articles(), b->articles());
    EXPECT_EQ(a->journals(), b->journals());
    EXPECT_EQ(a->collections(), b->collections());
    EXPECT_EQ(a->banners(), b->banners());
    // The port changes addresses only, never ids or texts.
    auto c = Catalog::generate("http://127.0.0.1:2");
    EXPECT_EQ(idsOf(a->articles()), idsOf(c->articles()));
    EXPECT_EQ(a->articles()[7]["itemName"], c->articles()[7]["itemName"]);
    // The items differ as a whole because the port is part of their addresses.
    EXPECT_NE(a->articles(), c->articles());
    // Another seed with the same address: the first title is enough to show that the seed reaches
    // the texts.
    auto other = Catalog::generate("http://127.0.0.1:1", 7);
    EXPECT_NE(a->articles()[0]["itemName"], other->articles()[0]["itemName"]);
}

// Counts the ids while collecting them in a set. An id used twice, even by an article and a
// journal, raises the total by two but the set by one, so the two numbers differ at the end.
TEST(CatalogTest, IdsNeverCollide) {
    auto catalog = Catalog::generate("http://127.0.0.1:1");
    std::set<std::string> seen;
    size_t total = 0;
    // Pointers, so that the lists are walked in place and not copied.
    for (const json* list : {&catalog->articles(), &catalog->journals(), &catalog->collections(), &catalog->banners(),
                             &catalog->specialties()}) {
        // An empty list would add nothing to either count and pass unnoticed.
        ASSERT_FALSE(list->empty());
        for (const auto& id : idsOf(*list)) {
            seen.insert(id);
            ++total;
        }
    }
    // The UIDs are kept apart from the ids: they have to differ from article to article, not from
    // the other ids.
    std::set<std::string> uids;
    for (const auto& article : catalog->articles()) {
        uids.insert(article["itemUID"].get<std::string>());
        for (const auto& attach : article["attachList"]) {
            // Attachment ids go into the same set as the item ids, so they may not collide with
            // those either.
            seen.insert(attach["id"].get<std::string>());
            ++total;
        }
    }
    EXPECT_EQ(seen.size(), total);
    EXPECT_EQ(uids.size(), catalog->articles().size());
    EXPECT_EQ(catalog->articles().size(), static_cast<size_t>(Catalog::kArticleCount));
}

TEST(CatalogTest, ArticlesCarryTheKeysTheScreensRead) {
    auto catalog = Catalog::generate("http://127.0.0.1:1");
    const std::vector<std::string> keys = {"itemID",
                                           "itemUID",
                                           "itemName",
                                           "author",
                                           "itemGroupName",
                                           "showDate",
                                           "descriptionType",
                                           "descriptionchn",
                                           "description",
                                           "abschnSource",
                                           "literaturereference",
                                           "fullLink",
                                           "url",
                                           "mapUrl",
                                           "picUrl",
                                           "commentNum",
                                           "attachList"};
    std::set<int> types;
    bool sawPdf = false, sawImage = false;
    const auto& articles = catalog->articles();
    for (size_t i = 0; i < articles.size(); ++i) {
        const auto& article = articles[i];
        // This one article lacks the type on purpose. It is left out of the key check, which would
        // fail on descriptionType.
        if (static_cast<int>(i) == Catalog::kArticleWithoutType) {
            EXPECT_FALSE(article.contains("descriptionType"));
            continue;
        }
        // Stops at the first absent key, because the lines below read these members from const
        // JSON.
        for (const auto& key : keys) ASSERT_TRUE(article.contains(key)) << key;
        const int type = article["descriptionType"];
        types.insert(type);
        // Types 0 to 3 say which texts exist: 0 none, 1 both, 2 just `descriptionchn`, 3 just
        // `description`. For type 2, for instance, the first check expects a filled text and the
        // second an empty one. Type 7 is outside this rule.
        if (type <= 3) {
            EXPECT_EQ(article["descriptionchn"].get<std::string>().empty(), type == 0 || type == 3);
            EXPECT_EQ(article["description"].get<std::string>().empty(), type == 0 || type == 2);
        }
        for (const auto& attach : article["attachList"]) {
            for (const char* key : {"id", "attachId", "attachtype", "attachname", "attachpath"}) {
                ASSERT_TRUE(attach.contains(key)) << key;
            }
            sawPdf |= attach["attachtype"] == "pdf";
            sawImage |= attach["attachtype"] == "image";
        }
    }
    // Equal sets mean that each of the five types occurs at least once and that no other does.
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 7}));
    EXPECT_TRUE(sawPdf && sawImage);
    for (const auto& banner : catalog->banners()) {
        for (const char* key : {"picUrl", "itemObject", "fullLink", "itemName", "itemID", "itemGroupName"}) {
            EXPECT_TRUE(banner.contains(key)) << key;
        }
    }
}

TEST(CatalogTest, WritesEveryReferencedFile) {
    std::string pattern = (std::filesystem::temp_directory_path() / "paperlark-catalog-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so it needs the string's own buffer,
    // and the folder path is taken from it afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    const std::string base = "http://127.0.0.1:1";
    auto catalog = Catalog::generate(base);
    ASSERT_TRUE(catalog->writeFiles(folder));

    // A set, since several items may point to the same file.
    std::set<std::string> addresses;
    for (const auto& article : catalog->articles()) {
        for (const auto& attach : article["attachList"]) addresses.insert(attach["attachpath"].get<std::string>());
        addresses.insert(article["fullLink"].get<std::string>());
    }
    for (const json* list : {&catalog->journals(), &catalog->banners(), &catalog->collections()}) {
        for (const auto& item : *list) addresses.insert(item["picUrl"].get<std::string>());
    }
    // A copy of each address, as the elements of a set are const and the loop cuts the text down.
    for (auto address : addresses) {
        ASSERT_EQ(address.rfind(base + "/", 0), 0u) << address;
        address = address.substr(base.size() + 1);
        address = address.substr(0, address.find('?'));
        // file_size throws if the file is absent, so this covers both a file that was not written
        // and an empty one.
        EXPECT_GT(std::filesystem::file_size(folder / address), 0u) << address;
    }
    std::ifstream png(folder / SampleMedia::figurePath(1), std::ios::binary);
    std::string magic(4, '\0');
    png.read(magic.data(), 4);
    // The hex escape ends before the "P", which is no hex digit, so this is the four bytes 89 50
    // 4E 47.
    EXPECT_EQ(magic, "\x89PNG");
    std::ifstream jpeg(folder / SampleMedia::photoPath(1), std::ios::binary);
    // Overwrites the first two bytes; the other two are still those of the PNG, hence the substr
    // in the comparison.
    jpeg.read(magic.data(), 2);
    EXPECT_EQ(magic.substr(0, 2), "\xFF\xD8");

    // A second run keeps what is there.
    const auto stamp = std::filesystem::last_write_time(folder / SampleMedia::fullTextPath(1));
    ASSERT_TRUE(catalog->writeFiles(folder));
    // An unchanged time shows that the file was left alone and not written again with the same
    // content.
    EXPECT_EQ(std::filesystem::last_write_time(folder / SampleMedia::fullTextPath(1)), stamp);
    std::filesystem::remove_all(folder);
}

// The arguments are the page's number, from 0, and its size. With five elements and a size of 2,
// page 2 starts at element 4 and holds just the 5, and page 3 would start at 6, past the end.
// Whatever cannot be served, even a value that is no array, gives an empty array.
TEST(CatalogTest, PageSlicesSafely) {
    const json list = json::array({1, 2, 3, 4, 5});
    EXPECT_EQ(Catalog::page(list, 0, 2), json::array({1, 2}));
    EXPECT_EQ(Catalog::page(list, 2, 2), json::array({5}));
    EXPECT_EQ(Catalog::page(list, 3, 2), json::array());
    EXPECT_EQ(Catalog::page(list, -1, 2), json::array());
    EXPECT_EQ(Catalog::page(list, 0, 0), json::array());
    EXPECT_EQ(Catalog::page(json::object(), 0, 2), json::array());
    // The start would be 2^124, far beyond 64 bits, so the bounds must hold without relying on
    // that product.
    EXPECT_EQ(Catalog::page(list, 1LL << 62, 1LL << 62), json::array());
}

}  // namespace
}  // namespace standin
