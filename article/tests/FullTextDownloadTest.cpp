#include "ArticleTestSupport.h"

#include "article/FullTextFiles.h"
#include "core/views/AlertView.h"

namespace paperlark::testing {
namespace {

using platform::Sandbox;

class FullTextDownloadTest : public ArticleTest {
protected:
    // All ids go to one controller: a single id gives a plain download button, several give the
    // button that opens the choice sheet. The button has to be in the window for taps to reach it.
    std::shared_ptr<FullTextController> page(const std::vector<std::string>& ids) {
        auto controller = FullTextController::create(*context, host, pdfAttachments(ids));
        if (auto button = controller->makeButton({10, 10, 80, 30})) window()->addSubview(button);
        return controller;
    }
    std::string title(const std::shared_ptr<FullTextController>& c) const {
        return c->button()->titleForState(platform::StateNormal);
    }
    // Counts what is in the server's log, so the number grows through a test and covers all its
    // pages together.
    std::size_t addressRequests() const { return server->requestsFor(literature, "DownloadPDF").size(); }
    void SetUp() override {
        ArticleTest::SetUp();
        host->window = window();
    }
    // One host serves every page of a test, and what it records piles up until the test clears it.
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
};

TEST_F(FullTextDownloadTest, ProgressTitleCountsInWholePercent) {
    struct Case {
        double fraction;
        const char* title;
    };
    // Rounded to the nearest percent, not cut off: 0.372 is 37.2 and gives 37%, while 0.995 is
    // 99.5 and already gives 100%. So 100% can show before the last byte is in.
    for (const auto& c : {Case{0, "0%"}, Case{0.372, "37%"}, Case{0.995, "100%"}, Case{1, "100%"}})
        EXPECT_EQ(FullTextFiles::progressTitle(c.fraction), c.title);
}

TEST_F(FullTextDownloadTest, DownloadsIntoTheUsersFolderAndOpensTheFile) {
    auto controller = page({"590003"});
    EXPECT_EQ(controller->button()->tag(), FullTextController::kSingleTag);
    EXPECT_EQ(title(controller), "下载PDF");
    tap(controller->button());
    // Both events are recorded by the tap itself, before the service has answered anything.
    EXPECT_EQ(host->pageEvents, std::vector<std::string>{"PDF下载"});
    EXPECT_EQ(host->articleEvents, std::vector<std::string>{"PDF下载"});
    ASSERT_TRUE(waitFor([&] { return addressRequests() == 1u; }));
    const auto request = server->requestsFor(literature, "DownloadPDF")[0];
    EXPECT_EQ(request.param("attachId"), "590003");
    EXPECT_EQ(request.param("sessionKey"), userCentre->storedKey.value_or(""));
    EXPECT_FALSE(controller->button()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return title(controller) == "打开PDF"; }));
    EXPECT_TRUE(controller->button()->isEnabled());
    EXPECT_EQ(*Sandbox::readFile(userFile("7", "590003")), sampleBytes("590003"));
    EXPECT_FALSE(Sandbox::fileExists(userFile("7", "590003") + ".temp"));

    // Open now: no request, the viewer gets the document.
    tap(controller->button());
    EXPECT_EQ(addressRequests(), 1u);
    ASSERT_EQ(host->opened.size(), 1u);
    EXPECT_EQ(host->opened[0]->pageCount(), 3);
    EXPECT_EQ(host->pageEvents.back(), "PDF查看");

    // Another user on the same device has no file of his own.
    logIn("8");
    // The title is settled when the page is made, by looking in the current user's folder, so the
    // file stored for user 7 does not count for user 8.
    auto other = page({"590003"});
    EXPECT_EQ(title(other), "下载PDF");
}

TEST_F(FullTextDownloadTest, TheTitleShowsTheDownloadStartedBeforeTheFirstBytes) {
    // The file's server takes its time: nothing of the answer has come yet.
    server->setFailure("/files/fulltext/pages-10.pdf", "", standin::Failure::hang());
    auto controller = page({"590010"});
    tap(controller->button());
    // A hung file request means the address has already been answered, since only the file's path
    // is set to hang.
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 1; }));
    EXPECT_EQ(title(controller), "0%");
    server->clearFailures();
    server->releaseHung();
    ASSERT_TRUE(waitFor([&] { return title(controller) == "打开PDF"; }));
}

TEST_F(FullTextDownloadTest, ResumesFromTheTemporaryFileOrStartsOverWhenTheServerIgnoresTheRange) {
    const std::string whole = sampleBytes("590100");
    for (bool ignoreRange : {false, true}) {
        SCOPED_TRACE(ignoreRange ? "range ignored" : "range answered");
        server->setIgnoreRange(ignoreRange);
        // The second round must count only its own fetches.
        server->clearLog();
        const std::string target = userFile("7", "590100");
        // The first round leaves a finished file here; with it in place the button would open the
        // PDF instead of downloading.
        Sandbox::removePath(target);
        Sandbox::ensureDirectory(platform::Sandbox::documents() + "/MyDownload/7");
        // The first part came in before the connection broke.
        ASSERT_TRUE(Sandbox::writeFileAtomic(target + ".temp", whole.substr(0, whole.size() / 3)));
        auto controller = page({"590100"});
        tap(controller->button());
        ASSERT_TRUE(waitFor([&] { return title(controller) == "打开PDF"; }));
        // When the range is ignored the whole body comes back, so it must replace the first third.
        // Appending it would give a file a third too long.
        EXPECT_EQ(*Sandbox::readFile(target), whole);
        const auto fetches = server->requestsFor("/files/fulltext/pages-100.pdf");
        ASSERT_EQ(fetches.size(), 1u);
        // The range starts at the size of the temporary file: with 900 bytes in all, 0 to 299 are
        // on disk and the request says "bytes=300-".
        EXPECT_EQ(fetches[0].header("Range"), "bytes=" + std::to_string(whole.size() / 3) + "-");
    }
}

TEST_F(FullTextDownloadTest, ABodyThatIsNotAPdfIsNeverKept) {
    struct Case {
        const char* attachId;
        const char* alert;  // "" when nothing is shown
    };
    for (const auto& c : {Case{"590902", standin::SampleFullTexts::kJsonErrorReason}, Case{"590903", ""}}) {
        SCOPED_TRACE(c.attachId);
        auto controller = page({c.attachId});
        tap(controller->button());
        ASSERT_TRUE(waitFor([&] { return controller->button()->isEnabled(); }));
        EXPECT_EQ(title(controller), "下载PDF");
        EXPECT_FALSE(Sandbox::fileExists(userFile("7", c.attachId)));
        auto alert = findFirst<AlertView>();
        if (*c.alert) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(findLabelIn<platform::Label>(alert, "提示文字")->text(), c.alert);
        } else {
            EXPECT_FALSE(alert);
        }
        // The first case's alert has to be gone by the time the second case checks that there is
        // none.
        advance(3);
    }
}

TEST_F(FullTextDownloadTest, AddressFailuresGiveTheButtonBackWithAMessage) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* text;  // "" for none
    };
    // Two cases replace this handler and one replaces the key, so both are kept here and put back
    // after each case.
    const auto address = server->handler(literature, "DownloadPDF");
    const auto key = userCentre->storedKey;
    const Case cases[] = {
        {"refused", [&] { server->setFailure(literature, "DownloadPDF", standin::Failure::refuse("无下载权限")); },
         "无下载权限"},
        {"a key the service does not know", [&] { userCentre->storedKey = "K000000000000"; }, "登录已失效，请重新登录"},
        {"not JSON", [&] { server->setFailure(literature, "DownloadPDF", standin::Failure::nonJson()); },
         "网络连接不畅！"},
        {"dropped", [&] { server->setFailure(literature, "DownloadPDF", standin::Failure::drop()); }, "网络连接不畅！"},
        {"offline", [&] { setOffline(true); }, "亲，好像未连接网络哦"},
        {"no address",
         [&] {
             // A successful answer with no address in it: the button comes back without a message.
             server->handle(literature, "DownloadPDF",
                            [](const standin::Request&) { return standin::Reply::success(nullptr); });
         },
         ""},
        {"not a web address",
         [&] {
             server->handle(literature, "DownloadPDF",
                            [](const standin::Request&) { return standin::Reply::success("file:///etc/passwd"); });
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->texts.clear();
        c.arrange();
        auto controller = page({"590001"});
        tap(controller->button());
        // The button is given back once the answer has come.
        EXPECT_TRUE(waitFor([&] { return controller->button()->isEnabled(); }));
        // Comparing the whole list also catches a message shown twice.
        EXPECT_EQ(host->texts, *c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
        // A failed or unusable address must never get as far as a queued download.
        EXPECT_TRUE(queue->operations().empty());
        server->clearFailures();
        setOffline(false);
        userCentre->storedKey = key;
        server->handle(literature, "DownloadPDF", address);
    }
}

TEST_F(FullTextDownloadTest, NothingIsAskedWithoutAUserOrThroughAClosedGate) {
    host->gateOpen = false;
    // The same page is tapped three times, so the gate and the user must be checked at each tap,
    // not when the page is made.
    auto controller = page({"590001"});
    tap(controller->button());
    EXPECT_EQ(addressRequests(), 0u);
    host->gateOpen = true;
    userCentre->userID.reset();
    tap(controller->button());
    EXPECT_EQ(addressRequests(), 0u);
    EXPECT_TRUE(controller->button()->isEnabled());
    // The user id names a folder under MyDownload, so one that holds path steps must stop the tap
    // before any request.
    userCentre->userID = "../../etc";  // not a user number
    tap(controller->button());
    EXPECT_EQ(addressRequests(), 0u);
}

TEST_F(FullTextDownloadTest, ALaterPageFollowsTheRunningDownloadInsteadOfStartingAnother) {
    server->setFailure("/files/fulltext/pages-10.pdf", "", standin::Failure::hang());
    auto first = page({"590010"});
    tap(first->button());
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 1; }));
    // The user goes back: only this page's receivers are let go.
    auto unrelated = page({"590002"});
    // This page holds another attachment, so letting go here must leave the running operation's
    // delegate alone.
    unrelated->downLoadSetNull();
    ASSERT_EQ(queue->operations().size(), 1u);
    // The operation holds its page weakly, so a running download does not keep a closed page
    // alive.
    EXPECT_EQ(queue->operations()[0]->delegate().lock(), first);
    first->downLoadSetNull();
    EXPECT_EQ(queue->operations()[0]->delegate().lock(), nullptr);

    // The article is opened again: the new page follows the download and a tap asks for nothing more.
    auto second = page({"590010"});
    // Making the page is enough to take over the download; no tap has happened yet.
    EXPECT_EQ(queue->operations()[0]->delegate().lock(), second);
    tap(second->button());
    EXPECT_EQ(addressRequests(), 1u);
    EXPECT_EQ(queue->operations().size(), 1u);
    server->releaseHung();
    ASSERT_TRUE(waitFor([&] { return title(second) == "打开PDF"; }));
    EXPECT_EQ(title(first), "0%");  // the page let go of the download when it went: it hears no more
}

TEST_F(FullTextDownloadTest, SeveralFullTextsOpenTheChoiceSheet) {
    auto controller = page({"590001", "590002", "590003"});
    EXPECT_EQ(title(controller), "PDF(3)");
    EXPECT_EQ(controller->button()->tag(), FullTextController::kSeveralTag);
    tap(controller->button());
    auto sheet = findLabel<NTPDFDowwnloadView>("选择全文");
    ASSERT_TRUE(sheet);
    // Centred at x 160 and y H/2 - 20.
    EXPECT_EQ(sheet->panel()->frame(), platform::Rect(30, window()->bounds().height() / 2 - 100, 260, 160));
    std::vector<float> ys;
    for (const auto& b : sheet->buttons()) ys.push_back(b->frame().y());
    EXPECT_EQ(ys, (std::vector<float>{10, 60, 110}));
    EXPECT_EQ(sheet->buttons()[1]->tag(), 2047);

    // The second button stands for 590002, whose two pages are checked at the end. Downloading
    // leaves the sheet open, while opening a file hides it.
    tap(sheet->buttons()[1]);
    ASSERT_TRUE(waitFor([&] { return sheet->buttons()[1]->titleForState(platform::StateNormal) == "打开PDF"; }));
    EXPECT_FALSE(sheet->isHidden());
    // A tap on the dimmed area hides it; the page's button brings the same sheet back.
    tapAt({5, 5});
    EXPECT_TRUE(sheet->isHidden());
    tap(controller->button());
    EXPECT_EQ(findLabel<NTPDFDowwnloadView>("选择全文"), sheet);
    EXPECT_FALSE(sheet->isHidden());
    tap(sheet->buttons()[1]);
    EXPECT_TRUE(sheet->isHidden());
    ASSERT_EQ(host->opened.size(), 1u);
    EXPECT_EQ(host->opened[0]->pageCount(), 2);
}

TEST_F(FullTextDownloadTest, APresentFileThatDoesNotOpenIsFetchedAgain) {
    Sandbox::ensureDirectory(platform::Sandbox::documents() + "/MyDownload/7");
    ASSERT_TRUE(Sandbox::writeFileAtomic(userFile("7", "590002"), "not a pdf"));
    auto controller = page({"590002"});
    // The title goes by the file being there, not by whether it can be read; that only comes out
    // when it is tapped.
    EXPECT_EQ(title(controller), "打开PDF");
    tap(controller->button());
    EXPECT_TRUE(host->opened.empty());
    EXPECT_TRUE(waitFor([&] { return addressRequests() == 1u; }));
    // The address comes without holding the page; the download follows it.
    ASSERT_TRUE(waitFor([&] {
        const auto bytes = Sandbox::readFile(userFile("7", "590002"));
        return queue->operations().empty() && bytes && *bytes == sampleBytes("590002");
    }));
    EXPECT_EQ(title(controller), "打开PDF");
}

}  // namespace
}  // namespace paperlark::testing
