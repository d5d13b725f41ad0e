#include "article/CommentWrites.h"

#include <optional>
#include <utility>
#include <vector>

#include "account/JsonRequest.h"
#include "account/ServiceWrite.h"
#include "article/CommentVotes.h"
#include "core/data/Notifications.h"
#include "core/data/Session.h"
#include "core/net/NTDataService.h"
#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"

namespace paperlark {

using namespace platform;

namespace {

// The servlet address and every value percent-encoded, in this order.
std::string writeURL(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string url = ServletAddress::url(ServletAddress::kReview) + "?";
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i) url += "&";
        url += pairs[i].first + "=" + percentEscape(pairs[i].second);
    }
    return url;
}

}  // namespace

std::shared_ptr<CommentWrites> CommentWrites::create(Calls calls) {
    return std::shared_ptr<CommentWrites>(new CommentWrites(std::move(calls)));
}

CommentWrites::~CommentWrites() {
    // What was sent goes on: the page stops listening.
    for (const auto& weak : sent_)
        if (auto write = weak.lock()) write->leave();
}

void CommentWrites::comment(const std::string& uid, const std::string& text) {
    start(
        Kind::Comment,
        [uid, text](const std::string& key) {
            return writeURL({{"m", "CreateReview"},
                             {"sessionKey", key},
                             {"appName", "literature"},
                             {"title", ""},
                             {"content", text},
                             {"itemid", uid},
                             {"source", "Literature"}});
        },
        uid);
}

void CommentWrites::vote(const std::string& commentId, bool up) {
    start(
        up ? Kind::Support : Kind::Oppose,
        [commentId, up](const std::string& key) {
            return writeURL({{"m", "CommentAttitude"},
                             {"sessionKey", key},
                             {"commentItemId", commentId},
                             {"attitude", up ? "true" : "false"}});
        },
        commentId);
}

void CommentWrites::start(Kind kind, std::function<std::string(const std::string&)> url, const std::string& commentId) {
    // A newer request of the kind takes the place of one still waiting.
    auto& token = waiting_[static_cast<int>(kind)];
    token = std::make_shared<int>(0);
    std::weak_ptr<CommentWrites> weak = shared_from_this();
    calls_.context->session().whenSessionKeyReady(
        token, [weak, kind, url = std::move(url), commentId](const std::optional<std::string>& key) {
            if (auto me = weak.lock()) {
                me->waiting_[static_cast<int>(kind)].reset();
                // No key could be had: nothing goes, and the write fails as one that found no way there.
                if (!key) return me->calls_.failed(NTDataService::kFailureMessage);
                me->send(kind, url(*key), commentId, *key);
            }
        });
}

void CommentWrites::send(Kind kind, const std::string& url, const std::string& commentId, const std::string& key) {
    auto& slot = kind == Kind::Comment   ? commentConnection_
                 : kind == Kind::Support ? supportConnection_
                                         : opposeConnection_;
    std::weak_ptr<CommentWrites> weak = shared_from_this();
    auto write = ServiceWrite::begin();
    std::erase_if(sent_, [](const std::weak_ptr<ServiceWrite>& w) { return w.expired(); });
    sent_.push_back(write);
    slot = JsonRequest::send(RequestForm::request(url, "POST"),
                             [weak, write, kind, commentId, key](const URLResponse& response, const std::string& body,
                                                                 const std::optional<NetError>& error) {
                                 const bool transferred = !error && response.statusCode < 400;
                                 write->answered(
                                     [&] {
                                         if (transferred) applied(kind, commentId, body);
                                     },
                                     [&] {
                                         auto me = weak.lock();
                                         if (!me) return;
                                         if (!transferred) {
                                             const auto code = error ? error->code : NetError::BadServerResponse;
                                             return me->calls_.failed(code == NetError::NotConnectedToInternet
                                                                          ? "亲，好像未连接网络哦"
                                                                          : "亲，网络连接不畅");
                                         }
                                         me->finished(kind, commentId, body, key);
                                     });
                             });
    write->keep(slot);
}

void CommentWrites::applied(Kind kind, const std::string& commentId, const std::string& body) {
    if (!RequestForm::succeeded(RequestForm::parseReply(body))) return;
    if (kind == Kind::Comment) {
        // Every page of the article on show follows it (commentId holds the article's uid here).
        NotificationCenter::defaultCenter()->post(notifications::kCommentCountChanged, {}, Json{{"uid", commentId}});
        return;
    }
    CommentVotes::remember(commentId);
    // Every comment page on show follows it: the count, and its vote button.
    NotificationCenter::defaultCenter()->post(notifications::kCommentVoted, {},
                                              Json{{"commentId", commentId}, {"up", kind == Kind::Support}});
}

void CommentWrites::finished(Kind kind, const std::string& commentId, const std::string& body, const std::string& key) {
    const Json reply = RequestForm::parseReply(body);
    // Only the server's yes is a success; otherwise its reason is shown and nothing changes. A refusal of
    // the user's key is the session's to tell.
    if (!RequestForm::succeeded(reply)) {
        if (Session::tellsOfReply(reply, key)) return;
        const char* fallback = kind == Kind::Comment ? "评论失败" : kind == Kind::Support ? "支持失败" : "反对失败";
        const auto reason = RequestForm::reason(reply);
        if (!reason) return calls_.refused(fallback);
        calls_.refused(trim(*reason).empty() ? NTDataService::kFailureMessage : *reason);
        return;
    }
    calls_.done(kind, commentId);
}

}  // namespace paperlark
