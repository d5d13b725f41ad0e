#include "core/net/ChoiceSave.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "account/JsonRequest.h"
#include "core/data/AppContext.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/net/TransferThreads.h"

namespace paperlark {

using platform::Json;

namespace {

constexpr std::string_view kChoiceThread = "the choice of fields";

bool usable(const std::string& key) {
    return !key.empty() && key != "null" && key != "(null)";
}

std::optional<platform::URLRequest> saveRequest(const Json& ids, const std::string& key) {
    if (!ids.is_array()) return std::nullopt;
    std::string idArr;
    for (const auto& id : ids) idArr += RequestForm::valueText(id) + ",";
    const std::string body = platform::formEncode({{"idArr", idArr},
                                                   {"m", "SaveSpecialtyByDeviceID"},
                                                   {"groupName", "literature"},
                                                   {RequestForm::kSessionKey, key}});
    auto request = platform::URLRequest::formPost(ServletAddress::userNew(), body, ChoiceSave::kTimeoutSeconds);
    request.cachePolicy = platform::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    return request;
}

// The waiting choice, from the moment it is posted until its answer has had all its effects. It belongs
// to the main loop it began on.
struct Posted {
    bool underWay = false;
    // Sent with a key: what follows the choice waits for its answer, at most the save's own time.
    bool sent = false;
    std::uint64_t loop = 0;
    Json ids;
    std::weak_ptr<SpecialtySaveDelegate> delegate;
    std::shared_ptr<int> token;  // while it waits for a key
    std::shared_ptr<void> kept;  // what the poster asked to keep until the answer
    std::shared_ptr<JsonRequest> connection;
    std::vector<std::pair<std::weak_ptr<int>, std::function<void()>>> after;  // the lists waiting for the answer
};

Posted& posted() {
    static Posted slot;
    if (slot.loop != platform::RunLoop::main().serial()) {
        slot = {};
        slot.loop = platform::RunLoop::main().serial();
    }
    return slot;
}

}  // namespace

std::string ChoiceSave::filePath() {
    return platform::Sandbox::documents() + "/Sprcialty.plist";
}

bool ChoiceSave::followsTheChoice(const std::string& method) {
    // The feed and the journals recommended are read for the fields chosen; the banner, the picks and
    // what everyone reads are not.
    return method == "GetLiteratureByUserOrDeviceID" || method == "getRemmendJournalByUserDeviceID";
}

std::string ChoiceSave::wordsOf(const std::optional<platform::NetError>& error, const Json& reply) {
    if (error) return kNotSaved;
    const std::string reason = RequestForm::reason(reply).value_or("");
    return reason.find_first_not_of(" \t\r\n") == std::string::npos ? std::string(kNotSaved) : reason;
}

void ChoiceSave::keepWaiting(const Json& ids) {
    // A choice that waits for the device's key is kept on the device meanwhile: a start before the
    // service filed it sends it again.
    if (!RequestForm::requestSession().storedSessionKey()) platform::PropertyList::writeLater(filePath(), ids);
}

std::optional<std::string> ChoiceSave::record(const Json& ids, const std::optional<platform::NetError>& error,
                                              const std::string& body) {
    std::optional<std::string> failure;
    if (error) {
        ApplicationConfig::set("isSprcialty", false, true);
        platform::log("Something wrong: %@", error->description);
        failure = wordsOf(error, Json());
    } else {
        const Json reply = RequestForm::parseReply(body);
        const bool saved = RequestForm::succeeded(reply);
        // Recorded even on a first start with no settings file yet, or the chooser would come back.
        ApplicationConfig::set("isSprcialty", saved, true);
        if (!saved) failure = wordsOf(std::nullopt, reply);
    }
    // The service has it: nothing waits on the device any more (a write still queued is dropped too).
    if (failure)
        platform::PropertyList::write(filePath(), ids);
    else
        platform::Sandbox::removePath(filePath());
    return failure;
}

void ChoiceSave::tell(const std::weak_ptr<SpecialtySaveDelegate>& delegate, const std::optional<std::string>& failure) {
    auto target = delegate.lock();
    if (!target) return;
    if (failure)
        target->setfailwithMessage(*failure);
    else
        target->setsuccess();
}

std::shared_ptr<JsonRequest> ChoiceSave::send(const Json& ids, const std::string& key,
                                              const std::function<void(const std::optional<std::string>&)>& told) {
    // Without a usable key (offline: none could come) nothing is sent; the choice stays on file.
    if (!usable(key)) {
        const platform::NetError offline = platform::NetError::make(platform::NetError::NotConnectedToInternet);
        platform::TransferThreads::detach([ids, offline, told] {
            auto failure = record(ids, offline, {});
            platform::RunLoop::main().post([told, failure = std::move(failure)] { told(failure); });
        });
        return nullptr;
    }
    const auto request = saveRequest(ids, key);
    if (!request) {
        // Nothing that can be sent (not a list of ids): a failure, told as any other.
        platform::RunLoop::main().post([told] { told(std::string(kNotSaved)); });
        return nullptr;
    }
    // The request kit hears a refusal of the key it went with.
    return JsonRequest::send(*request, [ids, told](const platform::URLResponse&, const std::string& body,
                                                   const std::optional<platform::NetError>& error) {
        // What the answer leaves on the device (the flag, the waiting list: file writes) is written on a
        // worker of the network layer; the caller hears it on the main loop after.
        platform::TransferThreads::detach([ids, error, body, told] {
            auto failure = record(ids, error, body);
            platform::RunLoop::main().post([told, failure = std::move(failure)] { told(failure); });
        });
    });
}

void ChoiceSave::save(const Json& ids, const std::weak_ptr<SpecialtySaveDelegate>& delegate,
                      std::shared_ptr<void> keep) {
    platform::assertMainThread(kChoiceThread);
    if (!ids.is_array()) return;
    keepWaiting(ids);
    const std::uint64_t loop = platform::RunLoop::main().serial();
    const std::shared_ptr<void> owner = keep ? keep : std::make_shared<int>(0);
    RequestForm::requestSession().whenSessionKeyStored(
        owner, [owner, ids, delegate, loop](const std::optional<std::string>& key) {
            send(ids, key.value_or(""), [owner, delegate, loop](const std::optional<std::string>& failure) {
                if (platform::RunLoop::main().serial() == loop) tell(delegate, failure);
            });
        });
}

bool ChoiceSave::post(const Json& ids, const std::weak_ptr<SpecialtySaveDelegate>& delegate,
                      std::shared_ptr<void> keep) {
    platform::assertMainThread(kChoiceThread);
    auto& slot = posted();
    if (slot.underWay || !ids.is_array()) return false;
    slot.underWay = true;
    slot.ids = ids;
    slot.delegate = delegate;
    slot.kept = std::move(keep);
    slot.token = std::make_shared<int>(0);
    keepWaiting(ids);
    // The background's registration tries bring the key when nobody asks for one; a list's key, or a
    // log-in's, sends it sooner (beforeList, sendWaiting).
    RequestForm::requestSession().whenSessionKeyStored(
        slot.token, [](const std::optional<std::string>& key) { sendPosted(key.value_or("")); });
    return true;
}

void ChoiceSave::sendPosted(const std::string& key) {
    auto& slot = posted();
    if (!slot.underWay || slot.sent) return;
    slot.token.reset();
    slot.sent = true;
    const std::uint64_t loop = platform::RunLoop::main().serial();
    slot.connection = send(slot.ids, key, [loop, key](const std::optional<std::string>& failure) {
        if (platform::RunLoop::main().serial() != loop) return;
        // A key replaced while the choice was on its way (a log-in retires the device's) is why it was
        // refused: it goes again with the key stored now, and only that answer is told.
        const auto now = RequestForm::requestSession().storedSessionKey();
        if (failure && now && usable(*now) && *now != key) {
            posted().sent = false;
            return sendPosted(*now);
        }
        // The slot lets go only once the answer has had its effects: a list that the words start (a frame
        // built on a failure) finds the choice under way and does not send it again at once; the next
        // one does.
        tell(posted().delegate, failure);
        const auto ended = std::exchange(posted(), {});
        for (const auto& [token, then] : ended.after)
            if (!token.expired()) then();
    });
}

bool ChoiceSave::isUnderWay() {
    return posted().underWay;
}

void ChoiceSave::resendWaiting(AppContext& context) {
    if (!context.device().isConnect() || context.settings().isSpecialtySuccess()) return;
    sendWaiting();
}

void ChoiceSave::sendWaiting() {
    platform::assertMainThread(kChoiceThread);
    if (posted().underWay) {
        // A choice waiting for a key goes with the one stored now (a log-in's, a registration's).
        if (const auto key = RequestForm::requestSession().storedSessionKey(); key && usable(*key)) sendPosted(*key);
        return;
    }
    const auto ids = platform::PropertyList::read(filePath());
    if (!ids || !ids->is_array()) return;
    post(*ids);
}

void ChoiceSave::beforeList(const std::string& method, const std::string& key, const std::weak_ptr<int>& token,
                            std::function<void()> then) {
    platform::assertMainThread(kChoiceThread);
    // The key the list has is the waiting choice's too: it goes first, so the first feed follows it.
    if (posted().underWay && usable(key)) sendPosted(key);
    const auto& slot = posted();
    if (!followsTheChoice(method) || !slot.underWay || !slot.sent) return then();
    posted().after.emplace_back(token, std::move(then));
}

}  // namespace paperlark
