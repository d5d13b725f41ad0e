#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/AppContext.h"

namespace paperlark {

class JsonRequest;
class ServiceWrite;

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

    // A new comment with text on the article uid.
    void comment(const std::string& uid, const std::string& text);
    // A vote on the comment commentId.
    void vote(const std::string& commentId, bool up);

private:
    explicit CommentWrites(Calls calls) : calls_(std::move(calls)) {}
    // Sends the address url makes of the login key, once the key is there.
    void start(Kind kind, std::function<std::string(const std::string& key)> url, const std::string& commentId);
    // key: the login key the request goes with.
    void send(Kind kind, const std::string& url, const std::string& commentId, const std::string& key);
    // The service's yes applied to the device, heard or not: the vote list, the article's comment count.
    static void applied(Kind kind, const std::string& commentId, const std::string& body);
    void finished(Kind kind, const std::string& commentId, const std::string& body, const std::string& key);

    Calls calls_;
    std::shared_ptr<JsonRequest> commentConnection_, supportConnection_, opposeConnection_;
    // A kind's request while it waits for the key.
    std::shared_ptr<int> waiting_[3];
    // The writes sent, left when the part goes.
    std::vector<std::weak_ptr<ServiceWrite>> sent_;
};

}  // namespace paperlark
