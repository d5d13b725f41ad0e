#pragma once

#include <memory>
#include <string>

#include "platform/net/URLConnection.h"
#include "platform/net/URLConnectionDelegate.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ImageView.h"

namespace paperlark {

class AppContext;

// The older picture view that fetches its picture itself: a copy from the application's picture cache
// shows at once, and the fetched picture replaces it (fading in when nothing was shown before). The
// fetched bytes are not written to the picture cache.
class AsyncImageView : public platform::View, public platform::URLConnectionDelegate {
public:
    static constexpr double kTimeoutSeconds = 30;
    static constexpr double kFadeIn = 0.5;

    // context: the owner's, whose display's picture cache gives a copy before the fetch. The frame given is
    // not used: the view is 200 x 200 at the origin.
    static std::shared_ptr<AsyncImageView> initWithFrame(AppContext& context, const platform::Rect& frame = {});
    ~AsyncImageView() override;
    std::string className() const override { return "AsyncImageView"; }

    // Shows the cached copy of the address, if any, and fetches it. An empty address does nothing.
    void loadImageFromURL(const std::string& url);
    // The picture view shown (the first subview), or null.
    std::shared_ptr<platform::ImageView> imageView() const;

    // The picture cache's key of an address: its host followed by its path.
    static std::string cacheKeyForURL(const std::string& url);

    bool noWaiting() const { return noWaiting_; }
    void setNoWaiting(bool on) { noWaiting_ = on; }
    const std::shared_ptr<platform::ActivityIndicator>& waitingView() const { return waitingView_; }
    void setWaitingView(std::shared_ptr<platform::ActivityIndicator> view) { waitingView_ = std::move(view); }
    // Whether a cached copy was shown, and whether the last look-up found one.
    bool flag() const { return flag_; }
    bool hasCatch() const { return hasCatch_; }
    const std::shared_ptr<platform::URLConnection>& connection() const { return connection_; }

    void connectionDidReceiveResponse(const std::shared_ptr<platform::URLConnection>& connection,
                                      const platform::URLResponse& response) override;
    void connectionDidReceiveData(const std::shared_ptr<platform::URLConnection>& connection,
                                  const std::string& data) override;
    void connectionDidFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) override;
    void connectionDidFailWithError(const std::shared_ptr<platform::URLConnection>& connection,
                                    const platform::NetError& error) override;

protected:
    AsyncImageView();

private:
    void placeSpinner();
    // Replaces what is shown by the picture of data_; false (nothing changed) when data_ is no picture.
    bool showData();
    void dropSpinner();
    void dropConnection();

    std::weak_ptr<AppContext> context_;
    std::shared_ptr<platform::URLConnection> connection_;
    std::string data_;
    std::string loadUrl_;
    bool flag_ = false;
    bool hasCatch_ = false;
    bool noWaiting_ = false;
    bool failedStatus_ = false;
    std::shared_ptr<platform::ActivityIndicator> waitingView_;
};

}  // namespace paperlark
