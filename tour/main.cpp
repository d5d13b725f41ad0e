// The screen tour: the application against a service address, headless on the virtual clock, driven
// through every screen built so far as a person would tap, one PNG per screen and an index.html that
// shows them in order. The steps come from addTourSteps (tour/TourSteps.h).
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "account/UBaseDao.h"
#include "app/AppDelegate.h"
#include "app/CrashHandler.h"
#include "core/data/AppContext.h"
#include "core/data/NTStaBaseDao.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/TransferThreads.h"
#include "platform/render/DisplayFrame.h"
#include "platform/render/Renderer.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/PushClient.h"
#include "platform/testing/HostFrames.h"
#include "platform/testing/ScreenDump.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageDecodeQueue.h"
#include "platform/ui/TouchDispatcher.h"
#include "stand-in/Services.h"
#include "tour/TourSteps.h"

namespace {

struct Shot {
    std::string file, caption;
};

// The application as a process holds it: its context and delegate, made, installed and set as at a
// process start.
std::shared_ptr<paperlark::AppDelegate> startApplication() {
    // The rate card's one-in-nine draw at a later start would cover the screen the tour pictures at random.
    paperlark::AppDelegate::setRandomSource([] { return 0u; });
    auto context = paperlark::AppContext::create();
    paperlark::AppContext::install(context);
    auto delegate = paperlark::AppDelegate::init(context);
    platform::Application::shared().setDelegate(delegate);
    return delegate;
}

// The application goes to the background and ends, as when a person closes it for good; what it ran
// in the background (uploads, the launch pictures' download) ends first.
void endApplication(const std::shared_ptr<paperlark::AppDelegate>& delegate) {
    auto& app = platform::Application::shared();
    app.enterBackground();
    if (delegate) delegate->cancelStartupRequests();
    app.terminate();
    platform::BackgroundThreads::waitAll();
    platform::TransferThreads::waitUntilIdle();
    platform::RunLoop::main().runPending();
}

class Driver : public paperlark::TourDriver {
public:
    Driver(std::string out, std::string sandbox)
        : out_(std::move(out)), sandbox_(std::move(sandbox)), delegate_(startApplication()) {}

    const std::shared_ptr<paperlark::AppDelegate>& delegate() const { return delegate_; }
    // What a new process would start with: nothing of the ended application's is kept but its sandbox
    // and the service it talks to.
    void restartApplication() override { restart({}); }
    // A new device's first process: a sandbox beside the tour's, emptied, with the same service.
    void restartOnNewDevice() override { restart(sandbox_ + "-new-device-" + std::to_string(++devices_)); }
    void restart(const std::string& newSandbox) {
        endApplication(delegate_);
        paperlark::CrashHandler::uninstall();
        platform::Application::shared().reset();
        platform::PushClient::shared().reset();
        paperlark::AppDelegate::resetShared();
        delegate_.reset();
        paperlark::NTStaBaseDao::resetShared();
        paperlark::AppContext::install(nullptr);
        platform::UserDefaults::reset();
        platform::RunLoop::reset(true);
        platform::NotificationCenter::reset();
        if (!newSandbox.empty()) useSandbox(newSandbox);
        delegate_ = startApplication();
    }
    // Everything that keeps a place in the sandbox or reads it once moves to the new one; the device's
    // identity is read from it anew.
    static void useSandbox(const std::string& root) {
        paperlark::UBaseDao::resetForTesting();
        platform::Sandbox::setRoot(root);
        platform::Sandbox::removePath(root);
        platform::Sandbox::ensureDirectory(root);
        platform::Device::current().reset();
        platform::AnalyticsClient::shared().reset();
        platform::PhotoAlbum::shared().reset();
        platform::ImageLoader::shared().setCacheDirectory(platform::Sandbox::caches() + "/images");
    }

    std::shared_ptr<platform::Window> window() override {
        auto window = platform::Application::shared().keyWindow();
        return window ? window : paperlark::sharedAppDelegate()->window();
    }
    bool tapText(const std::string& text) override {
        auto view = platform::ViewQuery::findText(text);
        if (!view) {
            missing("\"" + text + "\"");
            return false;
        }
        tap(view);
        return true;
    }
    void tap(const std::shared_ptr<platform::View>& view) override {
        auto win = window();
        if (!view || !win) return;
        win->layoutIfNeeded();
        auto touch = platform::TouchDispatcher::makeTouch(view->convertPointToView(view->bounds().center(), nullptr));
        win->sendTouches({touch}, platform::TouchPhase::Began);
        win->sendTouches({touch}, platform::TouchPhase::Ended);
    }
    void missing(const std::string& what) override {
        std::cerr << "tour: nothing shows " << what << "\n" << platform::ScreenDump::dump();
        failed_ = true;
    }
    // Time passes as on the desktop host: the window is laid out after each batch of work.
    void advance(double seconds) override { platform::HostFrames::advance(window(), seconds); }
    bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds) override {
        if (platform::HostFrames::runUntil(window(), condition, timeoutSeconds)) return true;
        std::cerr << "tour: waited " << timeoutSeconds << " s in vain\n";
        return false;
    }
    void snap(const std::string& name, const std::string& caption) override { write(name, caption, false); }
    void snapAsDisplayed(const std::string& name, const std::string& caption) override { write(name, caption, true); }
    void write(const std::string& name, const std::string& caption, bool asDisplayed) {
        auto win = window();
        if (win) win->layoutIfNeeded();
        // The rows laid out just now show their pictures once decoded, as a reader would see them.
        if (win && platform::ImageDecodeQueue::shared().pendingCount() > 0) {
            platform::ImageDecodeQueue::shared().waitUntilIdle(20);
            win->layoutIfNeeded();
        }
        std::string file = name + ".png";
        const bool written =
            win &&
            (asDisplayed ? platform::renderDisplayFrame(*win, win->bounds().size, 2).writeToPNG(out_ + "/" + file)
                         : platform::Renderer::screenshot(win, out_ + "/" + file));
        if (!written) {
            std::cerr << "tour: no picture of " << name << "\n";
            failed_ = true;
            return;
        }
        shots_.push_back({file, caption});
        std::cout << "tour: " << file << "  " << caption << "\n";
    }

    bool writeIndex() const {
        std::ofstream html(out_ + "/index.html", std::ios::trunc);
        html
            << "<!DOCTYPE html>\n<html lang=\"zh\"><head><meta charset=\"utf-8\"><title>Paperlark screen tour</title>\n"
               "<style>body{font-family:sans-serif}figure{display:inline-block;margin:12px;vertical-align:top}"
               "img{border:1px solid #ccc;width:320px}</style></head><body>\n<h1>Paperlark screen tour</h1>\n";
        int n = 0;
        for (const auto& shot : shots_)
            html << "<figure><img src=\"" << shot.file << "\" alt=\"" << shot.caption << "\"><figcaption>" << ++n
                 << ". " << shot.caption << " (" << shot.file << ")</figcaption></figure>\n";
        html << "</body></html>\n";
        return bool(html);
    }
    bool failed() const { return failed_; }
    std::size_t shots() const { return shots_.size(); }

private:
    std::string out_;
    std::string sandbox_;
    int devices_ = 0;
    std::shared_ptr<paperlark::AppDelegate> delegate_;
    std::vector<Shot> shots_;
    bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    std::string service, sandbox, out, standinData;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--service") service = argv[i + 1];
        if (a == "--standin-data") standinData = argv[i + 1];
        if (a == "--sandbox") sandbox = argv[i + 1];
        if (a == "--out") out = argv[i + 1];
    }
    // Without a service address the tour runs its own stand-in (as the test suite does).
    standin::Services services;
    if (service.empty() && !standinData.empty()) {
        services = standin::Services::start(standinData);
        if (services.server) service = services.server->baseUrl();
    }
    if (service.empty() || sandbox.empty() || out.empty()) {
        std::cerr << "usage: paperlark-tour (--service URL | --standin-data DIR) --sandbox DIR --out DIR\n";
        return 2;
    }
    platform::RunLoop::reset(true);
    platform::Sandbox::setRoot(sandbox);
    platform::Sandbox::ensureDirectory(out);
    platform::Settings::shared().setServiceBase(service);
    // Pictures saved to the album go into the sandbox, never into the desktop user's picture folder.
    platform::PhotoAlbum::shared().reset();
    // Remote pictures are fetched only into a cache folder.
    platform::ImageLoader::shared().setCacheDirectory(platform::Sandbox::caches() + "/images");

    paperlark::ScreenTour tour;
    paperlark::addTourSteps(tour);
    Driver driver(out, sandbox);
    for (const auto& entry : tour.steps()) {
        std::cout << "tour: step " << entry.name << "\n";
        const std::size_t before = driver.shots();
        entry.step(driver);
        if (entry.pictures && driver.shots() == before) driver.missing("a picture from the step " + entry.name);
    }
    bool written = driver.writeIndex();

    paperlark::AppDelegate::quit();
    if (services.server) services.server->stop();
    return written && !driver.failed() ? 0 : 1;
}
