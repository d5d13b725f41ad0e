#pragma once

#include <memory>
#include <string>

#include "core/views/AlertView.h"
#include "platform/net/URLConnection.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace paperlark {

class AppContext;

// A magnifier over one picture: one finger drags the part on show (the lens), two fingers scale it,
// and double taps step the scale by a quarter between 0.5 and 2, turning at either end. The picture
// is downloaded from an address (shown at once from the picture cache of its page's context when it is
// there).
class MoveScaleImageView : public platform::View, public platform::URLConnectionDelegate {
public:
    static constexpr float kMinScale = 0.5f;
    static constexpr float kMaxScale = 2.f;
    // Finger movements smaller than this are ignored.
    static constexpr float kMoveThreshold = 10;
    static constexpr double kMonitorDuration = 0.3;
    static constexpr double kTimeout = 30;
    static constexpr const char* kLoadingText = "正在加载图片";

    static std::shared_ptr<MoveScaleImageView> initWithFrame(const platform::Rect& frame,
                                                             std::weak_ptr<AppContext> context);
    ~MoveScaleImageView() override;
    std::string className() const override { return "MoveScaleImageView"; }

    // Shows the cached copy at once, if any, and downloads the picture again. Only http and https.
    void loadImageFromURL(const std::string& url);
    // Shows the received bytes, centred at their natural size.
    void setImage();

    void moveToX(float dx, float dy);
    void resetLens(float dx, float dy);
    void scaleTo(float scale);
    void resetMonitor();
    static float spaceToPoint(platform::Point a, platform::Point b);

    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

    void connectionDidReceiveData(const std::shared_ptr<platform::URLConnection>& connection,
                                  const std::string& data) override;
    void connectionDidFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) override;
    void connectionDidFailWithError(const std::shared_ptr<platform::URLConnection>& connection,
                                    const platform::NetError& error) override;

    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<const platform::Image>& originImage() const { return originImage_; }
    float scale() const { return scale_; }
    bool ascent() const { return ascent_; }
    const platform::Rect& lensRect() const { return lensRect_; }
    const std::string& loadUrl() const { return loadUrl_; }
    bool hasCatch() const { return hasCatch_; }
    bool isLoading() const { return connection_ != nullptr; }
    const std::shared_ptr<AlertView>& waitingView() const { return waitingView_; }

    // The picture cache's key of an address: its host followed by its path.
    static std::string cacheKey(const std::string& url);

protected:
    MoveScaleImageView(const platform::Rect& frame, std::weak_ptr<AppContext> context);

private:
    platform::TouchSet fingersOnView(const platform::TouchSet& touches, const platform::Event& event) const;
    void dropConnection();
    void closeWaiting();

    std::weak_ptr<AppContext> context_;  // the page's, whose reply store keeps the pictures
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<const platform::Image> originImage_;
    float scale_ = 1;
    platform::Rect lensRect_;
    platform::Point gestureStartPoint_;
    float offsetX_ = 0, offsetY_ = 0;
    float originSpace_ = 0;
    bool ascent_ = false;
    std::string data_;
    std::shared_ptr<platform::URLConnection> connection_;
    std::string loadUrl_;
    bool hasCatch_ = false;
    std::shared_ptr<AlertView> waitingView_;
};

}  // namespace paperlark
