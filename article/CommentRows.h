#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"

namespace paperlark {

// How a comment row looks: the floor picture and number, the writer's name, the date with its sign, the
// place, the text, and the score with the vote button over it; a cell is built once with these views
// (found again by their tags) and placed and filled for each row it shows.
class CommentRows {
public:
    static constexpr const char* kCellIdentifier = "SimpleTableIdentifier";

    // The height of a comment's text at the row's width (the row is 60 points taller).
    static float contentHeight(const platform::Json& record);
    // A new comment cell; its vote button runs voteTapped with the row the cell shows, while owner lives.
    static std::shared_ptr<platform::TableViewCell> makeCell(const std::weak_ptr<void>& owner,
                                                             std::function<void(long row)> voteTapped);
    // floor: the number the row carries; voted: the comment had this device's vote (its button is off).
    static void fill(platform::TableViewCell& cell, const platform::Json& record, long row, long floor, bool voted);

    // A comment's id as text (its name in the vote list), and the integer value of a count sent as a
    // number or as text.
    static std::string idText(const platform::Json& record);
    static long long countOf(const platform::Json& record, const char* key);
};

}  // namespace paperlark
