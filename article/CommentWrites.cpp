#include "article/CommentWrites.h"

#include <optional>
#include <utility>
#include <vector>

#include "account/JsonRequest.h"
#include "account/ServiceWrite.h"
#include "article/CommentVotes.h"
#include "core/data/Notifications.h"
#include "core/data/Session.h"
#include "core/net/ListReplyStore.h"
#include "core/net/NTDataService.h"
#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"
#include "core/views/AlertView.h"
#include "core/views/ViewDisplay.h"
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

CommentWriteState& CommentWriteState::of(AppContext& context) {
    return *context.attached<CommentWriteState>([] { return std::make_shared<CommentWriteState>(); });
}

bool CommentWrites::isVoting(AppContext& context, const std::string& commentId) {
    return CommentWriteState::of(context).voting.contains(commentId);
}

std::optional<std::string> CommentWrites::takeDraft(AppContext& context, const std::string& uid) {
    auto& drafts = CommentWriteState::of(context).drafts;
    const auto found = drafts.find(uid);
    if (found == drafts.end()) return std::nullopt;
    std::string text = std::move(found->second);
    drafts.erase(found);
    return text;
}

std::shared_ptr<CommentWrites> CommentWrites::create(Calls calls) {
    return std::shared_ptr<CommentWrites>(new CommentWrites(std::move(calls)));
}

CommentWrites::~CommentWrites() {
    // What was sent goes on: the page stops listening.
    for (const auto& weak : sent_)
        if (auto write = weak.lock()) write->leave();
}

void CommentWrites::comment(const std::string& uid, const std::string& text, const std::string& itemID) {
    start({Kind::Comment, uid, text, itemID, calls_.context->session().loggedInUserID()},
          [uid, text](const std::string& key) {
              return writeURL({{"m", "CreateReview"},
                               {"sessionKey", key},
                               {"appName", "literature"},
                               {"title", ""},
                               {"content", text},
                               {"itemid", uid},
                               {"source", "Literature"}});
          });
}

void CommentWrites::vote(const std::string& commentId, bool up) {
    // From the tap: the comment takes no second vote while this one is on its way.
    CommentWriteState::of(*calls_.context).voting.insert(commentId);
    start({up ? Kind::Support : Kind::Oppose, commentId, {}, {}, calls_.context->session().loggedInUserID()},
          [commentId, up](const std::string& key) {
              return writeURL({{"m", "CommentAttitude"},
                               {"sessionKey", key},
                               {"commentItemId", commentId},
                               {"attitude", up ? "true" : "false"}});
          });
}

void CommentWrites::start(Sent sent, std::function<std::string(const std::string&)> url) {
    // A newer request of the kind takes the place of one still waiting.
    auto& token = waiting_[static_cast<int>(sent.kind)];
    token = std::make_shared<int>(0);
    std::weak_ptr<CommentWrites> weak = shared_from_this();
    calls_.context->session().whenSessionKeyReady(
        token, [weak, sent = std::move(sent), url = std::move(url)](const std::optional<std::string>& key) {
            auto me = weak.lock();
            if (!me) return;
            me->waiting_[static_cast<int>(sent.kind)].reset();
            if (key) return me->send(sent, url(*key), *key);
            // No key could be had: nothing goes, and the write fails as one that found no way there.
            if (sent.kind != Kind::Comment) {
                CommentWriteState::of(*me->calls_.context).voting.erase(sent.target);
                NotificationCenter::defaultCenter()->post(notifications::kCommentVoteEnded, {},
                                                          Json{{"commentId", sent.target}});
            }
            me->calls_.failed(NTDataService::kFailureMessage);
        });
}

void CommentWrites::send(const Sent& sent, const std::string& url, const std::string& key) {
    auto& slot = sent.kind == Kind::Comment   ? commentConnection_
                 : sent.kind == Kind::Support ? supportConnection_
                                              : opposeConnection_;
    std::weak_ptr<CommentWrites> weak = shared_from_this();
    std::weak_ptr<AppContext> context = calls_.context;
    auto write = ServiceWrite::begin();
    std::erase_if(sent_, [](const std::weak_ptr<ServiceWrite>& w) { return w.expired(); });
    sent_.push_back(write);
    slot =
        JsonRequest::send(RequestForm::request(url, "POST", RequestForm::kWriteTimeoutSeconds),
                          [weak, context, write, sent, key](const URLResponse& response, const std::string& body,
                                                            const std::optional<NetError>& error) {
                              const bool transferred = !error && response.statusCode < 400;
                              const Json reply = transferred ? RequestForm::parseReply(body) : Json();
                              const auto words = wordsFor(
                                  sent.kind, transferred,
                                  error ? error->code : static_cast<int>(NetError::BadServerResponse), reply, key);
                              write->answered(
                                  [&] {
                                      if (auto shared = context.lock())
                                          applied(*shared, sent, !weak.expired(), words, reply);
                                  },
                                  [&] {
                                      auto me = weak.lock();
                                      if (!me) return;
                                      if (!words) {
                                          if (RequestForm::succeeded(reply))
                                              me->calls_.done(sent.kind, sent.kind == Kind::Comment ? "" : sent.target);
                                          return;
                                      }
                                      if (!transferred) return me->calls_.failed(*words);
                                      me->calls_.refused(*words);
                                  });
                          });
    write->keep(slot);
}

std::optional<std::string> CommentWrites::wordsFor(Kind kind, bool transferred, int errorCode, const Json& reply,
                                                   const std::string& key) {
    if (!transferred)
        return errorCode == NetError::NotConnectedToInternet ? "亲，好像未连接网络哦" : "亲，网络连接不畅";
    // Only the server's yes is a success; otherwise its reason is shown and nothing changes. A refusal of
    // the user's key is the session's to tell.
    if (RequestForm::succeeded(reply) || Session::tellsOfReply(reply, key)) return std::nullopt;
    const char* fallback = kind == Kind::Comment ? "评论失败" : kind == Kind::Support ? "支持失败" : "反对失败";
    const auto reason = RequestForm::reason(reply);
    if (!reason) return fallback;
    return trim(*reason).empty() ? std::string(NTDataService::kFailureMessage) : *reason;
}

void CommentWrites::applied(AppContext& context, const Sent& sent, bool listened,
                            const std::optional<std::string>& words, const Json& reply) {
    auto& state = CommentWriteState::of(context);
    const bool succeeded = RequestForm::succeeded(reply);
    if (sent.kind != Kind::Comment) {
        state.voting.erase(sent.target);
        // A vote the service counted, now or before the device stopped waiting for it, is the device's:
        // the comment takes no other.
        if (succeeded || RequestForm::reason(reply).value_or("") == kAlreadyVoted) CommentVotes::remember(sent.target);
        // Every comment page on show follows it: the count of a vote counted now, and its vote button.
        if (succeeded)
            NotificationCenter::defaultCenter()->post(
                notifications::kCommentVoted, {}, Json{{"commentId", sent.target}, {"up", sent.kind == Kind::Support}});
        NotificationCenter::defaultCenter()->post(notifications::kCommentVoteEnded, {},
                                                  Json{{"commentId", sent.target}});
        return;
    }
    if (succeeded) {
        state.drafts.erase(sent.target);
        // The article's stored item counts it, for the page opened from a list before the list reloads;
        // every page of the article on show follows it.
        if (!sent.itemID.empty()) ListReplyStore::countComment(sent.itemID);
        NotificationCenter::defaultCenter()->post(notifications::kCommentCountChanged, {}, Json{{"uid", sent.target}});
        return;
    }
    // Not taken after its page was left: the reader who wrote it hears so where he is, and the text waits
    // for the next comment page of the article. A reader who has gone hears nothing.
    if (listened || !words || context.session().loggedInUserID() != sent.reader) return;
    state.drafts[sent.target] = sent.text;
    AlertView::sayOverTheWindow(ViewDisplay::of(context), *words);
}

}  // namespace paperlark
