#include "usercenter/USpecialtiesViewController.h"

#include <algorithm>

#include "core/data/Session.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr float kRow = 37;
constexpr float kItemHeight = 27;

long long idOfItem(const Json& item) {
    return jsonIntValue(item.is_object() && item.contains("id") ? item["id"] : Json());
}

const Json& itemsOf(const Json& group) {
    return jsonArray(group, "specialties");
}

void setPicture(Button& button, const char* picture, ControlState state, bool stretch) {
    auto image = ViewEnvironment::imageNamed(picture);
    if (!image) return;
    if (stretch)
        button.setBackgroundImage(image->stretchableImage(2, 2), state);
    else
        button.setImage(image, state);
}

}  // namespace

// One discipline.

std::shared_ptr<USpecialtiesOneView> USpecialtiesOneView::initWithData(const Json& item) {
    const std::string name = jsonText(item, "specialtyName").value_or("");
    const float width = TextMetrics::widthOfLine(name, Font::systemFontOfSize(14));
    auto view = std::shared_ptr<USpecialtiesOneView>(new USpecialtiesOneView(Rect{0, 0, width + 5, kItemHeight}));
    view->setBackgroundColor(Color::clear());
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({3, 3.5f, width, 20});
    button->setTitle(name, StateNormal);
    button->setTitleFont(Font::systemFontOfSize(13));
    button->setTitleColor(Color::black(), StateNormal);
    button->setTitleColor(Color::white(), StateSelected);
    setPicture(*button, "bg_set_Spec_n.png", StateNormal, true);
    setPicture(*button, "bg_set_Spec_p.png", StateSelected, true);
    button->setTag(static_cast<long>(idOfItem(item)));
    button->setSelected(jsonBool(item, "isChecked"));
    view->addSubview(button);
    view->button_ = button;
    return view;
}

// One group's card.

std::shared_ptr<USpecialtiesCell> USpecialtiesCell::initWithData(const Json& group, long tag, float screenWidth) {
    auto card = std::shared_ptr<USpecialtiesCell>(new USpecialtiesCell(Rect{15, 0, screenWidth - 30, kRow}));
    card->setTag(tag);
    card->setBackgroundColor(Color::white());
    const std::string name = jsonText(group, "medialName").value_or("");
    const Font font = Font::systemFontOfSize(15);
    auto label = Label::create({15, 0, TextMetrics::widthOfLine(name, font), 35});
    label->setText(name);
    label->setFont(font);
    label->setBackgroundColor(Color::clear());
    card->addSubview(label);

    const Json& items = itemsOf(group);
    card->selectAll_ = Button::buttonWithType(ButtonType::Custom);
    card->selectAll_->setFrame({screenWidth - 63, 4, 27, 27});
    setPicture(*card->selectAll_, "icon_content_choice_n.png", StateNormal, false);
    setPicture(*card->selectAll_, "icon_content_choice_p.png", StateSelected, false);
    card->selectAll_->setTag(tag);
    card->addSubview(card->selectAll_);

    if (items.size() == 1) {
        // The mark stands for the group's one discipline.
        if (jsonBool(items[0], "isChecked")) card->SelectArray_.push_back(idOfItem(items[0]));
    } else {
        auto line = View::create({10, 34, screenWidth - 50, 1});
        line->setBackgroundColor(colorWithHexString("#d1d1d1"));
        card->addSubview(line);
        float x = 10, y = 45;
        for (const auto& item : items) {
            auto one = USpecialtiesOneView::initWithData(item);
            const float w = one->currentWidth();
            if (x + w > screenWidth - 50) {
                y += kRow;
                x = 10;
            }
            one->setFrame({x, y, w, kItemHeight});
            x += w + 10;
            card->addSubview(one);
            card->items_.push_back(one);
            if (jsonBool(item, "isChecked")) card->SelectArray_.push_back(idOfItem(item));
        }
        card->height_ = y;
    }
    card->selectAll_->setSelected(card->SelectArray_.size() == items.size());
    return card;
}

float USpecialtiesCell::currentHeight() {
    height_ += kRow;
    return height_;
}

// The screen.

std::string USpecialtiesViewController::idList(const std::vector<long long>& ids) {
    std::string out;
    for (long long id : ids) out += std::to_string(id) + ",";
    if (!out.empty()) out.pop_back();
    return out;
}

void USpecialtiesViewController::viewDidLoad() {
    setTitle("自定义专科");
    UMyViewController::viewDidLoad();
    ischange_ = false;
    Height_ = 20;
    table()->setHidden(true);
    scrollView_ = ScrollView::create(view()->bounds());
    scrollView_->setBackgroundColor(Color::clear());
    view()->addSubview(scrollView_);
    showWaitView();
    selectArray_.clear();
    service(getSpecialtiesService_)
        ->getMessageRequestWith({{"m", session().isLoggedIn() ? "GetSpecialtys" : "GetSpecialtyByDeviceID"}},
                                [this](const UserDataAnswer& answer) { loaded(answer); });
}

void USpecialtiesViewController::loaded(const UserDataAnswer& answer) {
    hideWaitView();
    if (answer.failed()) return showFailure(answer.message, kMessageSeconds);
    const Json& reply = answer.reply;
    // Anything but a list of groups (a refusal too) shows no cards.
    const Json& obj = reply.is_object() && reply.contains("obj") ? reply["obj"] : Json();
    if (!cards_.empty() || !obj.is_array()) return;
    for (const auto& group : obj)
        if (!group.is_object()) return;
    dataArray_ = obj;
    buildCards();
}

void USpecialtiesViewController::buildCards() {
    const float width = Screen::main().bounds().width();
    std::weak_ptr<USpecialtiesViewController> weak = self<USpecialtiesViewController>();
    for (std::size_t index = 0; index < dataArray_.size(); ++index) {
        auto card = USpecialtiesCell::initWithData(dataArray_[index], long(index), width);
        const float height = card->currentHeight();
        card->setFrame({15, Height_, width - 30, height});
        Height_ += height + 20;
        scrollView_->addSubview(card);
        cards_.push_back(card);
        for (long long id : card->currentSelect()) selectArray_.push_back(id);
        card->selectAllButton()->addHandler(
            weak,
            [weak](Control& control) {
                if (auto me = weak.lock()) me->SelectAll(static_cast<Button&>(control));
            },
            TouchUpInside);
        for (const auto& one : card->items())
            one->button()->addHandler(
                weak,
                [weak](Control& control) {
                    if (auto me = weak.lock()) me->selectOne(static_cast<Button&>(control));
                },
                TouchUpInside);
    }
    scrollView_->setContentSize({0, Height_});
}

bool USpecialtiesViewController::chosen(long long id) const {
    return std::find(selectArray_.begin(), selectArray_.end(), id) != selectArray_.end();
}

void USpecialtiesViewController::add(long long id) {
    remove(id);
    selectArray_.push_back(id);
}

void USpecialtiesViewController::remove(long long id) {
    selectArray_.erase(std::remove(selectArray_.begin(), selectArray_.end(), id), selectArray_.end());
}

std::vector<long long> USpecialtiesViewController::groupIds(long index) const {
    std::vector<long long> out;
    if (index < 0 || std::size_t(index) >= dataArray_.size()) return out;
    for (const auto& item : itemsOf(dataArray_[std::size_t(index)])) out.push_back(idOfItem(item));
    return out;
}

void USpecialtiesViewController::selectOne(Button& button) {
    ischange_ = true;
    saveRefused_ = false;
    button.setSelected(!button.isSelected());
    const long long id = button.tag();
    // The card holding the button.
    std::shared_ptr<USpecialtiesCell> card;
    for (const auto& each : cards_)
        for (const auto& one : each->items())
            if (one->button().get() == &button) card = each;
    if (button.isSelected()) {
        add(id);
        if (card) {
            const auto ids = groupIds(card->tag());
            const bool all = std::all_of(ids.begin(), ids.end(), [&](long long each) { return chosen(each); });
            if (all) card->selectAllButton()->setSelected(true);
        }
    } else {
        remove(id);
        if (card) card->selectAllButton()->setSelected(false);
    }
}

void USpecialtiesViewController::SelectAll(Button& button) {
    ischange_ = true;
    saveRefused_ = false;
    button.setSelected(!button.isSelected());
    const long index = button.tag();
    for (long long id : groupIds(index)) {
        if (button.isSelected())
            add(id);
        else
            remove(id);
    }
    if (index >= 0 && std::size_t(index) < cards_.size())
        for (const auto& one : cards_[std::size_t(index)]->items()) one->button()->setSelected(button.isSelected());
}

void USpecialtiesViewController::submitAction() {
    if (!isOnline(kMessageSeconds)) return;
    if (selectArray_.empty()) {
        AlertView::create("请至少选择一个感兴趣的专科", "", {}, "确认")->show();
        return;
    }
    showWaitView();
    const std::string ids = idList(selectArray_);
    auto done = [this](const UserDataAnswer& answer) { saved(answer); };
    if (session().isLoggedIn())
        service(setSpecialtiesService_)->otherRequestWithData({{"m", "dodefineSpeciality"}, {"Specialty", ids}}, done);
    else
        service(setSpecialtiesService_)
            ->otherRequestWithData({{"m", "SaveSpecialtyByDeviceID"}, {"groupName", "literature"}, {"idArr", ids}},
                                   done);
}

void USpecialtiesViewController::saved(const UserDataAnswer& answer) {
    hideWaitView();
    if (answer.accepted()) return close();
    // A save lost on the way was never refused: the next back tries it again.
    if (answer.failed()) return showFailure(answer.message, kMessageSeconds);
    // An HTTP error page or a body that is not the reply envelope decided nothing: like a save lost on
    // the way, the choices stay and the next back tries again.
    const Json& reply = setSpecialtiesService_->otherReply();
    if (!reply.is_object() || !jsonObject(reply, "resultObj").is_object() ||
        !jsonObject(reply, "resultObj").contains("result")) {
        showFailure(std::nullopt, kMessageSeconds);
        return;
    }
    // A refused save: say so, and let the next back leave without saving again.
    saveRefused_ = true;
    showDialog(answer.message && !answer.message->empty() ? *answer.message : std::string("保存失败"));
}

void USpecialtiesViewController::backAction() {
    if (ischange_ && !saveRefused_) {
        submitAction();
        return;
    }
    close();
}

void USpecialtiesViewController::close() {
    cancelRequests();
    if (isPresent())
        closeFlow(true);
    else
        UMyViewController::backAction();
}

}  // namespace paperlark
