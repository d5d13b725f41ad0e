#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browse/CleaningTableView0Cell.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"

namespace paperlark {

class AppContext;

// How the home page's rows look: their heights, an article of either list, the feed's heading row and
// the picks' more row, all in the shared home cell; and the read list that greys the title of an article
// once opened (the list of the page shown).
class HomeRows {
public:
    static constexpr int kMaxPicks = 20;
    static constexpr float kHeadingRowHeight = 30;

    // A title's height in the 16-point system font at a width, and the article rows.
    static float titleHeight(const std::string& title, float width);
    static float leftArticleRowHeight(const platform::Json& item, float screenWidth);
    static float rightArticleRowHeight(const platform::Json& item, float screenWidth);
    // The addresses of an item's pictures ("image" attachments), in list order.
    static std::vector<std::string> pictureAddresses(const platform::Json& item);
    // The small copy of a picture: "%@.m.%@" of the address and its file extension.
    static std::string thumbnailAddress(const std::string& picture);
    // How many pick rows show for a list of `count` picks, and whether the more row follows.
    static long pickRowCount(long showNum, long count);
    static bool showsMoreRow(long showNum, long count);

    // The item at a position of a list; null past its end.
    static const platform::Json& itemAt(const platform::Json& list, long position);

    // Cells, as wide as the page's screen. An article row asks the page's context for the screen, the
    // device's pictures and the favourites.
    static std::shared_ptr<CleaningTableView0Cell> dequeueCell(platform::TableView& table, AppContext& context);
    void fillLeftArticle(CleaningTableView0Cell& cell, const platform::Json& item, AppContext& context) const;
    void fillRightArticle(CleaningTableView0Cell& cell, const platform::Json& item, AppContext& context) const;
    static void fillHeading(CleaningTableView0Cell& cell, float screenWidth);
    // The more row's button runs tapped while owner lives.
    static void fillMore(CleaningTableView0Cell& cell, float screenWidth, const std::weak_ptr<void>& owner,
                         std::function<void()> tapped);
    // The title of the cell at path turns grey (the article was opened).
    static void showOpened(platform::TableView& table, const platform::IndexPath& path);

    // The read list named name replaces the one held.
    void readHistory(const std::string& name);
    // itemID joins the read list held, which is written as name.
    void recordRead(const std::string& itemID, const std::string& name);
    const std::vector<std::string>& readIDs() const { return read_; }

private:
    bool isRead(const std::string& itemID) const;

    std::vector<std::string> read_;
};

}  // namespace paperlark
