#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/screens/ListScreen.h"
#include "core/views/RemoteImageViewDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace paperlark {

// A paged list of articles with the rows of the journal and collection lists: title (grey once
// opened from this list), group and date, the favourite mark, a thumbnail of the first picture and
// the full-text mark. A tap records the event "目录内容" and the move to "详情页" under the list's
// statistics page, marks the row read and opens the article page (handing the row over when no item
// file was stored for it). Pull and load-more report "下拉刷新"/"上拉加载更多" and the analytics events
// "Reload"/"ReloadMore" for the list's analytics page. A right swipe goes back; favourite changes
// redraw the marks.
class ArticleListScreen : public ListScreen, public RemoteImageViewDelegate {
public:
    static constexpr const char* kEmptyListPicture = "bg_list_nothing.png";
    // The row height for a title: 50 plus the title's height (at most 60) in 16-point text, in the
    // width the row leaves it (narrower with a thumbnail).
    static float rowHeightFor(const platform::Json& row, float screenWidth);
    // The thumbnail address of the row's first picture ("path.m.ext"), or "" when it has none.
    static std::string thumbnailAddress(const platform::Json& row);
    // The part of a loaded thumbnail that is shown.
    static platform::Rect thumbnailCrop(platform::Size size);

    // The read list of listName (on the list store's read-list shelf; one stored before as
    // "<listName>已读" is still read): ids of the articles opened from this list.
    void writeReadHistoryWithID(const std::string& itemID, const std::string& listName);
    void getReadHistoryWithListName(const std::string& listName);
    const platform::Json& readIds() const { return isReadArray_; }

    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table, const platform::Json& row,
                                                        long index) override;
    void didSelectRow(const platform::Json& row, long index) override;
    float heightForRow(const platform::Json& row, long index) override;
    void willRefresh() override;
    void willLoadMore() override;
    // The picture over an answered list without rows; hidden while it has rows.
    void rowsDidChange() override;
    const std::shared_ptr<platform::ImageView>& myBgImageView() const { return myBgImageView_; }
    // A thumbnail shows the part of its picture that cropOfThumbnail chooses.
    std::optional<platform::Rect> partOfPictureToShow(RemoteImageView& view, platform::Size pictureSize) override;

protected:
    explicit ArticleListScreen(AppContext& context) : ListScreen(context) {}

    // What a list names: its statistics page, its analytics page and the base of its read list.
    virtual std::string statisticsPageName() const = 0;
    virtual std::string analyticsPageName() const = 0;
    virtual std::string readListName() const = 0;

    // After ListScreen::viewDidLoad: no separators, the swipe back, favourite marks kept current.
    void setUpArticleList();
    // The colour of a title opened from this list, and the part of a loaded thumbnail shown; lists
    // that look different say so here.
    virtual platform::Color readTitleColor() const;
    virtual platform::Rect cropOfThumbnail(platform::Size size) const { return thumbnailCrop(size); }

private:
    platform::Json isReadArray_ = platform::Json::array();
    std::shared_ptr<platform::ImageView> myBgImageView_;
};

}  // namespace paperlark
