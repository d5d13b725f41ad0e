#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"

namespace paperlark {

class AppContext;

// How a comment row looks: the floor picture and number, the writer's name, the date with its sign, the
// place, the text, and the score with the vote button over it; a cell is built once with these views
// (found again by their tags) and placed and filled for each row it shows.
class CommentRows {
public:
    static constexpr const char* kCellIdentifier = "SimpleTableIdentifier";

    // The height of a comment's text in a row as wide as the screen (the row is 60 points taller).
    static float contentHeight(const platform::Json& record, float screenWidth);
    // A new comment cell, with the pictures of the page's device; its vote button runs voteTapped with the
    // row the cell shows, while owner lives.
    static std::shared_ptr<platform::TableViewCell> makeCell(AppContext& context, const std::weak_ptr<void>& owner,
                                                             std::function<void(long row)> voteTapped);
    // floor: the number the row carries; voted: the comment had this device's vote (its button is off).
    static void fill(platform::TableViewCell& cell, const platform::Json& record, long row, long floor, bool voted,
                     float screenWidth);

    // A comment's id as text (its name in the vote list), and the integer value of a count sent as a
    // number or as text.
    static std::string idText(const platform::Json& record);
    static long long countOf(const platform::Json& record, const char* key);
};

}  // namespace paperlark
