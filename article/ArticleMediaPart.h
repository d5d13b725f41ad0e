#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "article/ArticleItem.h"
#include "article/ArticlePageCalls.h"
#include "article/soundView.h"
#include "core/views/RemoteImageView.h"
#include "core/views/RemoteImageViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace paperlark {

// The article page's media under the title: the first picture with its count badge (tapped: the
// picture viewer, on Wi-Fi only), placed again once it arrives, then the audio players and the video
// buttons (tapped: the movie player). When the picture changes its height, the blocks below move:
// moved tells the page where the media end now.
class ArticleMediaPart : public RemoteImageViewDelegate, public std::enable_shared_from_this<ArticleMediaPart> {
public:
    // The item, its id as the page was opened with it, the page that owns the players, and where the
    // media end whenever the picture changed their height.
    static std::shared_ptr<ArticleMediaPart> create(const ArticleItem& item, const std::string& uid,
                                                    std::weak_ptr<const void> ownerPage, ArticlePageCalls calls,
                                                    std::function<void(int bottom)> moved);

    // The tallest picture, as a multiple of the page's width, that the page decodes at the full width.
    static constexpr float kTallestPictureRatio = 100;
    // The count badge's tag inside the picture.
    static constexpr long kBadgeTag = 7001;

    // Builds the picture and the players into scroll under the header, whose blocks end at infoYValue;
    // root is the page's view. Returns where the media end (the header's end without media).
    int build(const std::shared_ptr<platform::View>& root, const std::shared_ptr<platform::ScrollView>& scroll,
              float infoYValue);
    // The picture's count badge and each player's total time, in root's coordinates.
    std::vector<platform::Rect> keepClear(const std::shared_ptr<platform::View>& root) const;
    // What a share carries: the picture's address and whether a picture is on show.
    const std::string& sharePictureURL() const { return shareImageURL_; }
    bool hasSharePicture() const { return shareImage_ != nullptr; }

    void imageViewLoadedImage(RemoteImageView& view) override;

private:
    ArticleMediaPart(const ArticleItem& item, const std::string& uid, std::weak_ptr<const void> ownerPage,
                     ArticlePageCalls calls, std::function<void(int)> moved)
        : item_(item),
          uid_(uid),
          ownerPage_(std::move(ownerPage)),
          calls_(std::move(calls)),
          moved_(std::move(moved)) {}
    void buildPictureStrip(float top);
    void buildMediaBlock();
    void relayoutPictures();
    std::shared_ptr<RemoteImageView> pictureView() const;
    std::vector<std::shared_ptr<soundView>> soundViews() const;
    void imageAction();
    void videoAction(long tag);

    ArticleItem item_;
    std::string uid_;
    std::weak_ptr<const void> ownerPage_;
    ArticlePageCalls calls_;
    std::function<void(int)> moved_;
    std::weak_ptr<platform::View> root_;
    std::weak_ptr<platform::ScrollView> scroll_;
    float infoYValue_ = 0;
    int yValue_ = 0;
    std::vector<std::string> hasImageArray_;
    std::string shareImageURL_;
    std::shared_ptr<const platform::Image> shareImage_;
    std::shared_ptr<platform::View> AllImageView_, soundViedoView_;
    std::vector<std::shared_ptr<platform::Button>> videoButtons_;
};

}  // namespace paperlark
