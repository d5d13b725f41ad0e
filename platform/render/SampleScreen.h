#pragma once

#include <memory>

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace platform {

class TableView;

// A screen made of the platform's own views, for looking at drawing, for the desktop host before
// the application exists, and for the drawing benchmark: a status strip, a navigation bar with a
// back button and an item, a table of articles (picture, title, journal line) and a tab bar with a
// badge. With controls, the table's header holds a search field, a segmented control and a switch.
class SampleScreen {
public:
    // The root is a window (it keeps its own first responder) and keeps the table's data alive.
    static std::shared_ptr<View> make(Size screen = {320, 568}, bool withControls = true);
    // The sample's table (null if root is not a sample screen).
    static std::shared_ptr<TableView> tableOf(const std::shared_ptr<View>& root);
    static constexpr float kRowHeight = 38;
    static constexpr long kTagTable = 9001;
    static constexpr long kTagNavigationBar = 9002;
    static constexpr long kTagTabBar = 9003;
};

}  // namespace platform
