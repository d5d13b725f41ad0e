#include <gtest/gtest.h>

#include <filesystem>

#include "core/data/ReadPlist.h"
#include "core/net/ListReplyStore.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/tests/TempSandbox.h"

namespace paperlark::testing {
namespace {

using platform::Json;

Json item(const std::string& id, const std::string& title) {
    return {{"itemID", id}, {"title", title}, {"description", "long text of " + title}, {"url", "http://x/" + id}};
}

// The item files are written by several threads at once; store returns only when all are there.
TEST(ListReplyStoreFiles, EveryItemFileIsWholeWhenStoreReturns) {
    TempSandbox sandbox;
    Json list = Json::array();
    for (int i = 0; i < 40; ++i) list.push_back(item(std::to_string(i), "article " + std::to_string(i)));
    list.push_back(item("7", "the later copy of 7"));  // the same file: the later item wins, as in order
    list.push_back("not an item");
    list.push_back(Json{{"title", "no id"}});
    const Json reply = {{"resultObj", {{"result", true}, {"reason", ""}}}, {"obj", list}, {"numRows", 42}};

    for (int round = 0; round < 3; ++round) {
        const Json delivered = ListReplyStore::store(reply, "GetLiteratureByUserOrDeviceID", "page");
        ASSERT_EQ(delivered["obj"].size(), list.size());
        for (int i = 0; i < 40; ++i) {
            const std::string id = std::to_string(i);
            const auto file = platform::PropertyList::read(ReadPlist::itemPath(id));
            ASSERT_TRUE(file) << id;
            EXPECT_EQ(*file, i == 7 ? list[40] : list[i]);
        }
        // On the disk once the writer thread is done.
        platform::CacheFiles::settleForTesting();
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(ReadPlist::shelfFolder(ReadPlist::kItemShelf)))
            ++files;
        EXPECT_EQ(files, 40u);  // no temporaries left, nothing for the items without an id
        EXPECT_EQ(ListReplyStore::cached("page"), delivered);
    }
}

}  // namespace
}  // namespace paperlark::testing
