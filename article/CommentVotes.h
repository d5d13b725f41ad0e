#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

namespace paperlark {

// The comment page's votes: the panel with "支持+1" and "反对—1" that a row's vote button opens for that
// row (fading in and out), and the vote list: the comments this device voted on, up or down, kept in
// the "support" list of the Caches folder (for every user alike).
class CommentVotes {
public:
    // The panel, hidden, into root; its buttons send "supportAction:" and "opposeAction:" to target.
    // The panel sits centred across a screen screenWidth points wide.
    void build(const std::shared_ptr<platform::View>& root, const std::shared_ptr<platform::Responder>& target,
               float screenWidth);
    // The panel shows, in front, for row; hide fades it out when it shows.
    void open(long row);
    void hide();
    // The row the panel was opened for last (-1 before any).
    long row() const { return commNumber_; }

    // The vote list read again from its file (empty when there is none).
    void read();
    bool hasVoted(const std::string& commentId) const;
    // commentId joins the vote list, which is written whole.
    void record(const std::string& commentId);
    // The same for the device's vote list on file, whatever page shows it: a vote the service counted
    // is the device's even when its page was left before the answer.
    static void remember(const std::string& commentId);
    const platform::Json& list() const { return plistDic_; }

    const std::shared_ptr<platform::View>& panel() const { return commentView_; }

private:
    platform::Json plistDic_ = platform::Json::object();
    long commNumber_ = -1;
    std::shared_ptr<platform::View> commentView_;
};

}  // namespace paperlark
