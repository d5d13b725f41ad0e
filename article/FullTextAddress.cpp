/*
 * Asks the server for a full text's file address and starts the download from the answer. ask()
 * puts the request in a shared list that owns it, so it outlives the page; isAsking(), follow()
 * and detach() search that list. Success and failure both finish in end(), which takes the request
 * out and tells the page, or the window if no page listens. The list has no lock, and ask()
 * insists on the main thread.
 */
#include "article/FullTextAddress.h"

#include <algorithm>
#include <vector>

#include "article/NTDownLoadService.h"
#include "core/data/Session.h"
#include "core/net/ServletAddress.h"
#include "core/views/AlertView.h"
#include "core/views/ViewDisplay.h"
#include "platform/foundation/MainThread.h"

namespace paperlark {

using platform::Json;

namespace {

// The requests under way; each keeps itself here until its answer.
std::vector<std::shared_ptr<FullTextAddress>>& underWay() {
    static std::vector<std::shared_ptr<FullTextAddress>> requests;
    return requests;
}

// Compares ownership and not the pointed-to object, so it needs no lock() and still works once a
// receiver has been destroyed. Two empty pointers count as the same.
bool sameReceiver(const std::weak_ptr<platform::DownloadDelegate>& a,
                  const std::weak_ptr<platform::DownloadDelegate>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

// Does not look for a request already under way; callers check isAsking() first to keep to one per
// reader and attachment.
void FullTextAddress::ask(AppContext& context, const std::string& userID, const std::string& attachId,
                          std::weak_ptr<platform::DownloadDelegate> receiver, Ended ended) {
    platform::assertMainThread("a full text's address");
    std::shared_ptr<FullTextAddress> request(new FullTextAddress());
    request->context_ = context.weak_from_this();
    request->userID_ = userID;
    request->attachId_ = attachId;
    request->receiver_ = std::move(receiver);
    request->ended_ = std::move(ended);
    request->service_ = NTDataService::initTheService();
    // Listed before the service is called, so that an answer arriving within the call finds the
    // request there to remove. Listed afterwards, it would stay and isAsking() would remain true.
    underWay().push_back(request);
    request->service_->DataGetServiceWithParams(Json{{"m", "DownloadPDF"}, {"attachId", attachId}},
                                                ServletAddress::literature(), request, {});
}

bool FullTextAddress::isAsking(const std::optional<std::string>& userID, const std::string& attachId) {
    if (!userID) return false;
    return std::any_of(underWay().begin(), underWay().end(), [&](const auto& request) {
        return request->userID_ == *userID && request->attachId_ == attachId;
    });
}

void FullTextAddress::follow(const std::optional<std::string>& userID, const std::string& attachId,
                             std::weak_ptr<platform::DownloadDelegate> receiver, Ended ended) {
    if (!userID) return;
    for (const auto& request : underWay())
        if (request->userID_ == *userID && request->attachId_ == attachId) {
            // Replaces the earlier listener, which then hears nothing more. Both values are
            // copied, as the loop may reach another match.
            request->receiver_ = receiver;
            request->ended_ = ended;
        }
}

void FullTextAddress::detach(const std::weak_ptr<platform::DownloadDelegate>& receiver) {
    for (const auto& request : underWay())
        if (sameReceiver(request->receiver_, receiver)) {
            request->receiver_.reset();
            // Without a callback, end() says a failure over the window.
            request->ended_ = nullptr;
        }
}

bool FullTextAddress::forTheReader() const {
    auto context = context_.lock();
    return context && context->session().isLoggedIn() && context->session().getUserID().value_or("") == userID_;
}

void FullTextAddress::DataSucceedwithData(const Json& reply, const std::shared_ptr<NTDataService>&) {
    auto keep = shared_from_this();
    // A reply without "obj" gives a null value here, which fails the string test below and ends as
    // not started, with no words to show.
    const auto obj = reply.is_object() && reply.contains("obj") ? reply["obj"] : Json();
    bool started = false;
    // A reader who has gone gets no file: the answer changes nothing.
    if (forTheReader() && obj.is_string() && !obj.get<std::string>().empty())
        started =
            NTDownLoadService::initWithTheId(attachId_, obj.get<std::string>(), receiver_, userID_)->DownLoadAction();
    end(started, "");
}

void FullTextAddress::DataFailWithMessage(const std::string& message, const std::shared_ptr<NTDataService>&) {
    end(false, message);
}

void FullTextAddress::end(bool started, const std::string& message) {
    // The list may hold the last owner, so this pointer keeps the request alive through the rest
    // of the method.
    auto keep = shared_from_this();
    // Removed before the callback runs, so a page that checks isAsking() from there gets false and
    // can ask again.
    std::erase(underWay(), keep);
    service_->setDelegate({});
    service_.reset();
    // After a log-out or a change of reader, neither the page nor the window is told.
    if (!forTheReader()) return;
    if (ended_) return ended_(started, message);
    // The article was left: the reader hears where he is now.
    if (auto context = context_.lock(); context && !message.empty())
        AlertView::sayOverTheWindow(ViewDisplay::of(*context), message);
}

}  // namespace paperlark
