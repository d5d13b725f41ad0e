/*
 * Shows a strip with the chosen specialty and, when tapped, a panel with two linked lists below
 * it. openDrop enlarges the view and fills the lists; closeDrop shrinks it back to the strip. The
 * left list comes from a bundled JSON file, and the right one shows the children of the row
 * selected on the left. A final choice is stored on leftButton_, closes the panel and goes to the
 * delegate. The button's selected flag doubles as the open state: the table callbacks give no rows
 * and ignore taps while it is off.
 */
#include "browse/NTDropSelectView.h"

#include <fstream>
#include <sstream>

#include "browse/NTDropTableVIewCell.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Font.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kDropCellIdentify = "CellIdentify";

}  // namespace

// A file that is absent or doesn't parse gives an empty array, so the drop-down still works but
// has no entries.
Json NTDropSelectView::loadSpecialties() {
    const auto path = Bundle::main().pathForResource(kResourceName, "");
    if (!path) return Json::array();
    std::ifstream in(*path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto parsed = parseJson(text.str());
    if (!parsed) return Json::array();
    return jsonArray(*parsed, "obj");
}

std::shared_ptr<NTDropSelectView> NTDropSelectView::initWithFrame(const Rect& frame, Size screen) {
    struct Made : NTDropSelectView {
        Made(const Rect& f, Size s) : NTDropSelectView(f, s) {}
    };
    auto view = std::make_shared<Made>(frame, screen);
    // build needs sharedView, so it has to wait until make_shared has returned. The data can come
    // later still, as the lists ask for it only once the panel opens.
    view->build();
    view->tableData_ = loadSpecialties();
    return view;
}

// The two widths split the screen 190 to 130 and always add up to it: at 375 wide the left list
// gets 222.65625 and the right one 152.34375. Change both shares together.
float NTDropSelectView::leftWidth() const {
    return screen_.width * 190 / 320;
}
float NTDropSelectView::rightWidth() const {
    return screen_.width * 130 / 320;
}

void NTDropSelectView::build() {
    const float W = screen_.width;
    // The handlers below are stored in objects this view owns, so they hold it weakly; a strong
    // pointer would keep the view alive through its own children.
    std::weak_ptr<NTDropSelectView> weakSelf = std::static_pointer_cast<NTDropSelectView>(sharedView());
    setBackgroundColor(Color::clear());

    strip_ = View::create({0, 0, W, kStripHeight});
    strip_->setBackgroundColor(colorWithHexString("#F3F3F3"));
    auto line = Layer::create({0, kStripHeight - 0.5f, W, 0.5f});
    line->setBackgroundColor(colorWithHexString("#DDDDDD"));
    strip_->layer()->addSublayer(line);
    addSubview(strip_);
    auto picture = [](const char* name, const Rect& frame) {
        auto view = ImageView::create(frame);
        view->setImage(ViewEnvironment::imageNamed(name));
        view->setBackgroundColor(Color::clear());
        view->setContentMode(ContentMode::Center);
        return view;
    };
    strip_->addSubview(picture("icon_content_speciality_n.png", {0, 0, 44, 44}));
    strip_->addSubview(picture("icon_content_select_n.png", {W - 44, 0, 44, 44}));

    leftButton_ = NTDropSelectButton::buttonWithType(ButtonType::Custom);
    // The button spans the whole strip and is added after the icons, so a tap on an icon opens the
    // panel too. Its clear background lets them show through, and the left inset of 44 keeps the
    // title off the first icon.
    leftButton_->setFrame({0, 0, W, kStripHeight});
    leftButton_->setBackgroundColor(Color::clear());
    leftButton_->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    leftButton_->setContentEdgeInsets({0, 44, 0, 0});
    leftButton_->setTitle(kRecommendTitle, StateNormal);
    leftButton_->setTitleColor(colorWithHexString("#333333"), StateNormal);
    leftButton_->setTitleFont(Font::systemFontOfSize(16));
    // Row 0 counts as chosen from the start, so the first opening has a row to highlight.
    leftButton_->setSelectIndexPath(IndexPath::indexPathForRow(0, 0));
    leftButton_->addAction(weakSelf, &NTDropSelectView::openDrop);
    strip_->addSubview(leftButton_);

    bgView_ = View::create();
    bgView_->setBackgroundColor(Color::white(0.2f, 0.7f));
    bgView_->setHidden(true);
    auto tap = TapGestureRecognizer::create(weakSelf, [weakSelf](GestureRecognizer&) {
        if (auto self = weakSelf.lock()) self->closeDrop();
    });
    bgView_->addGestureRecognizer(tap);
    addSubview(bgView_);

    dropView_ = View::create();
    dropView_->setBackgroundColor(Color::white());
    dropView_->setHidden(true);
    dropView_->setClipsToBounds(true);
    // The open panel lies over the catalogue; it goes away as a tap on the dimmed area closes it.
    dropView_->setShownOver([weakSelf] {
        if (auto self = weakSelf.lock()) self->closeDrop();
    });
    auto table = [&](const Color& background) {
        auto made = TableView::initWithFrame({}, TableViewStyle::Plain);
        made->setSeparatorStyle(TableViewCellSeparatorStyle::None);
        made->setRowHeight(44);
        made->setBackgroundColor(background);
        made->setDataSource(std::static_pointer_cast<TableViewDataSource>(weakSelf.lock()));
        made->setDelegate(std::static_pointer_cast<TableViewDelegate>(weakSelf.lock()));
        return made;
    };
    leftTable_ = table(Color::white());
    rightTable_ = table(colorWithHexString("#F3F3F3"));
    dropView_->addSubview(leftTable_);
    dropView_->addSubview(rightTable_);
    leftLine_ = Layer::create();
    leftLine_->setBackgroundColor(colorWithHexString("#DDDDDD"));
    leftTable_->layer()->addSublayer(leftLine_);

    footMoveView_ = ImageView::create();
    footMoveView_->setBackgroundColor(colorWithHexString("#DDDDDD"));
    footMoveView_->setImage(ViewEnvironment::imageNamed("icon_content_up_n.png"));
    footMoveView_->setContentMode(ContentMode::Center);
    // An image view has to accept touches for the drag recogniser attached below to receive them.
    footMoveView_->setUserInteractionEnabled(true);
    auto pan = PanGestureRecognizer::create(weakSelf, [weakSelf](GestureRecognizer& recognizer) {
        auto self = weakSelf.lock();
        if (!self) return;
        // Measured in this view and not in the handle, because the handle itself moves as the drag
        // resizes the panel.
        const float y = recognizer.locationInView(self).y;
        const bool ended = recognizer.state() == GestureState::Ended || recognizer.state() == GestureState::Cancelled;
        // A failed drag neither resizes nor closes the panel.
        if (recognizer.state() == GestureState::Failed) return;
        self->moveHandleTo(y, ended);
    });
    footMoveView_->addGestureRecognizer(pan);
    dropView_->addSubview(footMoveView_);
    addSubview(dropView_);
}

void NTDropSelectView::openDrop() {
    auto keep = sharedView();
    const float W = screen_.width, H = screen_.height;
    // This has to precede the layout and the reloads: while the flag is off, applyPanelHeight
    // skips the right list and both lists report zero rows.
    leftButton_->setSelected(true);
    dropHeight_ = kFullHeight;
    bgView_->setHidden(false);
    dropView_->setHidden(false);
    // The view itself must grow beyond the strip, since touches on the panel and the dimmed area
    // have to fall within its bounds.
    setFrame({0, 0, W, H - 64});
    bgView_->setFrame({0, kStripHeight, W, H - 94});
    applyPanelHeight(dropHeight_);
    leftTable_->reloadData();
    rightTable_->reloadData();
    leftTable_->layoutIfNeeded();
    // The line is part of the list's own layer and scrolls with it, so it needs the full content
    // height, which is known only after the reload and the layout above.
    leftLine_->setFrame({leftWidth() - 0.5f, 0, 0.5f, leftTable_->contentSize().height});
    // The stored path may be empty or lie past the end of a shorter list; then no row is selected.
    if (const auto& path = leftButton_->selectIndexPath(); path && path->row < leftTable_->numberOfRowsInSection(0)) {
        leftTable_->selectRowAtIndexPath(*path, false, TableViewScrollPosition::Top);
    }
    // The right list depends on the row just selected on the left, so it's loaded once more after
    // the selection.
    rightTable_->reloadData();
}

void NTDropSelectView::closeDrop() {
    auto keep = sharedView();
    // From here on the lists report no rows, and a tap that still arrives is dropped.
    leftButton_->setSelected(false);
    bgView_->setHidden(true);
    dropView_->setHidden(true);
    bgView_->setFrame({});
    dropView_->setFrame({});
    // Back to strip size, so that the view no longer takes touches meant for the catalogue
    // underneath.
    setFrame({0, 0, screen_.width, kStripHeight});
}

// Lays out the panel for a height h in three ranges. At zero or less the panel and the handle
// vanish; below the handle's height the handle alone fills the panel; from there up the handle
// sits at the bottom and the lists share the rest. At exactly kHandleHeight the lists are 0 high
// and the handle starts at 0.
void NTDropSelectView::applyPanelHeight(float h) {
    const float W = screen_.width;
    if (h <= 0) {
        dropView_->setFrame({});
        footMoveView_->setFrame({});
        return;
    }
    dropView_->setFrame({0, kStripHeight, W, h});
    if (h < kHandleHeight) {
        leftTable_->setFrame({});
        if (leftButton_->isSelected()) rightTable_->setFrame({});
        footMoveView_->setFrame({0, 0, W, h});
        return;
    }
    leftTable_->setFrame({0, 0, leftWidth(), h - kHandleHeight});
    if (leftButton_->isSelected()) rightTable_->setFrame({leftWidth(), 0, rightWidth(), h - kHandleHeight});
    footMoveView_->setFrame({0, h - kHandleHeight, W, kHandleHeight});
}

// Turns a finger position into a panel height, held between 0 and dropHeight_. A finger 100 below
// the strip gives a height of 100, one above the strip gives 0, and one past the panel's full
// extent gives dropHeight_.
void NTDropSelectView::moveHandleTo(float y, bool ended) {
    auto keep = sharedView();
    if (!ended) {
        float h = y - kStripHeight;
        if (y < kStripHeight) h = 0;
        if (y > dropHeight_ + kStripHeight) h = dropHeight_;
        applyPanelHeight(h);
        return;
    }
    // On release y is ignored and the height reached by the last move decides. There is no resting
    // place in between: a panel shorter than its full height closes, one at full height stays
    // open.
    if (dropView_->frame().height() < dropHeight_) closeDrop();
}

const Json& NTDropSelectView::childrenOfSelected() const {
    // Static because the function returns a reference, which must outlive the call. It stands in
    // when no row is selected, the row is out of range or the entry has no children.
    static const Json none = Json::array();
    const auto selected = leftTable_->indexPathForSelectedRow();
    if (!selected || selected->row < 0 || static_cast<std::size_t>(selected->row) >= tableData_.size()) return none;
    const Json& entry = tableData_[static_cast<std::size_t>(selected->row)];
    if (!jsonBool(entry, "hasChild")) return none;
    return jsonArray(entry, "specialties");
}

long NTDropSelectView::tableViewNumberOfRowsInSection(TableView& tableView, long) {
    // Even with data loaded, a closed panel has no rows.
    if (!leftButton_->isSelected()) return 0;
    if (&tableView == leftTable_.get()) return tableData_.is_array() ? static_cast<long>(tableData_.size()) : 0;
    return static_cast<long>(childrenOfSelected().size());
}

std::shared_ptr<TableViewCell> NTDropSelectView::tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                                const IndexPath& indexPath) {
    const bool left = &tableView == leftTable_.get();
    auto cell = std::dynamic_pointer_cast<NTDropTableVIewCell>(tableView.dequeueReusableCell(kDropCellIdentify));
    // The cell is built for the left list's width in both cases; the right branch below gives the
    // title its own frame.
    if (!cell) cell = NTDropTableVIewCell::initWithStyle(TableViewCellStyle::Default, kDropCellIdentify, leftWidth());
    const Json& list = left ? tableData_ : childrenOfSelected();
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row past the end of the list gets an empty object and so a blank title.
    const Json entry = row < list.size() ? list[row] : Json::object();
    cell->titleLabel()->setText(jsonText(entry, "medialName").value_or(""));
    cell->titleLabel()->setTextColor(colorWithHexString("#333333"));
    auto selected = View::create();
    if (left) {
        cell->titleLabel()->setFrame({40, 0, leftWidth() - 50, 44});
        cell->titleLabel()->setFont(Font::systemFontOfSize(15));
        cell->headImage()->setImage(ViewEnvironment::imageNamed("icon_content_speciality_n.png"));
        cell->headImage()->setContentMode(ContentMode::Center);
        cell->endImage()->setContentMode(ContentMode::Center);
        cell->endImage()->setImage(
            jsonBool(entry, "hasChild") ? ViewEnvironment::imageNamed("icon_content_access_n.png") : nullptr);
        // Unselected left rows are grey and the selected one turns white, the same colour as the
        // rows of the right list beside it. The right list uses the two colours the other way
        // round.
        cell->setContentColour(colorWithHexString("#F3F3F3"));
        selected->setFrame({0, 0, leftWidth(), 44});
        selected->setBackgroundColor(colorWithHexString("#FFFFFF"));
    } else {
        cell->titleLabel()->setFrame({7, 0, rightWidth(), 44});
        cell->titleLabel()->setFont(Font::systemFontOfSize(13));
        // Cleared explicitly, as a dequeued cell may still hold pictures.
        cell->headImage()->setImage(nullptr);
        cell->endImage()->setImage(nullptr);
        cell->setContentColour(colorWithHexString("#FFFFFF"));
        selected->setFrame({0, 0, rightWidth(), 44});
        selected->setBackgroundColor(colorWithHexString("#F3F3F3"));
    }
    cell->setSelectedBackgroundView(selected);
    return cell;
}

void NTDropSelectView::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    if (!leftButton_->isSelected()) return;
    // Holds the view through the call, since the delegate's reaction to a choice could release it.
    auto keep = sharedView();
    if (&tableView == leftTable_.get())
        chooseLeft(indexPath.row);
    else
        chooseRight(indexPath.row);
}

// Ends in one of three ways: the recommended entry and an entry without children are final choices
// that close the panel and call the delegate, while an entry with children only opens its list on
// the right.
void NTDropSelectView::chooseLeft(long row) {
    if (row < 0 || static_cast<std::size_t>(row) >= tableData_.size()) return;
    // A copy, so the entry stays valid whatever closing the panel or calling the delegate does to
    // the data.
    const Json entry = tableData_[static_cast<std::size_t>(row)];
    auto owner = delegate();
    if (jsonBool(entry, "isRecommend")) {
        leftButton_->setSelectIndexPath(IndexPath::indexPathForRow(row, 0));
        leftButton_->setHasChild(false);
        leftButton_->setSelectID(0);
        leftButton_->setSelectRow(0);
        // The strip shows the recommended choice again after a specialty was chosen.
        leftButton_->setTitle(kRecommendTitle, StateNormal);
        closeDrop();
        if (owner) owner->requestWithRecommend();
    } else if (!jsonBool(entry, "hasChild")) {
        leftButton_->setTitle(jsonText(entry, "medialName").value_or(""), StateNormal);
        leftButton_->setSelectIndexPath(IndexPath::indexPathForRow(row, 0));
        leftButton_->setHasChild(false);
        leftButton_->setSelectID(static_cast<long>(jsonInt(entry, "id")));
        leftButton_->setSelectRow(row);
        // The panel closes before the delegate is told, so the owner starts its request with the
        // view already back to a strip.
        closeDrop();
        if (owner) owner->requestWithSpeciality(jsonText(entry, "param").value_or(""));
    }
    // For an entry with children this fills the right list, while the strip keeps its old title
    // until a child is tapped. After a final choice the panel is closed, so the same call empties
    // the list.
    rightTable_->reloadData();
}

void NTDropSelectView::chooseRight(long row) {
    const Json& children = childrenOfSelected();
    if (row < 0 || static_cast<std::size_t>(row) >= children.size()) return;
    const Json child = children[static_cast<std::size_t>(row)];
    // Read before closeDrop, together with the copied child, so that the choice doesn't depend on
    // the lists once the panel is closed.
    const auto parent = leftTable_->indexPathForSelectedRow();
    // The parent's row is stored, not the child's. After a child of left row 3 is chosen, the next
    // opening selects row 3 again and the right list shows its children.
    leftButton_->setSelectIndexPath(parent);
    leftButton_->setHasChild(true);
    // For a child the stored id is that of its parent, and hasChild tells the two cases apart.
    leftButton_->setSelectID(static_cast<long>(jsonInt(child, "ParentId")));
    leftButton_->setSelectRow(parent ? parent->row : 0);
    leftButton_->setTitle(jsonText(child, "medialName").value_or(""), StateNormal);
    closeDrop();
    if (auto owner = delegate()) owner->requestWithSpeciality(jsonText(child, "param").value_or(""));
}

}  // namespace paperlark
