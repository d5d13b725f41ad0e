#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/data/AppContext.h"
#include "platform/foundation/Json.h"

namespace paperlark {

class JsonRequest;
class ServiceWrite;

// What the comment writes keep beside the pages, in the application's context: the votes under way
// (their buttons take no second vote until the answer) and the text of comments the service did not take
// after their page was left (the next comment page of that article offers it again).
struct CommentWriteState {
    std::set<std::string> voting;
    std::map<std::string, std::string> drafts;  // by the article's uid
    static CommentWriteState& of(AppContext& context);
};

// The comment page's writing requests: a new comment on an article, and a vote up or down on a comment.
// Each is a POST to the review servlet with its values, percent-encoded, in the address. Once sent, each
// is a write the service acts on (ServiceWrite): the part going with its page stops the page listening
// and never cancels it, and its yes reaches the device whatever became of the page (a vote joins the
// device's vote list, a new comment changes the article's count). A newer request of a kind takes the
// place of one still waiting for the login key (a device without one has it wait for its registration in
// the background).
class CommentWrites : public std::enable_shared_from_this<CommentWrites> {
public:
    enum class Kind { Comment, Support, Oppose };
    struct Calls {
        // The page's application context, whose session signs the requests.
        std::shared_ptr<AppContext> context;
        // The server said yes (commentId: the comment voted on; empty for a new comment).
        std::function<void(Kind kind, const std::string& commentId)> done;
        // The server said no: its reason, the request kit's failure words for a blank one, or the kind's own
        // words without any. Not called for a refusal the session tells the reader of (the login key found
        // dead): that is said once, by the session.
        std::function<void(const std::string& reason)> refused;
        // The request did not get through: what to tell the reader.
        std::function<void(const std::string& text)> failed;
    };

    static std::shared_ptr<CommentWrites> create(Calls calls);
    ~CommentWrites();
    CommentWrites(const CommentWrites&) = delete;
    CommentWrites& operator=(const CommentWrites&) = delete;

    // The service's words when a comment was already voted on (from this device, or a vote it counted
    // after the device stopped waiting).
    static constexpr const char* kAlreadyVoted = "您已经评价过这条评论";

    // A new comment with text on the article uid; itemID names the article's stored item, whose comment
    // count follows ("" when unknown).
    void comment(const std::string& uid, const std::string& text, const std::string& itemID = "");
    // A vote on the comment commentId; until its answer the comment takes no other vote.
    void vote(const std::string& commentId, bool up);
    // Whether a vote on commentId is on its way.
    static bool isVoting(AppContext& context, const std::string& commentId);
    // The text of a comment on uid that the service did not take after its page was left, given once.
    static std::optional<std::string> takeDraft(AppContext& context, const std::string& uid);

private:
    explicit CommentWrites(Calls calls) : calls_(std::move(calls)) {}
    // What one request is about.
    struct Sent {
        Kind kind;
        std::string target;  // the comment voted on, or the article's uid
        std::string text;    // a comment's text
        std::string itemID;  // a comment's stored item
        std::string reader;  // the user it was sent for
    };
    // Sends the address url makes of the login key, once the key is there.
    void start(Sent sent, std::function<std::string(const std::string& key)> url);
    // key: the login key the request goes with.
    void send(const Sent& sent, const std::string& url, const std::string& key);
    // The answer applied to the device, heard or not: the vote list, the article's comment count, a
    // comment's text kept and its failure told over the window when its page was left.
    static void applied(AppContext& context, const Sent& sent, bool listened, const std::optional<std::string>& words,
                        const platform::Json& reply);
    // What to tell the reader of an answer: nothing for a yes, or for a refusal the session tells.
    static std::optional<std::string> wordsFor(Kind kind, bool transferred, int errorCode, const platform::Json& reply,
                                               const std::string& key);

    Calls calls_;
    std::shared_ptr<JsonRequest> commentConnection_, supportConnection_, opposeConnection_;
    // A kind's request while it waits for the key.
    std::shared_ptr<int> waiting_[3];
    // The writes sent, left when the part goes.
    std::vector<std::weak_ptr<ServiceWrite>> sent_;
};

}  // namespace paperlark
