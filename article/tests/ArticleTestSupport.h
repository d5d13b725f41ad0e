#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

#include "article/ArticleScreens.h"
#include "article/FullTextController.h"
#include "article/FullTextScreens.h"
#include "article/NTDownLoadService.h"
#include "core/data/AppContext.h"
#include "core/data/Services.h"
#include "core/data/testing/FakeUserCentre.h"
#include "core/net/AppServices.h"
#include "core/screens/Navigator.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/TransferThreads.h"
#include "platform/pdf/PdfThumbCache.h"
#include "platform/pdf/PdfThumbQueue.h"
#include "platform/testing/DriverTest.h"
#include "platform/testing/TempFolder.h"
#include "stand-in/SampleFullTexts.h"
#include "stand-in/Services.h"
#include "stand-in/servlets/Paths.h"

namespace paperlark::testing {

// The driver's window and clock, the application's services with a hand-made user centre, the
// article folder's screens, and the service stand-in on a loopback port (one for the whole test
// program; failures and log cleared).
class ArticleTest : public platform::DriverTest {
protected:
    // The stand-in goes before its folder at the program's end.
    struct Standin {
        platform::TempFolder folder{"paperlark-article"};
        // The services start only when the folder could be made; otherwise this is a default-built
        // value, and the assertion on the server in SetUp ends the test there.
        standin::Services services = folder ? standin::Services::start(folder.path()) : standin::Services{};
    };
    // The static local is built at the first call, so the server starts with the first test that
    // asks for it and later calls get the same one.
    static standin::Services& services() {
        static Standin instance;
        return instance.services;
    }

    void SetUp() override {
        DriverTest::SetUp();
        platform::NotificationCenter::reset();
        platform::UserDefaults::reset();
        platform::Reachability::shared().reset();
        // The test's own application context, dropped with everything in it after the test.
        AppContext::install(context);
        // The context and the fixture share this user centre, so a test can change its fields
        // after SetUp and the application sees the change at its next question.
        context->setSession(userCentre);
        registerArticleScreens(*context);
        registerFullTextScreens(*context);
        share = std::make_shared<AppServices>();
        AppServices::attachTo(*context, share);
        server = services().server;
        ASSERT_TRUE(server);
        server->clearFailures();
        server->clearLog();
        // The server outlives the test, so a switch left on by one test would otherwise change how
        // the next one downloads.
        server->setIgnoreRange(false);
        platform::Settings::shared().reset();
        // The base comes after the reset, so the reset cannot undo it. It is read from the running
        // server instead of being a fixed address.
        platform::Settings::shared().setServiceBase(server->baseUrl());
        queue = platform::DownloadQueue::queue();
        // The store hands out a reference to the fixture's own member, so the service and the test
        // see the same queue even if one of them replaces it. The lambda holds this, which is why
        // TearDown must unset the store before the fixture is destroyed.
        NTDownLoadService::setQueueStore([this]() -> std::shared_ptr<platform::DownloadQueue>& { return queue; });
        logIn("7");
    }

    void TearDown() override {
        // The order matters here: work is cancelled first, then the transfer threads and
        // background threads are waited for, and only afterwards are the caches, the store and the
        // context taken away. The queue may be null, since SetUp can end before it is assigned.
        if (queue) queue->cancelAllOperations();
        platform::TransferThreads::waitUntilIdle();
        platform::PdfThumbQueue::shared().cancelAllOperations();
        platform::BackgroundThreads::waitAll(20);
        settle();
        platform::PdfThumbCache::shared().removeAllObjects();
        NTDownLoadService::setQueueStore(nullptr);
        server->releaseHung();
        platform::Settings::shared().reset();
        AppContext::install(nullptr);
        share.reset();
        platform::Reachability::shared().reset();
        platform::UserDefaults::reset();
        DriverTest::TearDown();
    }

    // Makes the given user the logged-in one; a test may call it again to change users. The id
    // must be decimal text, because std::stoll throws on anything else.
    void logIn(const std::string& userId) {
        userCentre->loggedIn = true;
        // A key the service issued to the user: a key it never issued is refused.
        userCentre->storedKey = services().accounts->issueKey(std::stoll(userId));
        userCentre->userID = userId;
    }
    void setOffline(bool offline) {
        platform::Reachability::shared().setStatus(offline ? platform::NetworkStatus::NotReachable
                                                           : platform::NetworkStatus::ViaWiFi);
    }
    bool waitFor(const std::function<bool()>& condition) { return runUntil(condition, 30); }

    // An attachment list of full texts with these sample ids.
    static platform::Json pdfAttachments(const std::vector<std::string>& ids) {
        // The list opens with an image, so code looking for full texts has to pass over an entry
        // that is none. For the ids "5" and "6" it has three entries: image 1, then PDFs 5 and 6.
        // The PDFs share one name, so only the id tells them apart.
        platform::Json list = platform::Json::array();
        list.push_back({{"id", "1"}, {"attachtype", "image"}, {"attachpath", "http://127.0.0.1/x.png"}});
        for (const auto& id : ids) list.push_back({{"id", id}, {"attachtype", "pdf"}, {"attachname", "全文.pdf"}});
        return list;
    }
    // The sample file's bytes (drawn first when needed).
    std::string sampleBytes(const std::string& attachId) {
        // The id must be one of the samples, as the entry found is used directly. A file that
        // cannot be read gives an empty string.
        const auto* entry = standin::SampleFullTexts::find(attachId);
        standin::SampleFullTexts::ensure(server->files().root(), *entry, server->baseUrl());
        return platform::Sandbox::readFile((server->files().root() / entry->relativePath).string()).value_or("");
    }
    // Spells the path out instead of asking the service, so a changed download location shows up
    // as a failed test. User "7" and attachment "12" give MyDownload/7/12.pdf under the documents
    // folder.
    std::string userFile(const std::string& userId, const std::string& attachId) const {
        return platform::Sandbox::documents() + "/MyDownload/" + userId + "/" + attachId + ".pdf";
    }

    std::shared_ptr<AppContext> context = AppContext::create();
    std::shared_ptr<FakeUserCentre> userCentre = std::make_shared<FakeUserCentre>();
    std::shared_ptr<AppServices> share;
    std::shared_ptr<standin::Server> server;
    std::shared_ptr<platform::DownloadQueue> queue;
    const std::string literature = standin::paths::kLiterature;
};

// The article page's side, recorded.
class RecordingHost : public FullTextHost {
public:
    void whenMayWrite(std::function<void()> go) override {
        // Checks are counted whether or not the gate is open. With the gate closed the action is
        // dropped, not kept: opening the gate later does not run it.
        ++gateChecks;
        if (gateOpen) go();
    }
    void showText(const std::string& text) override { texts.push_back(text); }
    void recordPageEvent(const std::string& name) override { pageEvents.push_back(name); }
    void recordArticleEvent(const std::string& name) override { articleEvents.push_back(name); }
    void presentPdfViewer(const std::shared_ptr<platform::PdfDocument>& document) override {
        opened.push_back(document);
    }
    std::shared_ptr<platform::View> firstWindow() override { return window; }

    bool gateOpen = true;
    int gateChecks = 0;
    std::shared_ptr<platform::View> window;
    std::vector<std::string> texts, pageEvents, articleEvents;
    // Shares ownership of the documents, so a test can still inspect one after the code that
    // opened it has let go.
    std::vector<std::shared_ptr<platform::PdfDocument>> opened;
};

}  // namespace paperlark::testing
