// The start-up requests of the application delegate: the update notice (tab badges), the
// advertisements and the launch-picture list, each answered through its own completion.
#include "app/AppDelegate.h"

#include "app/Bexo_UITabBar.h"
#include "app/LaunchPictureStore.h"
#include "core/data/ReadPlist.h"
#include "core/data/Session.h"
#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"
#include "core/net/SyncConnection.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Screen.h"

namespace paperlark {

using platform::Json;

namespace {
// Sends the three start-up requests once a session key is known and turns their replies into saved
// lists, tab badges and launch pictures. Each request has its own slot in the delegate, which lets
// it be replaced or cancelled singly. The replies reach the delegate through weak pointers, so a
// late one does not keep it alive. Badges that come before the tab bar exists are held in
// pendingBadges_, and setTheRootViewController applies them.
bool isTallScreen() {
    return platform::Screen::main().currentMode() == platform::ScreenMode::Pixels640x1136;
}
}  // namespace

// Each start-up request carries its own answers: the reply goes to its handler, a failure shows a short
// message, a stored reply is not used. They run while the delegate lives and until the slot's request
// is cancelled.
void AppDelegate::startStartupRequest(std::shared_ptr<SyncConnection>& slot, const Json& params,
                                      void (*handle)(AppDelegate&, const Json&)) {
    // The old request is cancelled before its slot is reused, as nothing would hold it for
    // cancelling afterwards.
    if (slot) slot->requestCancel();
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    SyncAnswers answers;
    // handle is a plain function pointer, so the handlers cannot capture anything and get the
    // delegate as an argument instead.
    answers.succeeded = [weak, handle](const Json& reply) {
        if (auto me = weak.lock()) handle(*me, reply);
    };
    answers.failed = [weak](const platform::NetError& error) {
        if (auto me = weak.lock()) me->showRequestFailure(error);
    };
    slot = SyncConnection::initWithParams(params, ServletAddress::literature(), weak, std::move(answers));
}

void AppDelegate::startStartupRequests(const std::string& key) {
    startStartupRequest(updataSync_, {{"m", "updateAlert"}, {"sessionKey", key}},
                        [](AppDelegate& me, const Json& reply) { me.updata(reply); });
    startStartupRequest(loadAdvertSync_, {{"m", "loadAdvert"}},
                        [](AppDelegate& me, const Json& reply) { me.loadAdvert(reply); });
    startStartupRequest(
        downPicSync_,
        {{"sessionKey", key}, {"m", "GetAdpicPaperList"}, {"PaperType", isTallScreen() ? "IPhone5" : "PicUrl"}},
        [](AppDelegate&, const Json& reply) { downPic(reply); });
}

void AppDelegate::cancelStartupRequests() {
    // This is the owner given to the wait for the key. It goes first, so that a key arriving later
    // does not start the requests being cancelled here.
    startupWaiting_.reset();
    // Each slot is emptied before its request is cancelled, so a repeated call finds nothing left
    // to cancel.
    for (auto* slot : {&updataSync_, &loadAdvertSync_, &downPicSync_})
        if (*slot) std::exchange(*slot, nullptr)->requestCancel();
    if (versionCheck_) std::exchange(versionCheck_, nullptr)->cancel();
    services_->favorites().cancelFavoritesRequest();
}

void AppDelegate::downPic(const Json& reply) {
    // The screen is asked before the thread starts; the thread works on its own copies of the
    // answer and the reply.
    const bool tall = isTallScreen();
    platform::detachThread("launch-pictures", [reply, tall] { LaunchPictureStore::downPic(reply, tall); });
}

void AppDelegate::loadAdvert(const Json& reply) {
    // Only an accepted answer with its list replaces the advertisements kept.
    if (!isReplyEnvelope(reply) || !RequestForm::succeeded(reply) || !reply.contains("obj") || reply["obj"].is_null())
        return;
    ReadPlist lists;
    platform::PropertyList::writeLater(lists.getListPath("广告"), Json::array({reply["obj"]}));
}

void AppDelegate::updata(const Json& reply) {
    const Json& counts = platform::jsonArray(reply, "obj");
    // Both counts are needed, the journals' first and the archives' second; a shorter list leaves
    // the saved notice and the badges as they were.
    if (counts.size() < 2) return;
    const Json datestr = reply.is_object() && reply.contains("datestr") ? reply["datestr"] : Json();
    const long long count0 = platform::jsonIntValue(counts[0]);
    const long long count1 = platform::jsonIntValue(counts[1]);
    ReadPlist lists;
    Json notice{{"Journal", counts[0]}, {"archive", counts[1]}};
    if (!datestr.is_null()) notice["datestr"] = datestr;
    updataArray_ = Json::array({notice});
    platform::PropertyList::writeLater(lists.getListPath("更新提示"), updataArray_);

    auto center = platform::NotificationCenter::defaultCenter();
    // Tab 1 is the journals and tab 2 the archives, counted from 0 with the home tab first.
    // Without a tab bar a later count for the same tab replaces the waiting one; the notification
    // is posted either way.
    auto mark = [&](long tab, const Json& count) {
        const std::string text = platform::jsonTextValue(count).value_or("");
        if (tabBar_) {
            tabBar_->setBadge(tab, text);
        } else {
            pendingBadges_[tab] = text;
        }
        center->post(tab == 1 ? "isupdata1" : "isupdata2");
    };
    const Json acknowledgedList = lists.getPlistList("已点击更新");
    // With no usable record of what was acknowledged, every nonzero count is marked and a record
    // of zeros is stored. Counts of 3 and 0 put 3 on the journals tab only, and the next reply
    // with the same datestr is compared with those zeros.
    if (!acknowledgedList.is_array() || acknowledgedList.empty() || !acknowledgedList[0].is_object()) {
        if (count0 != 0) mark(1, counts[0]);
        if (count1 != 0) mark(2, counts[1]);
        Json seen{{"Journal", 0}, {"archive", 0}};
        if (!datestr.is_null()) seen["datestr"] = datestr;
        platform::PropertyList::writeLater(lists.getListPath("已点击更新"), Json::array({seen}));
        return;
    }
    const Json& acknowledged = acknowledgedList[0];
    // A record without a datestr never counts as the same day, so its counts are not compared.
    const bool sameDay = acknowledged.contains("datestr") && acknowledged["datestr"] == datestr;
    if (sameDay) {
        // The badge shows the whole count, not the difference: with 3 acknowledged and 5 reported
        // it reads 5, and with 5 acknowledged it is not marked.
        if (platform::jsonInt(acknowledged, "Journal") != count0 && count0 > 0) mark(1, counts[0]);
        if (platform::jsonInt(acknowledged, "archive") == count1) return;
        if (count1 > 0) mark(2, counts[1]);
    } else {
        // Under another datestr the acknowledged counts no longer matter, and any positive count
        // is marked.
        if (count0 > 0) mark(1, counts[0]);
        if (count1 == 0) return;
        if (count1 > 0) mark(2, counts[1]);
    }
}

}  // namespace paperlark
