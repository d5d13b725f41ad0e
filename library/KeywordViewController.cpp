#include "library/KeywordViewController.h"

#include "core/screens/Navigator.h"
#include "core/views/NTBarBtnView.h"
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
    PersonalListScreen::viewDidLoad();
    auto compose =
        NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_compose_n.png", "icon_header_compose_n.png");
    std::weak_ptr<KeywordViewController> weak = self<KeywordViewController>();
    compose->BarBtn()->addHandler(
        weak,
        [weak](Control&) {
            if (auto screen = weak.lock()) screen->setAction();
        },
        TouchUpInside);
    navigationItem()->setRightBarButtonItems(compose->items());
}

void KeywordViewController::viewWillAppear(bool animated) {
    AnalyticsClient::shared().event("myliterature", title());
    PersonalListScreen::viewWillAppear(animated);
}

void KeywordViewController::viewDidAppear(bool animated) {
    PersonalListScreen::viewDidAppear(animated);
    if (!SetKeywordViewController::hasOpenedMark()) PopView::initWithFrame()->flickerWithText(kHint, "keywordset");
}

void KeywordViewController::setAction() {
    // Keyword management has its own log-in gate.
    auto screen = SetKeywordViewController::init();
    screen->setTitle("整理关键词");
    navigator()->push(self<ViewController>(), screen, true);
}

std::shared_ptr<TableViewCell> KeywordViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                     const IndexPath&) {
    auto cell = std::dynamic_pointer_cast<KeywordRowCell>(table.dequeueReusableCell(KeywordRowCell::kReuseIdentifier));
    return cell ? cell : KeywordRowCell::make(ViewEnvironment::screenSize().width);
}

void KeywordViewController::tableViewWillDisplayCell(TableView&, const std::shared_ptr<TableViewCell>& cell,
                                                     const IndexPath& path) {
    auto keyword = std::dynamic_pointer_cast<KeywordRowCell>(cell);
    if (keyword && path.row >= 0 && std::size_t(path.row) < rows().size()) keyword->fill(rows()[std::size_t(path.row)]);
}

void KeywordViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || std::size_t(path.row) >= rows().size()) return;
    const std::string keyword = jsonText(rows()[std::size_t(path.row)], "keyword").value_or("");
    auto screen = CareTitleViewController::init();
    screen->setTitle(keyword);
    screen->setKeyword(keyword);
    navigator()->push(self<ViewController>(), screen, true);
}

}  // namespace paperlark
