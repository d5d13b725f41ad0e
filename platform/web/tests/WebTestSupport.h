#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "WebTestServer.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/OnlineStatus.h"
#include "platform/net/TransferThreads.h"
#include "platform/web/WebView.h"

// Writes down every delegate call as a line: "should <url> <main document> <type>", "start",
// "finish", "fail <code>". A refusal list makes it say no to some addresses.
class RecordingWebDelegate : public platform::WebViewDelegate {
public:
    bool shouldStartLoadWithRequest(platform::WebView&, const platform::URLRequest& request,
                                    platform::WebViewNavigationType type) override {
        static const char* names[] = {"link", "form", "backforward", "reload", "resubmit", "other"};
        events.push_back("should " + request.url + " " + request.mainDocumentURL + " " + names[int(type)]);
        requests.push_back(request);
        return request.url.find(refuse.empty() ? "\x01" : refuse) == std::string::npos;
    }
    void webViewDidStartLoad(platform::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(platform::WebView&) override { events.push_back("finish"); }
    void didFailLoadWithError(platform::WebView&, const platform::NetError& error) override {
        events.push_back("fail " + std::to_string(error.code));
        errors.push_back(error);
    }
    bool ended() const { return !events.empty() && (events.back() == "finish" || events.back().rfind("fail", 0) == 0); }

    std::vector<std::string> events;
    std::vector<platform::URLRequest> requests;
    std::vector<platform::NetError> errors;
    std::string refuse;
};

// Virtual clock, a fresh loopback server, a picture cache folder and a 320 by 480 web view.
class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RunLoop::reset(true);
        platform::OnlineStatus::setOnlineProvider(nullptr);
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("paperlark-web-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::remove_all(dir_);
        platform::ImageLoader::shared().setCacheDirectory((dir_ / "images").string());
        web = platform::WebView::create({0, 0, 320, 480});
        web->setDelegate(delegate);
    }
    void TearDown() override {
        web.reset();
        platform::ImageLoader::shared().cancelAll();
        server.releaseSlow();
        EXPECT_TRUE(platform::TransferThreads::waitUntilIdle(20));
        platform::RunLoop::main().runPending();
        platform::OnlineStatus::setOnlineProvider(nullptr);
        // Pictures still queued for the writer thread land before the folder is removed.
        platform::CacheFiles::settleForTesting();
        std::filesystem::remove_all(dir_);
    }

    // Runs the loop until the current load finished or failed.
    bool waitForLoad() {
        return platform::RunLoop::main().runUntil([&] { return delegate->ended(); }, 20);
    }
    bool load(const std::string& path) {
        delegate->events.clear();
        web->loadRequest(platform::URLRequest::requestWithURL(server.url(path)));
        return waitForLoad();
    }

    WebTestServer server;
    std::shared_ptr<RecordingWebDelegate> delegate = std::make_shared<RecordingWebDelegate>();
    std::shared_ptr<platform::WebView> web;
    std::filesystem::path dir_;
    static inline int counter_ = 0;
};
