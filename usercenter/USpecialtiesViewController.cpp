/*
 * Lets the reader pick specialties from cards of grouped toggles and saves the picked ids. A
 * ListBinding loads the groups; groupsChanged copies its rows to dataArray_, and buildCards turns
 * them into cards_ and fills selectArray_ with the ids checked at load. From then on selectArray_
 * is the choice, and selectOne and SelectAll keep it in step with the buttons. A group's index in
 * dataArray_ is also its card's index in cards_ and its tag, so the two lists must be rebuilt
 * together. changes_ tracks unsaved edits, and a log-in change discards them and loads anew.
 */
#include "usercenter/USpecialtiesViewController.h"

#include <algorithm>

#include "core/data/Session.h"
#include "core/net/RequestForm.h"
#include "core/views/ViewDisplay.h"
#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"

namespace paperlark {

using namespace platform;

// Joins the ids with commas: 3 and 7 give "3,7," in the loop and "3,7" once the last comma is
// dropped. No ids give an empty string, where pop_back would be invalid.
std::string USpecialtiesViewController::idList(const std::vector<long long>& ids) {
    std::string out;
    for (long long id : ids) out += std::to_string(id) + ",";
    if (!out.empty()) out.pop_back();
    return out;
}

void USpecialtiesViewController::viewDidLoad() {
    setTitle("自定义专科");
    UMyViewController::viewDidLoad();
    changes_.setChanged(false);
    Height_ = 20;
    table()->setHidden(true);
    scrollView_ = ScrollView::create(view()->bounds());
    scrollView_->setBackgroundColor(Color::clear());
    view()->addSubview(scrollView_);
    fitContent();
    selectArray_.clear();
    // The groups are a list of the shared kit: a failed load says why where the cards would be, and a
    // pull asks again.
    auto source = ListSource::create([this](long) -> Json {
        // Decided when the parameters are asked for, not when the screen loads, so the reload
        // after a log-in change can use the other request.
        return {{"m", context()->session().isLoggedIn() ? "GetSpecialtys" : "GetSpecialtyByDeviceID"}};
    });
    auto weak = weakSelf<USpecialtiesViewController>();
    // Connects the list to this screen's service: the answer goes to done as an Outcome, and the
    // returned function cancels the request. If the screen is gone, nothing is asked and the
    // returned function is empty.
    source->setFetch([weak](const Json& params, NTDataService::Completion done,
                            NTDataService::CachedReply) -> std::function<void()> {
        auto me = weak.lock();
        if (!me) return {};
        auto service = me->requests().service(me->getSpecialtiesService_);
        service->getMessageRequestWith(params, [done](const UserDataAnswer& answer) { done(outcomeOf(answer)); });
        return [service] { service->requestCancel(); };
    });
    list_ = ListBinding::create(self(), GridRows::create(self(), scrollView_));
    list_->setSource(std::move(source));
    list_->pullDown();
    list_->overlay().failureNotice();
    // The words where the cards would be tell a failure; over cards a short message does.
    list_->overlay().failureText(
        [this](const std::string& failure) { return cards_.empty() ? std::string() : failure; });
    list_->setChanged([this](ListSource::Change change) { groupsChanged(change); });
    // Shown before the start, so that groupsChanged can take it away again however soon the answer
    // comes.
    showWaitView();
    list_->start();
    // The choice shown is the reader's: another reader's comes in its place.
    Session::onLoginChanged(weak, [weak] {
        if (auto me = weak.lock()) me->readerChanged();
    });
}

// Sorts an answer into success, which carries no failure text, and failure, which carries one. The
// text is empty when the session has already told the reader, so it is not told twice.
NTDataService::Outcome USpecialtiesViewController::outcomeOf(const UserDataAnswer& answer) {
    if (answer.toldBySession) return {answer.reply, std::string(), true};
    if (answer.failed()) return {answer.reply, answer.message.value_or(kTransportFailure)};
    const Json& reply = answer.reply;
    // Anything but a list of groups (a refusal too) has no cards to show.
    const Json& obj = reply.is_object() && reply.contains("obj") ? reply["obj"] : Json();
    // One entry that is not an object spoils the whole list, since each entry is to become a card.
    // An empty array passes and shows no cards.
    bool groups = obj.is_array();
    if (groups)
        for (const auto& group : obj)
            if (!group.is_object()) groups = false;
    if (!groups) return {reply, RequestForm::reason(reply).value_or(kTransportFailure)};
    return {reply, std::nullopt};
}

// Decides whether new groups replace the cards. Row changes are ignored; any other change ends the
// wait, and a load rebuilds the cards unless the reader has unsaved edits.
void USpecialtiesViewController::groupsChanged(ListSource::Change change) {
    if (change == ListSource::Change::Rows) return;
    hideWaitView();
    // A pull over cards the reader changed keeps them; otherwise the answer's groups show.
    if (change != ListSource::Change::Loaded || changes_.hasUnsavedChanges()) return;
    // Has to come before the assignment, because clearCards empties dataArray_ too.
    clearCards();
    dataArray_ = list_->rows();
    buildCards();
}

// Puts back the state of a page without groups: no cards, no choice, and Height_ at the top margin
// of 20.
void USpecialtiesViewController::clearCards() {
    for (const auto& card : cards_) card->removeFromSuperview();
    cards_.clear();
    selectArray_.clear();
    dataArray_ = Json::array();
    Height_ = 20;
    fitContent();
}

// The changed flag must be cleared before the reload: while it is set, groupsChanged would refuse
// the new groups and the page would stay empty.
void USpecialtiesViewController::readerChanged() {
    // The former reader's choice and changes are not this reader's to save.
    changes_.setChanged(false);
    clearCards();
    showWaitView();
    list_->source()->reload();
}

void USpecialtiesViewController::buildCards() {
    const float width = ViewDisplay::of(*context()).screenSize().width;
    std::weak_ptr<USpecialtiesViewController> weak = self<USpecialtiesViewController>();
    for (std::size_t index = 0; index < dataArray_.size(); ++index) {
        // The index becomes the tag by which groupIds and SelectAll find this group again.
        auto card = USpecialtiesCell::initWithData(dataArray_[index], long(index), width);
        // Kept in a local because each call of currentHeight makes the card's height grow.
        const float height = card->currentHeight();
        card->setFrame({15, Height_, width - 30, height});
        // Height_ is where the next card starts: after a first card 82 high at 20 it is 20 + 82 +
        // 20 = 122.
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
        // A group of one discipline has no toggles here; its select-all mark alone changes the
        // choice.
        for (const auto& one : card->items())
            one->button()->addHandler(
                weak,
                [weak](Control& control) {
                    if (auto me = weak.lock()) me->selectOne(static_cast<Button&>(control));
                },
                TouchUpInside);
    }
    fitContent();
}

// The width of 0 leaves nothing to scroll sideways.
void USpecialtiesViewController::fitContent() {
    // Taller than the page at least, so that a pull moves it however few the cards.
    scrollView_->setContentSize({0, std::max(Height_, scrollView_->bounds().height() + 1)});
}

bool USpecialtiesViewController::chosen(long long id) const {
    return std::find(selectArray_.begin(), selectArray_.end(), id) != selectArray_.end();
}

// Removing first keeps the id from standing in the list twice; an id added again moves to the end.
void USpecialtiesViewController::add(long long id) {
    remove(id);
    selectArray_.push_back(id);
}

// Takes out every copy of the id, and does nothing if it is not there.
void USpecialtiesViewController::remove(long long id) {
    selectArray_.erase(std::remove(selectArray_.begin(), selectArray_.end(), id), selectArray_.end());
}

// The ids of the group with that tag, or none when the index is out of range.
std::vector<long long> USpecialtiesViewController::groupIds(long index) const {
    std::vector<long long> out;
    if (index < 0 || std::size_t(index) >= dataArray_.size()) return out;
    for (const auto& item : USpecialtiesCell::itemsOf(dataArray_[std::size_t(index)]))
        out.push_back(USpecialtiesCell::idOf(item));
    return out;
}

// Flips one toggle, then brings the choice and the card's select-all mark in line with it.
void USpecialtiesViewController::selectOne(Button& button) {
    changes_.setChanged(true);
    button.setSelected(!button.isSelected());
    const long long id = button.tag();
    // The card holding the button.
    std::shared_ptr<USpecialtiesCell> card;
    // Compares the buttons themselves and not their ids, so the card found is the one tapped even
    // if two groups list the same discipline.
    for (const auto& each : cards_)
        for (const auto& one : each->items())
            if (one->button().get() == &button) card = each;
    if (button.isSelected()) {
        add(id);
        if (card) {
            const auto ids = groupIds(card->tag());
            // In a group of 4, 5 and 6 with 4 and 5 chosen, tapping 6 turns the mark on; clearing
            // any one of them turns it off and leaves the others chosen.
            const bool all = std::all_of(ids.begin(), ids.end(), [&](long long each) { return chosen(each); });
            if (all) card->selectAllButton()->setSelected(true);
        }
    } else {
        remove(id);
        if (card) card->selectAllButton()->setSelected(false);
    }
}

// The mark's new state is applied to the whole group: with 4 chosen out of 4, 5 and 6, a tap
// chooses all three, and the next tap clears them.
void USpecialtiesViewController::SelectAll(Button& button) {
    changes_.setChanged(true);
    button.setSelected(!button.isSelected());
    const long index = button.tag();
    for (long long id : groupIds(index)) {
        if (button.isSelected())
            add(id);
        else
            remove(id);
    }
    // The toggles are set directly, which does not go through selectOne; their ids were dealt with
    // in the loop above.
    if (index >= 0 && std::size_t(index) < cards_.size())
        for (const auto& one : cards_[std::size_t(index)]->items()) one->button()->setSelected(button.isSelected());
}

void USpecialtiesViewController::submitAction() {
    save();
}

// Returns whether a save was sent, not whether it succeeded; that comes later in saved. Being
// offline or having nothing chosen stops it before any request.
bool USpecialtiesViewController::save() {
    if (!isOnline(kMessageSeconds)) return false;
    if (selectArray_.empty()) {
        AlertView::create("请至少选择一个感兴趣的专科", "", {}, "确认")->show();
        return false;
    }
    showWaitView();
    // The ids are fixed as text here, so taps made while the save runs do not alter what is sent.
    const std::string ids = idList(selectArray_);
    // The save goes on when the reader leaves with Back meanwhile.
    auto service = changes_.saveService();
    auto done = changes_.whenSaved([this](const UserDataAnswer& answer) { saved(answer); }, kSaveRefused);
    // The choice is saved for the account or for the device, by the same test that picked the
    // request for loading.
    if (context()->session().isLoggedIn())
        service->otherRequestWithData({{"m", "dodefineSpeciality"}, {"Specialty", ids}}, done);
    else
        service->otherRequestWithData({{"m", "SaveSpecialtyByDeviceID"}, {"groupName", "literature"}, {"idArr", ids}},
                                      done);
    return true;
}

// Leaves the screen only if changes_ takes the answer as a successful save; otherwise the cards
// and the choice stay for another try.
void USpecialtiesViewController::saved(const UserDataAnswer& answer) {
    hideWaitView();
    if (changes_.saveAnswered(answer, kMessageSeconds, kSaveRefused)) leave();
}

// Goes through changes_ because it holds the unsaved flag that selectOne and SelectAll set.
void USpecialtiesViewController::backAction() {
    changes_.back();
}

}  // namespace paperlark
