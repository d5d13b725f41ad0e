#pragma once

#include <memory>
#include <string>

#include "core/screens/ArticleListScreen.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ImageView.h"

namespace paperlark {

// One literature collection's articles, 20 a page, kept on the device for the day (a copy from today
// shows without a request; a failure or an offline device shows the copy of any day). The day copy and
// the list of articles opened from the collection are named by the collection's id, so two
// collections of the same name keep their own. A tap opens the article page.
class ArchiveListViewController : public ArticleListScreen {
public:
    static constexpr const char* kPageName = "文献集列表";
    static constexpr const char* kAnalyticsPage = "10-文献集文献列表";

    PAPERLARK_SCREEN(ArchiveListViewController)
    // Pushed with the tab bar hidden.
    static std::shared_ptr<ArchiveListViewController> init(AppContext& context) {
        auto screen = make<ArchiveListViewController>(context);
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    }
    // The screen for a collection's dictionary (itemName, itemID, isPresent), as the navigator opens it.
    static std::shared_ptr<ArchiveListViewController> initWithCollection(AppContext& context,
                                                                         const platform::Json& collection);
    // The names of a collection's day copy and of its read list's base.
    static std::string dayListName(const std::string& collectionId);

    // The collection's id (sent as groupId).
    void setIndex(std::string index) { index_ = std::move(index); }
    const std::string& index() const { return index_; }
    void setIsPresent(bool value) { isPresent_ = value; }
    bool isPresent() const { return isPresent_; }

    platform::Json requestParameters(long pageIndex) override;
    // A reply's rows without the long texts and links: the rows are what the day copy keeps.
    platform::Json rowsOfReply(const platform::Json& reply) const override;
    void rowsDidChange() override;
    // Records the leave, then goes back.
    void backAction() override;
    // The picture shown over an empty collection.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    explicit ArchiveListViewController(AppContext& context) : ArticleListScreen(context) {}
    std::string statisticsPageName() const override { return kPageName; }
    std::string analyticsPageName() const override { return kAnalyticsPage; }
    std::string readListName() const override { return dayListName(index_); }
    platform::Color readTitleColor() const override;
    platform::Rect cropOfThumbnail(platform::Size size) const override;

private:
    std::string index_;
    bool isPresent_ = false;
    std::shared_ptr<platform::ImageView> myBgImageView_;
};

}  // namespace paperlark
