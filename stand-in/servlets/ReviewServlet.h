#pragma once

#include "stand-in/Catalog.h"
#include "stand-in/KeptState.h"
#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"

#include <memory>

namespace standin {

// The review servlet: an article's comments ("GetReviewList", paged, newest first), writing one
// ("CreateReview") and voting on one ("CommentAttitude", once per login key and comment). Every
// article has as many comments as its `commentNum` says (the first, 45), among them one without a
// writer's name and counts sent as numbers and as texts. With `kept`,
// what was written and voted survives a restart over the same data folder.
class ReviewServlet {
public:
    static constexpr int kBusiestArticleComments = Catalog::kBusiestArticleComments;
    static constexpr const char* kAlreadyVoted = "您已经评价过这条评论";

    static void install(Server& server, std::shared_ptr<const Catalog> catalog, std::shared_ptr<UserAccounts> accounts,
                        const std::shared_ptr<KeptState>& kept = nullptr);
};

}  // namespace standin
