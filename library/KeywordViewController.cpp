/*
 * Lists the followed keywords through a UserList and leads on to a keyword's articles or to
 * keyword management. viewDidLoad creates the list and gives it its cell, fill and tap handlers,
 * so it has to run before the appearance methods, which use list_ unchecked. Each appearance loads
 * the list and each disappearance stops it, so changes made in keyword management show on return.
 */
#include "library/KeywordViewController.h"

#include "core/screens/Navigator.h"
#include "core/views/NTBarBtnView.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "library/CareTitleViewController.h"
#include "library/KeywordRowCell.h"
#include "library/PopView.h"
#include "library/SetKeywordViewController.h"
#include "platform/services/AnalyticsClient.h"

namespace paperlark {

using namespace platform;

void KeywordViewController::viewDidLoad() {
    setTitle(kTitle);
    setPageNames({kAnalyticsPage});
    ScreenBase::viewDidLoad();
    addBackButton();
    list_ = std::make_unique<UserList>(self(), "GetUserKeywordList", kTitle, "还没有关注的主题词");
    list_->cells().setCell([this](TableView& table, const Json&, long) -> std::shared_ptr<TableViewCell> {
        // The cast gives null both when there is no cell to reuse and when the cell is of another
        // class; either way a new one is built at the screen's width.
        auto cell =
            std::dynamic_pointer_cast<KeywordRowCell>(table.dequeueReusableCell(KeywordRowCell::kReuseIdentifier));
        return cell ? cell
                    : KeywordRowCell::make(ViewDisplay::of(*context()).screenSize().width, KeywordRowCell::Look::List);
    });
    list_->cells().setCellShows([](TableViewCell& cell, const Json& row, long) {
        if (auto keyword = dynamic_cast<KeywordRowCell*>(&cell)) keyword->fill(row);
    });
    list_->cells().setTap([this](const Json& row, long) { openKeyword(row); });
    auto compose =
        NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_compose_n.png", "icon_header_compose_n.png");
    addAction(*compose->BarBtn(), &KeywordViewController::setAction);
    navigationItem()->setRightBarButtonItems(compose->items());
}

void KeywordViewController::viewWillAppear(bool animated) {
    AnalyticsClient::shared().event("myliterature", title());
    ScreenBase::viewWillAppear(animated);
    list_->load();
}

void KeywordViewController::viewDidAppear(bool animated) {
    ScreenBase::viewDidAppear(animated);
    // The mark is checked again at every appearance, so the hint keeps coming back until keyword
    // management has left its mark. It waits for viewDidAppear, when the compose button it points
    // at is on screen.
    if (!SetKeywordViewController::hasOpenedMark()) PopView::initWithFrame()->flickerWithText(kHint, "keywordset");
}

void KeywordViewController::viewWillDisappear(bool animated) {
    list_->stop();
    ScreenBase::viewWillDisappear(animated);
}

void KeywordViewController::setAction() {
    // Keyword management has its own log-in gate.
    auto screen = SetKeywordViewController::init(*context());
    screen->setTitle("整理关键词");
    navigator()->push(self<ViewController>(), screen, true);
}

void KeywordViewController::openKeyword(const Json& row) {
    // A row without a keyword opens the article screen with an empty title and an empty keyword.
    const std::string keyword = jsonText(row, "keyword").value_or("");
    auto screen = CareTitleViewController::init(*context());
    screen->setTitle(keyword);
    screen->setKeyword(keyword);
    navigator()->push(self<ViewController>(), screen, true);
}

}  // namespace paperlark
