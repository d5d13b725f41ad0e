/*
 * Shows one shared vote panel for whichever row was tapped and keeps the device's vote list in the
 * "support" plist. build comes before open, which needs the panel; hide does nothing without one.
 * hasVoted looks only at the copy in memory, so read fills it first; record stores a vote through
 * remember, then reads the list again.
 */
#include "article/CommentVotes.h"

#include "article/MyAnimation.h"
#include "core/data/ReadPlist.h"
#include "core/views/LoginImageView.h"
#include "platform/foundation/PropertyList.h"

namespace paperlark {

using namespace platform;

void CommentVotes::build(const std::shared_ptr<View>& root, const std::shared_ptr<Responder>& target,
                         float screenWidth) {
    commentView_ = LoginImageView::init()->addCommentImageView(target, screenWidth);
    commentView_->setHidden(true);
    // The panel lies over the list; it goes away as a tap on the list puts it away.
    std::weak_ptr<View> panel = commentView_;
    // Held weakly, so the handler does not keep the panel alive; once the panel is gone or hidden
    // it does nothing.
    commentView_->setShownOver([panel] {
        auto shown = panel.lock();
        if (!shown || shown->isHidden()) return;
        MyAnimation::animationImageView(shown);
        shown->setHidden(true);
    });
    root->addSubview(commentView_);
}

void CommentVotes::open(long row) {
    commNumber_ = row;
    MyAnimation::animationImageView(commentView_);
    commentView_->setHidden(false);
    if (auto root = commentView_->superview()) root->bringSubviewToFront(commentView_);
}

void CommentVotes::hide() {
    if (!commentView_ || commentView_->isHidden()) return;
    MyAnimation::animationImageView(commentView_);
    commentView_->setHidden(true);
}

void CommentVotes::read() {
    const Json list = ReadPlist().getPlistContent("support");
    plistDic_ = list.is_object() ? list : Json::object();
}

bool CommentVotes::hasVoted(const std::string& commentId) const {
    const auto found = plistDic_.find(commentId);
    return found != plistDic_.end() && *found == "yes";
}

void CommentVotes::record(const std::string& commentId) {
    remember(commentId);
    read();
}

void CommentVotes::remember(const std::string& commentId) {
    ReadPlist reader;
    // Starts from the file, not plistDic_, so votes stored through another page survive the
    // whole-list write; repeating an id only sets its key again.
    Json list = reader.getPlistContent("support");
    if (!list.is_object()) list = Json::object();
    list[commentId] = "yes";
    PropertyList::writeLater(reader.getPath("support"), list);
}

}  // namespace paperlark
