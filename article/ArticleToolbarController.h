#pragma once

#include <functional>
#include <memory>
#include <string>

#include "article/ArticleDelegates.h"
#include "article/ArticleItem.h"
#include "article/ArticlePageCalls.h"
#include "article/NTNavMoreView.h"
#include "article/ToolBarView.h"
#include "core/net/SyncConnection.h"
#include "platform/foundation/Json.h"
#include "platform/ui/View.h"

namespace paperlark {

// What the article page's bars do: the bottom bar's favourite (with the service, the favourites and the
// change every list redraws on), full-text link, comments and share panel (share, feedback), and the
// reading settings the "Aa" button of the top bar opens (the text size goes to the page).
class ArticleToolbarController : public ToolBarViewDelegate,
                                 public std::enable_shared_from_this<ArticleToolbarController> {
public:
    struct Hooks {
        // The size picked in the reading settings: 0 normal, 1 large.
        std::function<void(int size)> textSize;
        // What a share carries of the page's picture: its address and whether one is on show.
        std::function<std::string()> sharePictureURL;
        std::function<bool()> hasSharePicture;
    };
    // uid: the item's id as the page was opened with it; totalData: the item's dictionary.
    static std::shared_ptr<ArticleToolbarController> create(const ArticleItem& item, const std::string& uid,
                                                            const platform::Json& totalData, ArticlePageCalls calls,
                                                            Hooks hooks);
    ~ArticleToolbarController() override;

    // The bottom bar, shown on the navigation's tool bar while the page is.
    const std::shared_ptr<ToolBarView>& bar() const { return toolBar_; }
    // The page's view is loaded: the bar's presses come here, the item counts as read and the
    // favourite button shows whether it is one.
    void attach();
    // The "Aa" button: the reading settings, shown or hidden.
    void toggleReadingSettings();

    // ToolBarViewDelegate
    void favoriteAction() override;
    void linkAction() override;
    void commentListAction() override;
    std::string getCommentNum() override;
    void shareAction() override;
    void feedbackActionAction() override;
    void ControllerFontSizeWithSize(int size) override;
    void brightnessChosen() override;

private:
    ArticleToolbarController(const ArticleItem& item, const std::string& uid, const platform::Json& totalData,
                             ArticlePageCalls calls, Hooks hooks)
        : item_(item), uid_(uid), totalData_(totalData), calls_(std::move(calls)), hooks_(std::move(hooks)) {}
    // The favourite's change sent, once the writing gate let it through.
    void sendFavourite();
    // The page's part of the favourite's answer (the favourites took theirs): the button and the words.
    void favouriteFinished(bool adding, bool success);
    // The star as the favourites have the item now.
    void showFavourite();

    ArticleItem item_;
    std::string uid_;
    platform::Json totalData_;
    ArticlePageCalls calls_;
    Hooks hooks_;
    std::string index_;
    bool isFav_ = false;
    bool favouriteRunning_ = false;
    std::shared_ptr<ToolBarView> toolBar_;
    std::shared_ptr<NTNavMoreView> navmore_;
};

}  // namespace paperlark
