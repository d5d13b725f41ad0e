/*
 * Stacks an article's first picture, its audio players and its video buttons under the header, and
 * restacks them when the picture turns up with another height. build() keeps the page's views
 * weakly and runs the picture strip before the media block, each moving yValue_, the running
 * bottom edge, further down. A loaded picture enters through imageViewLoadedImage, and
 * relayoutPictures then recomputes the stack from infoYValue_ and reports the new end through
 * moved_. Taps leave through calls_, which opens the picture viewer or presents the movie player.
 */
#include "article/ArticleMediaPart.h"

#include "article/ArticleAddresses.h"
#include "article/ArticleNavigation.h"
#include "core/data/Services.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/media/MoviePlayerViewController.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace paperlark {

using namespace platform;

// The constructor is private, so std::make_shared could not reach it. The part has to live in a
// shared_ptr, because building the views calls shared_from_this().
std::shared_ptr<ArticleMediaPart> ArticleMediaPart::create(const ArticleItem& item, const std::string& uid,
                                                           std::weak_ptr<const void> ownerPage, ArticlePageCalls calls,
                                                           std::function<void(int bottom)> moved) {
    return std::shared_ptr<ArticleMediaPart>(
        new ArticleMediaPart(item, uid, std::move(ownerPage), std::move(calls), std::move(moved)));
}

int ArticleMediaPart::build(const std::shared_ptr<View>& root, const std::shared_ptr<ScrollView>& scroll,
                            float infoYValue) {
    root_ = root;
    scroll_ = scroll;
    infoYValue_ = infoYValue;
    // Whole points from here on: a header ending at 120.6 gives 120, which is also the result for
    // an item without media. The picture strip is placed from the unrounded value instead.
    yValue_ = static_cast<int>(std::floor(infoYValue_));
    // The strip goes first because buildMediaBlock puts itself at yValue_, which the strip has by
    // then moved below the picture.
    if (!item_.imageAttachPathArray.empty()) buildPictureStrip(infoYValue_ + 14);
    if (!item_.soundAttachPathArray.empty() || !item_.videoAttachPathArray.empty()) buildMediaBlock();
    return yValue_;
}

// Needs at least one picture path, and root and scroll still alive. Only the first path gets a
// view; the others show up in the badge's count and in the viewer.
void ArticleMediaPart::buildPictureStrip(float top) {
    const float W = ViewDisplay::of(*calls_.context).screenSize().width;
    auto scroll = scroll_.lock();
    auto root = root_.lock();
    AllImageView_ = View::create();
    scroll->addSubview(AllImageView_);
    auto picture = RemoteImageView::initWithPlaceholderImage(
        ViewEnvironment::imageNamed("loadingpic.png"),
        std::static_pointer_cast<RemoteImageViewDelegate>(shared_from_this()));
    picture->setDevice(calls_.context->stores().device);
    picture->setAccessibilityLabel("文献图片");
    picture->setBackgroundColor(Color::clear());
    picture->setFrame({(W - 200) / 2, 0, 200, 200});
    picture->setContentMode(ContentMode::ScaleAspectFit);
    picture->setTag(0);
    // The share address is the path as the item gives it, while the view below loads the address
    // mediumPictureAddress makes from it.
    shareImageURL_ = item_.imageAttachPathArray.front();
    // Shown at most as wide as the page (a taller picture grows the page), so never decoded wider.
    picture->setLargestShownSize({W, W * kTallestPictureRatio});
    picture->setImageURL(mediumPictureAddress(item_.imageAttachPathArray.front()));
    // Until an image is there the picture holds a 200 by 200 square. One already held keeps the
    // width and takes its own proportions: 400 by 300 gives D = 200 * 300 / 400 = 150.
    float D = 200;
    if (picture->isHave() && picture->image()) {
        const Size s = picture->image()->size();
        if (s.width > 0) D = 200 * s.height / s.width;
        picture->setFrame({(W - 200) / 2, 0, 200, D});
    }
    if (auto spinner = picture->waitingView()) {
        spinner->setHidden(picture->isHave());
    }
    picture->setUserInteractionEnabled(true);
    AllImageView_->addSubview(picture);
    // This part owns the strip, which owns the picture and its recognizer, so a strong pointer in
    // the tap's closure would close a cycle and keep them all alive.
    std::weak_ptr<ArticleMediaPart> weak = shared_from_this();
    picture->addGestureRecognizer(TapGestureRecognizer::create(weak, [weak](GestureRecognizer&) {
        if (auto p = weak.lock()) p->imageAction();
    }));
    // With the header ending at 120, top is 134; a D of 150 and the gap of 10 then put the end at
    // 294.
    yValue_ = static_cast<int>(std::floor(top + D + 10));
    shareImage_ = picture->image();
    AllImageView_->setFrame({0, top, root->bounds().size.width, D + 10});
    picture->layer()->setBorderWidth(1);
    picture->layer()->setBorderColor(colorWithHexString("#CCCCCC"));

    const size_t count = item_.imageAttachPathArray.size();
    const Size size = picture->frame().size;
    // 32 for the icon alone, or 32 plus 18 for the number beside it.
    const float badgeWidth = count == 1 ? 32 : 50;
    // In the picture's own coordinates, since the badge becomes its subview: a 50 wide badge on a
    // 200 by 150 picture starts at (150, 118).
    auto badge = View::create({size.width - badgeWidth, size.height - 32, badgeWidth, 32});
    badge->setBackgroundColor(Color::clear());
    // The shade is a view of its own, so that the half transparency is set on it and not on the
    // icon and number, its siblings.
    auto shade = View::create({0, 0, badgeWidth, 32});
    shade->setBackgroundColor(Color::black());
    shade->setAlpha(0.5f);
    badge->addSubview(shade);
    auto icon = ImageView::create({0, 0, 32, 32});
    icon->setImage(ViewEnvironment::imageNamed(count == 1 ? "picIconSingle.png" : "picIconMultiple.png"));
    badge->addSubview(icon);
    if (count > 1) {
        auto number = Label::create({32, 5, 18, 20});
        number->setText(std::to_string(count));
        number->setFont(Font::systemFontOfSize(16));
        number->setTextColor(Color::white());
        number->setBackgroundColor(Color::clear());
        badge->addSubview(number);
    }
    // keepClear and relayoutPictures find the badge again by this tag.
    badge->setTag(kBadgeTag);
    picture->addSubview(badge);
    // An image already held is laid out at once, so moved_ can be called before build() returns,
    // at a time when the media block does not exist yet.
    if (picture->isHave() && picture->image()) imageViewLoadedImage(*picture);
}

void ArticleMediaPart::buildMediaBlock() {
    const float W = ViewDisplay::of(*calls_.context).screenSize().width;
    const size_t sounds = item_.soundAttachPathArray.size();
    const size_t videos = item_.videoAttachPathArray.size();
    // Rows of 60 for each sound, then 100 for each video: two sounds and one video make 220, with
    // the video button at 120.
    const float height = 60.f * static_cast<float>(sounds) + 100.f * static_cast<float>(videos);
    soundViedoView_ = View::create({0, static_cast<float>(yValue_), W, height});
    soundViedoView_->setBackgroundColor(Color::clear());
    for (size_t i = 0; i < sounds; ++i) {
        auto player = soundView::initWithFrame({13, 60.f * static_cast<float>(i), W - 26, 54});
        player->setSoundattachPath(item_.soundAttachPathArray[i]);
        player->setOwnerPage(ownerPage_);
        player->setBackgroundColor(Color::clear());
        soundViedoView_->addSubview(player);
    }
    std::weak_ptr<ArticleMediaPart> weak = shared_from_this();
    for (size_t j = 0; j < videos; ++j) {
        auto button =
            Button::create({(W - 120) / 2, 60.f * static_cast<float>(sounds) + 100.f * static_cast<float>(j), 120, 90});
        button->setImage(ViewEnvironment::imageNamed("videopic.png"), StateNormal);
        // The tag is the index into videoAttachPathArray that videoAction reads back.
        button->setTag(static_cast<long>(j));
        button->setAccessibilityLabel("播放视频");
        button->addAction(weak, &ArticleMediaPart::videoAction);
        soundViedoView_->addSubview(button);
        videoButtons_.push_back(button);
    }
    if (auto scroll = scroll_.lock()) scroll->addSubview(soundViedoView_);
    yValue_ += static_cast<int>(height);
}

// Relies on the strip adding the picture as its first subview; null when no strip was built.
std::shared_ptr<RemoteImageView> ArticleMediaPart::pictureView() const {
    if (!AllImageView_ || AllImageView_->subviews().empty()) return nullptr;
    return std::dynamic_pointer_cast<RemoteImageView>(AllImageView_->subviews().front());
}

std::vector<std::shared_ptr<soundView>> ArticleMediaPart::soundViews() const {
    std::vector<std::shared_ptr<soundView>> out;
    if (!soundViedoView_) return out;
    // The block holds players and video buttons alike, so the cast picks out the players, in their
    // order from top to bottom.
    for (const auto& v : soundViedoView_->subviews()) {
        if (auto s = std::dynamic_pointer_cast<soundView>(v)) out.push_back(s);
    }
    return out;
}

std::vector<Rect> ArticleMediaPart::keepClear(const std::shared_ptr<View>& root) const {
    std::vector<Rect> keepClear;
    if (auto picture = pictureView())
        if (auto badge = picture->viewWithTag(kBadgeTag))
            keepClear.push_back(badge->convertRectToView(badge->bounds(), root));
    for (const auto& player : soundViews())
        if (const auto& total = player->durationTime())
            keepClear.push_back(total->convertRectToView(total->bounds(), root));
    return keepClear;
}

// The tag is recorded once, but the layout runs on each report. Repeats do no harm, because
// relayoutPictures starts from infoYValue_ and not from the last result.
void ArticleMediaPart::imageViewLoadedImage(RemoteImageView& loaded) {
    const std::string tag = std::to_string(loaded.tag());
    // A picture is placed once, however often its view reports it.
    if (std::find(hasImageArray_.begin(), hasImageArray_.end(), tag) == hasImageArray_.end())
        hasImageArray_.push_back(tag);
    shareImage_ = loaded.image();
    relayoutPictures();
}

void ArticleMediaPart::relayoutPictures() {
    auto root = root_.lock();
    if (!AllImageView_ || !root) return;
    const float pageWidth = root->bounds().size.width;
    float sum = 0;
    for (const auto& sub : AllImageView_->subviews()) {
        auto picture = std::dynamic_pointer_cast<RemoteImageView>(sub);
        if (!picture || !picture->image()) continue;
        const bool placed = picture->isHave() || std::find(hasImageArray_.begin(), hasImageArray_.end(),
                                                           std::to_string(picture->tag())) != hasImageArray_.end();
        if (!placed) continue;
        Size s = picture->image()->size();
        // Cached pictures stay 200 wide; the others take their own size, limited to the page's
        // width: 800 by 600 on a 375 wide page becomes 375 by 281.25.
        if (picture->isHave() && s.width > 0) {
            // A picture from the cache keeps the place and size the strip was built with.
            s = {200, 200 * s.height / s.width};
            picture->setFrame({picture->frame().origin.x, sum, s.width, s.height});
        } else {
            if (s.width > pageWidth && pageWidth > 0) {
                // Wider than the page: scaled down to fit, so neither side nor the badge is cut off.
                s = {pageWidth, s.height * pageWidth / s.width};
            }
            if (s.width == 200)
                picture->setFrame({60, sum, 200, s.height});
            else
                picture->setFrame({(pageWidth - s.width) / 2, sum, s.width, s.height});
        }
        if (auto badge = picture->viewWithTag(kBadgeTag)) {
            // The badge follows the picture's bottom-right corner.
            Rect f = badge->frame();
            // The picture's size may have changed just above, so the corner is computed anew: at
            // 375 by 281.25 a 50 wide badge moves to (325, 249.25).
            f.origin = {s.width - f.size.width, s.height - f.size.height};
            badge->setFrame(f);
        }
        sum += s.height + 10;
    }
    // No picture could be placed, so the frames from the build stay and the page is not told of a
    // move.
    if (sum == 0) return;
    AllImageView_->setFrame({0, infoYValue_ + 14, pageWidth, sum});
    // Header end 120, offset 14 and a sum of 291.25 give 425.25, floored to 425; the media block
    // then starts there with its height unchanged.
    yValue_ = static_cast<int>(std::floor(infoYValue_ + 14 + sum));
    if (soundViedoView_) {
        soundViedoView_->setFrame({0, static_cast<float>(yValue_), pageWidth, soundViedoView_->frame().size.height});
        yValue_ += static_cast<int>(soundViedoView_->frame().size.height);
    }
    if (moved_) moved_(yValue_);
}

// The tap is counted before the Wi-Fi check, so taps without Wi-Fi are recorded too; recordView
// comes only once the viewer has been asked for.
void ArticleMediaPart::imageAction() {
    calls_.recordEvent("查看图片");
    AnalyticsClient::shared().event("NCycleContent", "查看图片Pictures_Article");
    AnalyticsClient::shared().event("CycleContent", "图片放大");
    if (!calls_.context->device().isWiFiConnect()) {
        calls_.say("关闭流量节省可查看原图");
        return;
    }
    // These keys must match the ones ArticleNavigation::push reads for kPictures. The whole list
    // of paths goes along, not just the picture on show.
    platform::Json args = {{"num", item_.imageAttachPathArray.size()},
                           {"imagename", item_.imageAttachNameArray},
                           {"imgs", item_.imageAttachPathArray},
                           {"shareContent", item_.itemGroupName + "[" + item_.itemName + "]"},
                           {"shareURL", ArticleAddresses::shareURL(uid_)}};
    calls_.open(ArticleNavigation::kPictures, args);
    calls_.recordView("查看图片");
}

void ArticleMediaPart::videoAction(long tag) {
    AnalyticsClient::shared().event("NCycleContent", "播放视频Play_Video");
    AnalyticsClient::shared().event("CycleContent", "视频");
    // The sign is tested before the cast, as a negative tag would turn into a huge index.
    if (tag < 0 || static_cast<size_t>(tag) >= item_.videoAttachPathArray.size()) return;
    const std::string& url = item_.videoAttachPathArray[static_cast<size_t>(tag)];
    calls_.present(MoviePlayerViewController::initWithContentURL(url));
}

}  // namespace paperlark
