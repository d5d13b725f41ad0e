#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/data/Services.h"
#include "core/views/RemoteImageViewDelegate.h"
#include "platform/net/ImageLoaderObserver.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDecodeQueue.h"
#include "platform/ui/ImageView.h"

namespace paperlark {

// The picture view of every remote picture in the lists and pages. It shows a placeholder, then the
// picture of its address: fetched through the shared image loader when pictures may load now (the
// device state its screen hands it says so: setDevice), else only a copy the loader has cached. A view reused for
// another address takes only the notices of the address it shows now.
//
// A view in a table's row (a list's thumbnail) has its picture decoded on the shared decode queue
// (ImageDecodeQueue), away from the main thread, and shows the placeholder until it arrives; a view
// given another address (a row reused) or gone meanwhile cancels the decoding, so that it never shows
// the picture of the row it showed before. Any other view (a page's own picture, whose layout follows
// the picture) decodes it at once.
class RemoteImageView : public platform::ImageView, public platform::ImageLoaderObserver {
public:
    static std::shared_ptr<RemoteImageView> initWithPlaceholderImage(
        std::shared_ptr<const platform::Image> placeholder, std::weak_ptr<RemoteImageViewDelegate> delegate = {});
    static std::shared_ptr<RemoteImageView> initWithFrame(const platform::Rect& frame);
    ~RemoteImageView() override;
    std::string className() const override { return "RemoteImageView"; }

    // Whose network state and picture setting decide whether a picture may be fetched now: the device
    // state of the screen that shows the view. Without one only cached pictures show.
    void setDevice(std::weak_ptr<DeviceState> device) { device_ = std::move(device); }
    // An empty address shows the placeholder and stops listening.
    void setImageURL(const std::string& url);
    const std::string& imageURL() const { return imageURL_; }
    // Stops the spinner, cancels the loader's fetch of the address and stops listening for it.
    void cancelImageLoad();

    std::shared_ptr<const platform::Image> placeholderImage() const { return placeholderImage_; }
    void setPlaceholderImage(std::shared_ptr<const platform::Image> image) { placeholderImage_ = std::move(image); }
    std::shared_ptr<RemoteImageViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<RemoteImageViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<platform::ActivityIndicator>& waitingView() const { return waitingView_; }
    void setWaitingView(std::shared_ptr<platform::ActivityIndicator> view) { waitingView_ = std::move(view); }
    bool noWaiting() const { return noWaiting_; }
    void setNoWaiting(bool on) { noWaiting_ = on; }
    // The largest size the view shows its picture at (a page sized by its picture, a zoomable page):
    // the picture is decoded no larger than that times the screen's scale. Unset (zero), a view whose
    // delegate names the part it shows decodes that part at its own size; a view with a delegate that
    // shows the picture whole takes it whole, within the platform's pixel limit; any other its own size.
    platform::Size largestShownSize() const { return largestShownSize_; }
    void setLargestShownSize(platform::Size size) { largestShownSize_ = size; }
    // A row's view that needs its picture at once (its row's layout follows the picture) decodes it on
    // the main thread all the same.
    bool decodesAtOnce() const { return decodesAtOnce_; }
    void setDecodesAtOnce(bool on) { decodesAtOnce_ = on; }
    bool isCut() const { return isCut_; }
    void setIsCut(bool on) { isCut_ = on; }
    // The cut-out in the picture's pixels, shown at most at the view's size (before any largest size).
    platform::Rect rect() const { return rect_; }
    void setRect(const platform::Rect& rect) { rect_ = rect; }
    const std::string& test() const { return test_; }
    void setTest(std::string text) { test_ = std::move(text); }
    // True once setImageURL found the picture at once (not set by a later arrival); for a row's picture,
    // once its decoding of that find arrived.
    bool isHave() const { return isHave_; }
    void setIsHave(bool on) { isHave_ = on; }
    // True once the picture of the address shown failed (its fetch, or the stored file was no picture):
    // nothing more comes for it until the address is set again.
    bool loadFailed() const { return loadFailed_; }

    void imageLoaderDidLoad(const std::string& url, const std::string& path) override;
    void imageLoaderDidFail(const std::string& url, const platform::NetError& error) override;
    void didMoveToWindow() override;

protected:
    explicit RemoteImageView(const platform::Rect& frame);

private:
    using PictureDecode = std::function<std::shared_ptr<const platform::Image>()>;
    std::shared_ptr<ImageLoaderObserver> observerSelf();
    // What decodes the stored picture as this view shows it now: runs on any thread.
    PictureDecode pictureDecode(const std::string& path);
    bool decodesAway() const;
    // Shows the stored picture, decoded at once or (a row's) away from the main thread once the row is
    // in view; atOnce: found by setImageURL (not a later arrival).
    void showFile(const std::string& path, bool atOnce);
    void startDecoding();
    void showDecoded(std::shared_ptr<const platform::Image> picture, bool atOnce);
    void cancelDecoding();
    void showFound(std::shared_ptr<const platform::Image> picture);
    void startSpinner();
    void failed(const platform::NetError& error);

    std::string imageURL_;
    std::shared_ptr<const platform::Image> placeholderImage_;
    std::weak_ptr<RemoteImageViewDelegate> delegate_;
    std::weak_ptr<DeviceState> device_;
    bool noWaiting_ = false;
    bool isCut_ = false;
    bool isHave_ = false;
    bool loadFailed_ = false;
    bool decodesAtOnce_ = false;
    std::shared_ptr<platform::ActivityIndicator> waitingView_;
    std::string test_;
    platform::Rect rect_;
    platform::Size largestShownSize_;
    std::shared_ptr<platform::ImageDecoding> decoding_;
    // The stored picture a row still has to decode (while it is out of view, or under way).
    std::optional<std::string> owedPath_;
    bool owedAtOnce_ = false;
};

}  // namespace paperlark
