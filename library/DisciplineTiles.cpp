/*
 * Builds a scrolling board of discipline tiles from JSON and keeps the ids of the chosen children.
 * rowsOf yields rows in the shape DisciplineBoard::build takes; build makes a line of tiles from
 * each and adds one hidden panel, shared by all tiles, for the children of a tapped tile. Taps
 * travel by action name to the handlers set in answerTaps, which call selectParent or selectOne.
 * These update selectArray_, the tile's count and look, and the position of the rows below the
 * panel. A row tag and a tile tag together tie the panel to its tile.
 */
#include "library/DisciplineTiles.h"

#include <algorithm>
#include <cmath>

#include "core/views/MainButton.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {

using platform::Color;
using platform::Json;
using platform::Rect;

namespace {

using DisciplineTiles::stretched;

const Color kGrey = Color::gray();

}  // namespace

namespace DisciplineTiles {

// Gives null when the picture is missing. The caps of 5 keep the corners in shape while the middle
// stretches to the tile, button or panel.
std::shared_ptr<const platform::Image> stretched(const std::string& name) {
    auto image = ViewEnvironment::imageNamed(name);
    return image ? std::shared_ptr<const platform::Image>(image->stretchableImage(5, 5)) : nullptr;
}

// A missing, unreadable or unparsable resource, or one whose top level is not an object, gives an
// empty object, so callers need no error path.
Json loadTree() {
    const auto path = platform::Bundle::main().pathForResource("allspeciality", "");
    if (!path) return Json::object();
    const auto text = platform::Sandbox::readFile(*path);
    if (!text) return Json::object();
    auto parsed = platform::parseJson(*text);
    return parsed && parsed->is_object() ? *parsed : Json::object();
}

// Entries of "obj" that are not arrays are dropped and the rest close up: [[a], 3, [b]] gives two
// rows, numbered 0 and 1.
std::vector<Json> rowsOf(const Json& tree) {
    std::vector<Json> rows;
    for (const auto& row : platform::jsonArray(tree, "obj"))
        if (row.is_array()) rows.push_back(row);
    return rows;
}

// Accepts an id as number or text. A fraction is cut toward zero (12.9 gives 12), "12" gives 12,
// and "12a" gives nothing, because the whole text must be used up.
std::optional<long long> idValue(const Json& value) {
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number()) return static_cast<long long>(value.get<double>());
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // strtoll would read an empty text as 0 and stop at its end, which the test below would
        // take for a valid id.
        if (text.empty()) return std::nullopt;
        char* end = nullptr;
        const long long parsed = std::strtoll(text.c_str(), &end, 10);
        if (end && *end == '\0') return parsed;
    }
    return std::nullopt;
}

}  // namespace DisciplineTiles

// --- The tile and its button.

std::shared_ptr<NTParentSpeialtesButton> NTParentSpeialtesButton::create(const Rect& frame) {
    return std::shared_ptr<NTParentSpeialtesButton>(new NTParentSpeialtesButton(frame));
}

std::shared_ptr<NTParentSpeialtesView> NTParentSpeialtesView::initWithFrame(const Rect& frame, const Json& data,
                                                                            long tag) {
    auto tile = std::shared_ptr<NTParentSpeialtesView>(new NTParentSpeialtesView(frame));
    // The data and the tag have to be in place before resetView, which reads the children from the
    // one and copies the other into the button.
    tile->speDic_ = data.is_object() ? data : Json::object();
    tile->setTag(tag);
    tile->resetView();
    return tile;
}

void NTParentSpeialtesView::resetView() {
    const float w = frame().size.width;
    const auto& children = platform::jsonArray(speDic_, "specialties");
    const std::string logo = platform::jsonText(speDic_, "logoImg").value_or("");

    selectBtn_ = NTParentSpeialtesButton::create({0, 0, w, 90});
    selectBtn_->setAccessibilityLabel("选择专科");
    selectBtn_->setBackgroundColor(Color::clear());
    selectBtn_->setBackgroundImage(stretched("bg_inputbox_n.png"), platform::StateNormal);
    selectBtn_->setBackgroundImage(mainButtonPicture(5), platform::StateSelected);
    if (!logo.empty()) {
        selectBtn_->setImage(ViewEnvironment::imageNamed(logo + "_n.png"), platform::StateNormal);
        selectBtn_->setImage(ViewEnvironment::imageNamed(logo + "_p.png"), platform::StateSelected);
    }
    // The button carries the tile's tag, child count and data, so selectParent can work from the
    // tapped button.
    selectBtn_->MyTag = tag();
    selectBtn_->SonNum = static_cast<long>(children.size());
    selectBtn_->SonDic = speDic_;
    // No receiver is named: the tap is answered by whichever responder has a handler for this
    // action name, as set up in answerTaps.
    selectBtn_->addTarget(nullptr, DisciplineTiles::kSelectParent, platform::TouchUpInside);
    addSubview(selectBtn_);

    numLabel_ = platform::Label::create({0, 5, w - 10, 15});
    numLabel_->setAccessibilityLabel("已选数目");
    numLabel_->setTextAlignment(platform::TextAlignment::Right);
    numLabel_->setFont(platform::Font::systemFontOfSize(10));
    numLabel_->setTextColor(kGrey);
    numLabel_->setBackgroundColor(Color::clear());
    // Only a tile with several children shows a count: three children give "0/3", a single one
    // leaves the label empty.
    numLabel_->setText(children.size() > 1 ? "0/" + std::to_string(children.size()) : "");
    addSubview(numLabel_);

    nameLabel_ = platform::Label::create({0, 60, w, 30});
    nameLabel_->setAccessibilityLabel("专科名称");
    nameLabel_->setTextAlignment(platform::TextAlignment::Center);
    nameLabel_->setFont(platform::Font::systemFontOfSize(12));
    nameLabel_->setTextColor(kGrey);
    nameLabel_->setBackgroundColor(Color::clear());
    nameLabel_->setText(platform::jsonText(speDic_, "medialName").value_or(""));
    addSubview(nameLabel_);
}

// Writes the count without changing it, so setSelectNum has to come first. Tiles with a single
// child skip this method and call changelabelColor directly, which keeps their label empty.
void NTParentSpeialtesView::changeNum() {
    const auto children = platform::jsonArray(speDic_, "specialties").size();
    numLabel_->setText(std::to_string(selectNum_) + "/" + std::to_string(children));
    changelabelColor();
}

void NTParentSpeialtesView::changelabelColor() {
    if (selectNum_ < 1) {
        selectBtn_->setSelected(false);
        // With nothing chosen the tile falls back to the open look, not the plain one, as its
        // panel is still showing when the last child is unticked. A caller without a panel has to
        // call NoSelect afterwards.
        BeginSelect();
        numLabel_->setTextColor(kGrey);
        nameLabel_->setTextColor(kGrey);
    } else {
        selectBtn_->setSelected(true);
        numLabel_->setTextColor(Color::white());
        nameLabel_->setTextColor(Color::white());
    }
}

// Replaces only the normal-state picture; a selected button goes on showing its selected one until
// it is deselected.
void NTParentSpeialtesView::NoSelect() {
    open_ = false;
    selectBtn_->setBackgroundImage(stretched("bg_inputbox_n.png"), platform::StateNormal);
}

void NTParentSpeialtesView::BeginSelect() {
    open_ = true;
    selectBtn_->setBackgroundImage(stretched("bg_speciality_p1.png"), platform::StateNormal);
}

std::string NTParentSpeialtesView::look() const {
    // Being chosen wins over open_, which may be true at the same time.
    if (selectBtn_->isSelected()) return "chosen";
    return open_ ? "open" : "plain";
}

// --- A child's button.

std::shared_ptr<NTSpecialtiesOneView> NTSpecialtiesOneView::initWithData(const Json& data) {
    auto view = std::shared_ptr<NTSpecialtiesOneView>(new NTSpecialtiesOneView());
    const std::string name = platform::jsonText(data, "specialtyName").value_or("");
    const float measured = platform::TextMetrics::sizeWithFont(name, platform::Font::systemFontOfSize(13)).width;
    // The name is measured at size 13 though drawn at 11. A width of 69 gives a 66-point button,
    // 70 gives 136; with the 4 points added below, two narrow ones (2 * 70) take as much room as
    // one wide one (140).
    const float buttonWidth = measured < 70 ? 66 : 136;
    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    button->setFrame({3, 3.5f, buttonWidth, 30});
    button->setTitle(name, platform::StateNormal);
    button->setTitleFont(platform::Font::systemFontOfSize(11));
    button->setTitleColor(Color::black(), platform::StateNormal);
    button->setTitleColor(Color::white(), platform::StateSelected);
    button->setBackgroundImage(stretched("bg_inputbox_n.png"), platform::StateNormal);
    button->setBackgroundImage(mainButtonPicture(5), platform::StateSelected);
    // The tag carries the child's id to selectOne; an id that cannot be read becomes 0. value()
    // needs an object, hence the test before it.
    button->setTag(
        static_cast<long>(DisciplineTiles::idValue(data.is_object() ? data.value("id", Json()) : Json()).value_or(0)));
    button->setSelected(data.is_object() && platform::jsonBool(data, "isChecked"));
    button->addTarget(nullptr, DisciplineTiles::kSelectOne, platform::TouchUpInside);
    view->addSubview(button);
    view->button_ = button;
    view->width_ = buttonWidth + 4;
    view->setFrame({0, 0, view->width_, 37});
    return view;
}

// --- The child panel.

std::shared_ptr<NTSpecialtiesCell> NTSpecialtiesCell::init() {
    return std::shared_ptr<NTSpecialtiesCell>(new NTSpecialtiesCell());
}

// Lays the children out from left to right and wraps when the next one would pass kRowWidth.
// Widths 70, 70 and 140 start at x 4, 74 and 144 while they fit; each new line starts again at 4,
// 35 points lower. Earlier children are not removed here, so removeSonView must have run before a
// second fill.
void NTSpecialtiesCell::creatViewWithData(const Json& parent, const std::vector<long long>& selectAry) {
    height_ = 5;
    width_ = 4;
    auto background = platform::ImageView::create({});
    background->setImage(stretched("bg_inputbox_n.png"));
    // Added first to lie behind the children, but sized last, when the number of lines is known.
    addSubview(background);
    for (const auto& child : platform::jsonArray(parent, "specialties")) {
        auto one = NTSpecialtiesOneView::initWithData(child);
        if (width_ + one->currentWidth() > DisciplineTiles::kRowWidth) {
            height_ += 35;
            width_ = 4;
        }
        one->setFrame({width_, height_, one->currentWidth(), 30});
        width_ += one->currentWidth();
        addSubview(one);
        const long id = one->button()->tag();
        // This only ever ticks: a child already ticked by its isChecked stays so even if its id is
        // not in selectAry.
        if (std::find(selectAry.begin(), selectAry.end(), id) != selectAry.end()) one->button()->setSelected(true);
    }
    background->setFrame({0, 0, DisciplineTiles::kRowWidth, height_ + 40});
}

// Changes what it reports: each call adds 37. It is to be called once after a fill, where one line
// gives 5 + 37 = 42; a second call would give 79.
float NTSpecialtiesCell::currentHeight() {
    height_ += 37;
    return height_;
}

void NTSpecialtiesCell::removeSonView() {
    // Walks a copy, since removing a child changes the list of subviews.
    for (const auto& child : std::vector<std::shared_ptr<platform::View>>(subviews())) child->removeFromSuperview();
    height_ = 0;
}

// --- A row of tiles.

std::shared_ptr<NTLineParSpeView> NTLineParSpeView::initWithFrame(const Rect& frame, const Json& row, long tag) {
    auto line = std::shared_ptr<NTLineParSpeView>(new NTLineParSpeView(frame));
    line->setBackgroundColor(Color::clear());
    line->lineArray_ = row.is_array() ? row : Json::array();
    line->setTag(tag);
    line->resetView();
    return line;
}

void NTLineParSpeView::resetView() {
    float x = 0;
    long index = 0;
    for (const auto& parent : lineArray_) {
        // Weights outside 1 to 3 are pulled to the nearest end. The widths are 90, 190 and 280, so
        // a tile of weight 2 followed by one of weight 1 stand at x 0 and 200 and end at 290.
        const long long weight = std::clamp<long long>(platform::jsonInt(parent, "weight"), 1, 3);
        const float width = 90.0f * static_cast<float>(weight) + (weight > 1 ? 10.0f : 0.0f);
        // Tile tags start afresh in each row, so a tile is found only by its row's tag and its own
        // together, as in tileAt.
        addSubview(
            NTParentSpeialtesView::initWithFrame({x, 0, width, 90}, parent, DisciplineTiles::kFirstTileTag + index));
        x = std::floor(x + width + 10);
        ++index;
    }
}

std::shared_ptr<NTParentSpeialtesView> NTLineParSpeView::tile(long tag) {
    return std::dynamic_pointer_cast<NTParentSpeialtesView>(viewWithTag(tag));
}

// --- The board both choosers share.

void DisciplineBoard::build(const std::shared_ptr<platform::ScrollView>& scroll, const std::vector<Json>& rows,
                            float x) {
    scroll_ = scroll;
    // Rows are 90 high and 100 apart. Their tags grow downwards, which shiftBelow relies on to
    // tell the rows under a given one.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        scroll->addSubview(
            NTLineParSpeView::initWithFrame({x, 100.0f * static_cast<float>(i), DisciplineTiles::kRowWidth, 90},
                                            rows[i], DisciplineTiles::kFirstRowTag + static_cast<long>(i)));
    }
    scroll->setContentSize({0, 50.0f + 100.0f * static_cast<float>(rows.size())});
    sonView_ = NTSpecialtiesCell::init();
    sonView_->setHidden(true);
    scroll->addSubview(sonView_);
}

void DisciplineBoard::addSelectDataWith(long long id) {
    // Removing first keeps each id in the list once; an id added again moves to the end.
    removeSelectData(id);
    selectArray_.push_back(id);
}

void DisciplineBoard::removeSelectData(long long id) {
    selectArray_.erase(std::remove(selectArray_.begin(), selectArray_.end(), id), selectArray_.end());
}

bool DisciplineBoard::panelOpen() const {
    return sonView_ && !sonView_->isHidden() && sonView_->frame().size.height > 0;
}

// Moves the views with a tag above the given one and stretches the content by the same amount.
// Opening and closing must use opposite values: a 42-point panel shifts by 47, then by -47.
void DisciplineBoard::shiftBelow(long tag, float dy) {
    auto scroll = scroll_.lock();
    if (!scroll) return;
    for (const auto& view : scroll->subviews()) {
        if (view->tag() <= tag) continue;
        auto frame = view->frame();
        frame.origin.y += dy;
        view->setFrame(frame);
    }
    auto size = scroll->contentSize();
    size.height += dy;
    scroll->setContentSize(size);
}

void DisciplineBoard::creatviewWithData(const Json& parent, float y) {
    sonView_->setHidden(false);
    std::vector<long long> chosen(selectArray_.begin(), selectArray_.end());
    // The fill has to come before the frame, because currentHeight builds on the lines just laid
    // out.
    sonView_->creatViewWithData(parent, chosen);
    sonView_->setFrame({panelX, y, DisciplineTiles::kRowWidth, sonView_->currentHeight()});
}

void DisciplineBoard::removeView() {
    // Zero means no owner: tileAt gives null for row tag 0. The frame is emptied too, so a caller
    // that needs the panel's height must read it first.
    sonView_->setParentTag(0);
    sonView_->setLineTag(0);
    sonView_->setHidden(true);
    sonView_->setFrame({});
    sonView_->removeSonView();
}

std::shared_ptr<NTParentSpeialtesView> DisciplineBoard::tileAt(long rowTag, long tileTag) const {
    auto scroll = scroll_.lock();
    if (!scroll || rowTag == 0) return nullptr;
    for (const auto& view : scroll->subviews()) {
        if (view->tag() != rowTag) continue;
        if (auto row = std::dynamic_pointer_cast<NTLineParSpeView>(view)) return row->tile(tileTag);
    }
    return nullptr;
}

void DisciplineBoard::selectOne(platform::Button& child) {
    child.setSelected(!child.isSelected());
    // The open panel's two tags lead back to the tile whose child was tapped; its count goes up or
    // down by one before changeNum shows it.
    auto tile = tileAt(sonView_->lineTag(), sonView_->parentTag());
    if (child.isSelected()) {
        addSelectDataWith(child.tag());
        if (tile) tile->setSelectNum(tile->selectNum() + 1);
    } else {
        removeSelectData(child.tag());
        if (tile) tile->setSelectNum(tile->selectNum() - 1);
    }
    if (tile) tile->changeNum();
}

// Closes an open panel, then opens the tapped tile's own or toggles its single child. If another
// tile's panel was open and nothing is chosen in the tapped tile, AfterClosing leaves that tile
// with the open look, while BeforeClosing sets the look early and the closing takes it back.
void DisciplineBoard::selectParent(NTParentSpeialtesButton& button, OpenLook look) {
    auto tile = std::dynamic_pointer_cast<NTParentSpeialtesView>(button.superview());
    auto row = tile ? std::dynamic_pointer_cast<NTLineParSpeView>(tile->superview()) : nullptr;
    if (!tile || !row) return;
    auto panel = sonView();
    if (look == OpenLook::BeforeClosing && tile->selectNum() == 0) tile->BeginSelect();
    bool ownPanel = false;
    if (panelOpen()) {
        // Undone before removeView empties the panel's frame, and before the row's position is
        // read below, as an open panel higher up has pushed that row down.
        shiftBelow(panel->lineTag(), -(panel->frame().size.height + 5));
        if (look == OpenLook::BeforeClosing) tile->NoSelect();
        // Both tags must match, since tiles in different rows share tile tags.
        if (panel->parentTag() != button.MyTag || panel->lineTag() != row->tag()) {
            if (auto other = tileAt(panel->lineTag(), panel->parentTag()); other && other->selectNum() == 0)
                other->NoSelect();
            removeView();
        } else {
            ownPanel = true;
        }
    }
    if (look == OpenLook::AfterClosing) {
        if (tile->selectNum() == 0) tile->BeginSelect();
        if (ownPanel) tile->NoSelect();
    }

    if (button.SonNum > 1 && !ownPanel) {
        // Set after removeView, which clears them, so that selectOne can find the tile.
        panel->setLineTag(row->tag());
        panel->setParentTag(button.MyTag);
        // The panel starts 5 points under the 90-point row. For a row at 100 with one line of
        // children it runs from 195 to 237, and the next row moves from 200 to 247.
        creatviewWithData(button.SonDic, row->frame().origin.y + 95);
        shiftBelow(row->tag(), panel->frame().size.height + 5);
        return;
    }
    if (button.SonNum == 1) {
        const auto& children = platform::jsonArray(button.SonDic, "specialties");
        const auto id = DisciplineTiles::idValue(children[0].is_object() ? children[0].value("id", Json()) : Json());
        if (button.isSelected()) {
            button.setSelected(false);
            tile->setSelectNum(0);
            // With a count of 0 this turns on the open look, so NoSelect has to follow to make the
            // tile plain.
            tile->changelabelColor();
            tile->NoSelect();
            // Without a readable id the tile still changes its look, but the list of chosen ids
            // stays as it was.
            if (id) removeSelectData(*id);
        } else {
            button.setSelected(true);
            tile->setSelectNum(1);
            tile->changelabelColor();
            if (id) addSelectDataWith(*id);
        }
    }
    // Reached when the tile's own panel was tapped shut, after a single child was toggled, and for
    // a tile without children.
    removeView();
}

void DisciplineBoard::answerTaps(platform::Responder& owner, std::weak_ptr<const void> alive, OpenLook look) {
    // The handlers hold a bare this, so alive should be tied to an object that lives no longer
    // than the board. Once it has expired taps are ignored; while a tap is handled, keep holds it.
    owner.setActionHandler(DisciplineTiles::kSelectParent,
                           [this, alive, look](const std::shared_ptr<platform::Responder>& sender) {
                               auto keep = alive.lock();
                               auto button = std::dynamic_pointer_cast<NTParentSpeialtesButton>(sender);
                               if (keep && button) selectParent(*button, look);
                           });
    // This second handler takes alive by move, so it must be set after the first, which copies it.
    owner.setActionHandler(DisciplineTiles::kSelectOne,
                           [this, alive = std::move(alive)](const std::shared_ptr<platform::Responder>& sender) {
                               auto keep = alive.lock();
                               auto button = std::dynamic_pointer_cast<platform::Button>(sender);
                               if (keep && button) selectOne(*button);
                           });
}

}  // namespace paperlark
