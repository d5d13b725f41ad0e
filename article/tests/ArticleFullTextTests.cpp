// The article page's full-text button against the stand-in: the writing gate, the download into the
// user's folder with the progress in the title, opening the finished file in the viewer, the look
// after a log-in and letting go of a running download on going back.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "article/FullTextFiles.h"
#include "article/NTDownLoadService.h"
#include "article/NTPDFDowwnloadView.h"
#include "article/PdfViewController.h"
#include "article/tests/ArticlePageTest.h"
#include "core/data/testing/FakeUserCentre.h"
#include "core/screens/LoginFlows.h"
#include "core/views/ColorUtils.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/TransferThreads.h"
#include "platform/pdf/PdfThumbCache.h"
#include "platform/pdf/PdfThumbQueue.h"
#include "stand-in/servlets/Paths.h"

using namespace platform;

namespace paperlark::testing {
namespace {

class ArticleFullText : public ArticlePageTest {
protected:
    void SetUp() override {
        ArticlePageTest::SetUp();
        user->loggedIn = true;
        user->userID = "7";
    }
    void TearDown() override {
        if (auto queue = NTDownLoadService::netWorkQueue()) queue->cancelAllOperations();
        TransferThreads::waitUntilIdle();
        PdfThumbQueue::shared().cancelAllOperations();
        BackgroundThreads::waitAll(20);
        settle();
        PdfThumbCache::shared().removeAllObjects();
        ArticlePageTest::TearDown();
    }

    // An article of the catalog with exactly one full text, written as its item file.
    Json withOneFullText() {
        Json item = firstArticle([](const Json& a) {
            int pdfs = 0;
            for (const auto& entry : jsonArray(a, "attachList"))
                if (jsonText(entry, "attachtype").value_or("") == "pdf") ++pdfs;
            return pdfs == 1 && jsonInt(a, "descriptionType") == 1;
        });
        writeItemFile(item);
        return item;
    }
    static std::string fullTextId(const Json& item) {
        for (const auto& entry : jsonArray(item, "attachList"))
            if (jsonText(entry, "attachtype").value_or("") == "pdf") return FullTextFiles::attachmentId(entry);
        return {};
    }
    // The served path of the article's full-text file.
    std::string fullTextPath(const Json& item) const {
        for (const auto& entry : jsonArray(item, "attachList"))
            if (jsonText(entry, "attachtype").value_or("") == "pdf")
                return jsonText(entry, "attachpath").value_or("").substr(baseUrl().size());
        return {};
    }
    std::string title() const { return findLabelIn<platform::Button>(page, "全文")->titleForState(StateNormal); }
    std::size_t addressRequests() const {
        return services.server->requestsFor(standin::paths::kLiterature, "DownloadPDF").size();
    }
    std::string userFile(const std::string& user, const std::string& attachId) const {
        return Sandbox::documents() + "/MyDownload/" + user + "/" + attachId + ".pdf";
    }
};

TEST_F(ArticleFullText, DownloadsTheFullTextAndOpensItInTheViewer) {
    Json item = withOneFullText();
    const std::string id = fullTextId(item);
    open(item["itemID"]);
    ASSERT_NE(findLabelIn<platform::Button>(page, "全文"), nullptr);
    EXPECT_EQ(findLabelIn<platform::Button>(page, "全文")->tag(), FullTextController::kSingleTag);
    EXPECT_EQ(title(), "下载PDF");
    EXPECT_EQ(findLabelIn<platform::Button>(page, "全文")->frame(),
              (Rect{findLabelIn<platform::Button>(page, "全文")->frame().origin.x,
                    findLabelIn<platform::Button>(page, "全文")->frame().origin.y, 80, 35}));

    // The file's reply is held back, so what the button shows before the first byte is seen whatever
    // the machine's speed: the download has started, at nought per cent, and takes no second tap.
    services.server->setFailure(fullTextPath(item), "", standin::Failure::hang());
    tap(findLabelIn<platform::Button>(page, "全文"));
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; }));
    ASSERT_EQ(addressRequests(), 1u);
    EXPECT_EQ(services.server->requestsFor(standin::paths::kLiterature, "DownloadPDF")[0].param("attachId"), id);
    EXPECT_FALSE(findLabelIn<platform::Button>(page, "全文")->isEnabled());
    EXPECT_EQ(title(), "0%");
    tap(findLabelIn<platform::Button>(page, "全文"));
    EXPECT_EQ(addressRequests(), 1u);
    services.server->clearFailure(fullTextPath(item), "");
    services.server->releaseHung();
    ASSERT_TRUE(runUntil([&] { return title() == "打开PDF"; }, 30));
    EXPECT_TRUE(findLabelIn<platform::Button>(page, "全文")->isEnabled());
    EXPECT_TRUE(Sandbox::fileExists(userFile("7", id)));

    // The finished file opens without another request, full screen over the page.
    tap(findLabelIn<platform::Button>(page, "全文"));
    advance(1);
    EXPECT_EQ(addressRequests(), 1u);
    auto viewer = std::dynamic_pointer_cast<PdfViewController>(nav->presentedViewController());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->cycTitle(), jsonText(item, "itemName").value_or(""));
    EXPECT_EQ(viewer->modalPresentationStyle(), ModalPresentationStyle::FullScreen);

    // The viewer's back asks the page, which closes it.
    ASSERT_TRUE(tapLabel("返回"));
    advance(1);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(nav->topViewController(), page);
}

// While the address request waits (held by the stand-in), the button already says that the
// download is being prepared, greyed and disabled; then the title counts the real download up from
// the stand-in, piece by piece, and ends in 打开PDF.
TEST_F(ArticleFullText, TheButtonShowsThePreparationAtOnceThenCountsTheDownloadUp) {
    Json item = withOneFullText();
    open(item["itemID"]);
    auto button = findLabelIn<platform::Button>(page, "全文");
    services.server->setFailure(standin::paths::kLiterature, "DownloadPDF", standin::Failure::hang());
    services.server->setFailure(fullTextPath(item), "", standin::Failure::trickle(0.05));
    std::vector<std::string> whileWaiting;
    bool enabledWhileWaiting = true;
    Color titleColour;
    tap(button);
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; }));
    whileWaiting.push_back(title());
    enabledWhileWaiting = button->isEnabled();
    titleColour = button->titleColorForState(StateNormal);
    services.server->clearFailure(standin::paths::kLiterature, "DownloadPDF");
    services.server->releaseHung();
    ASSERT_EQ(whileWaiting, std::vector<std::string>{FullTextFiles::kPreparingTitle});
    EXPECT_FALSE(enabledWhileWaiting);
    EXPECT_EQ(titleColour, colorWithHexString(FullTextFiles::kPreparingColor));

    std::vector<int> percentages;
    ASSERT_TRUE(runUntil(
        [&] {
            const std::string shown = title();
            if (!shown.empty() && shown.back() == '%') {
                const int value = std::stoi(shown);
                if (percentages.empty() || percentages.back() != value) percentages.push_back(value);
            }
            return shown == "打开PDF";
        },
        30));
    ASSERT_GE(percentages.size(), 4u) << "the title counts the pieces as they come";
    EXPECT_LE(percentages.front(), 25);
    EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end()));
    EXPECT_GT(percentages.back(), 50);
    EXPECT_EQ(button->titleColorForState(StateNormal), colorWithHexString("#FFFFFF"));
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(ArticleFullText, TheButtonPassesTheWritingGateFirst) {
    Json item = withOneFullText();
    open(item["itemID"]);

    user->loggedIn = false;
    tap(findLabelIn<platform::Button>(page, "全文"));
    advance(1);
    EXPECT_TRUE(isShowing("免费注册"));  // the log-in prompt
    ASSERT_TRUE(tapText("登录"));
    advance(1);
    if (nav->presentedViewController()) nav->dismissViewController(false);
    advance(1);

    user->loggedIn = true;
    for (long long status : {-1LL, 0LL}) {
        user->status = status;
        tap(findLabelIn<platform::Button>(page, "全文"));
        advance(1);
        EXPECT_NE(nav->topViewController(), page) << status;
        nav->popToViewController(page, false);
        advance(1);
    }
    EXPECT_EQ(addressRequests(), 0u);
    EXPECT_TRUE(findLabelIn<platform::Button>(page, "全文")->isEnabled());
    EXPECT_EQ(title(), "下载PDF");
}

TEST_F(ArticleFullText, GoingBackLetsTheDownloadRunAndALaterPageFollowsIt) {
    Json item = withOneFullText();
    const std::string id = fullTextId(item);
    open(item["itemID"]);
    holdReplies(fullTextPath(item));
    tap(findLabelIn<platform::Button>(page, "全文"));
    ASSERT_TRUE(waitHeld());
    auto first = page;
    tapBack(first);
    advance(1);
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_TRUE(NTDownLoadService::isDownloading(context->session().getUserID(), id));
    first.reset();
    page.reset();

    open(item["itemID"]);
    EXPECT_EQ(title(), "下载PDF");
    releaseReplies();
    ASSERT_TRUE(runUntil([&] { return title() == "打开PDF"; }, 30));
    EXPECT_EQ(addressRequests(), 1u);
}

TEST_F(ArticleFullText, SeveralFullTextsOpenTheChoiceSheetOverTheWindow) {
    Json item = withOneFullText();
    Json& list = item["attachList"];
    list.push_back({{"id", "590003"}, {"attachtype", "pdf"}, {"attachname", "补充材料.pdf"}});
    list.push_back({{"id", "590010"}, {"attachtype", "pdf"}, {"attachname", "附录.pdf"}});
    writeItemFile(item);
    open(item["itemID"]);
    EXPECT_EQ(findLabelIn<platform::Button>(page, "全文")->tag(), FullTextController::kSeveralTag);
    EXPECT_EQ(title(), "PDF(3)");
    tap(findLabelIn<platform::Button>(page, "全文"));
    advance(1);
    auto sheet = findLabel<NTPDFDowwnloadView>("选择全文");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->superview(), window());
    EXPECT_EQ(sheet->buttons().size(), 3u);

    // The sheet leaves the window with the page.
    std::weak_ptr<NTPDFDowwnloadView> weakSheet = sheet;
    sheet.reset();
    // Escape closes the sheet on top first, then leaves the page the sheet covered the bar of.
    EXPECT_TRUE(pressKey(HostKey::Escape));
    advance(1);
    EXPECT_TRUE(weakSheet.expired() || weakSheet.lock()->isHidden());
    EXPECT_TRUE(nav->topViewController() == page);
    EXPECT_TRUE(pressKey(HostKey::Escape));
    advance(1);
    EXPECT_EQ(nav->topViewController(), root);
    page.reset();
    settle();
    EXPECT_TRUE(weakSheet.expired() || weakSheet.lock()->superview() == nullptr);
}

// A button of the several-PDF sheet answers its tap at once while the address request waits, as the
// page's own button does: "准备中…", greyed and taking no second tap; its download then counts up in
// the download's colours and ends in 打开PDF. A refused request gives the button back as it was.
// After a log-out the sheet speaks for nobody: no button opens the former reader's file nor follows his
// download, which goes on into his folder.
TEST_F(ArticleFullText, TheSheetSpeaksForWhoeverReadsAfterALogOut) {
    Json item = withOneFullText();
    Json& list = item["attachList"];
    list.push_back({{"id", "590003"}, {"attachtype", "pdf"}, {"attachname", "补充材料.pdf"}});
    list.push_back({{"id", "590010"}, {"attachtype", "pdf"}, {"attachname", "附录.pdf"}});
    writeItemFile(item);
    open(item["itemID"]);
    tap(findLabelIn<platform::Button>(page, "全文"));
    advance(1);
    auto sheet = findLabel<NTPDFDowwnloadView>("选择全文");
    ASSERT_NE(sheet, nullptr);
    const auto look = [&](std::size_t i) { return sheet->buttons()[i]->titleForState(StateNormal); };
    // The reader's second full text came; his third is on its way.
    tap(sheet->buttons()[1]);
    ASSERT_TRUE(runUntil([&] { return look(1) == "打开PDF"; }, 30));
    holdReplies("/files/fulltext/pages-10.pdf");
    tap(sheet->buttons()[2]);
    ASSERT_TRUE(waitHeld());
    settle();
    ASSERT_EQ(look(2), "0%");

    user->finishLogOut();  // the me page's 退出
    settle();
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(look(i), "下载PDF") << i;
    releaseReplies();
    ASSERT_TRUE(runUntil([&] { return Sandbox::fileExists(userFile("7", "590010")); }, 30)) << "his download goes on";
    TransferThreads::waitUntilIdle();
    settle();
    EXPECT_EQ(look(2), "下载PDF");
}

TEST_F(ArticleFullText, ASheetButtonShowsThePreparationAtOnce) {
    Json item = withOneFullText();
    item["attachList"].push_back({{"id", "987650001"}, {"attachtype", "pdf"}, {"attachname", "附录.pdf"}});
    writeItemFile(item);
    open(item["itemID"]);
    tap(findLabelIn<platform::Button>(page, "全文"));
    advance(1);
    auto sheet = findLabel<NTPDFDowwnloadView>("选择全文");
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->buttons().size(), 2u);

    struct Case {
        std::string name;
        std::size_t button;
        std::string after;  // the title once the tap's work is over
        bool downloads;
    };
    for (const Case& c : {Case{"the article's own file", 0, "打开PDF", true},
                          Case{"a file the service refuses", 1, "下载PDF", false}}) {
        SCOPED_TRACE(c.name);
        auto button = sheet->buttons().at(c.button);
        ASSERT_EQ(button->titleForState(StateNormal), "下载PDF");
        services.server->setFailure(standin::paths::kLiterature, "DownloadPDF", standin::Failure::hang());
        std::vector<std::string> whileWaiting;
        bool enabledWhileWaiting = true;
        Color titleColour;
        tap(button);
        ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; }));
        whileWaiting.push_back(button->titleForState(StateNormal));
        enabledWhileWaiting = button->isEnabled();
        titleColour = button->titleColorForState(StateNormal);
        services.server->clearFailure(standin::paths::kLiterature, "DownloadPDF");
        services.server->releaseHung();
        ASSERT_EQ(whileWaiting, std::vector<std::string>{FullTextFiles::kPreparingTitle});
        EXPECT_FALSE(enabledWhileWaiting);
        EXPECT_EQ(titleColour, colorWithHexString(FullTextFiles::kPreparingColor));
        ASSERT_TRUE(runUntil([&] { return button->titleForState(StateNormal) == c.after; }, 30));
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->titleColorForState(StateNormal), colorWithHexString(c.downloads ? "#FFFFFF" : "#AE2C27"));
        EXPECT_FALSE(sheet->isHidden()) << "the sheet stays up";
    }
}

// The page's writing waits with the service holding its answer: the status behind the gate (the star,
// the full-text button). The page shows that it waits and Back leaves it;
// the answer let go afterwards changes nothing.
TEST_F(ArticleFullText, BackLeavesThePageWhileAWritingTapWaitsForTheService) {
    struct Case {
        std::string name;
        std::optional<long long> storedStatus;  // none: the user centre asks the server
        std::string path, method;
        std::function<std::shared_ptr<View>()> control;
        std::function<bool()> showsWaiting;
    };
    const auto fullText = [this] { return std::static_pointer_cast<View>(findLabelIn<Button>(page, "全文")); };
    const Case cases[] = {
        {"the star's status", std::nullopt, standin::paths::kUserNew, "GetLoginBasicUserInfo",
         [this] { return std::static_pointer_cast<View>(articleBar()->favoritesView()); },
         [this] { return isShowing(LoginFlows::kCheckingAccount); }},
        {"the full text's status", std::nullopt, standin::paths::kUserNew, "GetLoginBasicUserInfo", fullText,
         [this] { return isShowing(LoginFlows::kCheckingAccount); }},
    };
    (void)fullText;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reader = std::make_shared<FakeUserCentre>();
        reader->loggedIn = true;
        reader->userID = "20001";
        reader->storedKey = services.accounts->issueKey(standin::UserAccounts::kDoctorId);
        reader->status = c.storedStatus;
        Session::install(reader);
        Json item = withOneFullText();
        open(item["itemID"]);
        services.server->clearLog();
        services.server->setFailure(c.path, c.method, standin::Failure::hang());
        ASSERT_TRUE(tap(c.control()));
        ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; }));
        EXPECT_TRUE(c.showsWaiting()) << "the page shows that it waits";
        tapBack(page);
        advance(1);
        EXPECT_EQ(nav->topViewController(), root) << "Back left the page during the wait";
        std::weak_ptr<CycleContentViewController> left = page;
        page.reset();

        services.server->clearFailures();
        services.server->releaseHung();
        ASSERT_TRUE(waitIdle());
        advance(2);
        EXPECT_EQ(nav->topViewController(), root);
        EXPECT_EQ(nav->viewControllers().size(), 1u) << "no account screen was pushed for the page left";
        EXPECT_TRUE(services.server->requestsFor(standin::paths::kLiterature, "SubmitUserFavData").empty());
        EXPECT_TRUE(services.server->requestsFor(standin::paths::kLiterature, "DownloadPDF").empty());
        EXPECT_TRUE(services.server->requestsFor(fullTextPath(item), "").empty()) << "no download for the page left";
        EXPECT_FALSE(isShowing(LoginFlows::kCheckingAccount));
    }
}

// 下载PDF, then Back while the service holds the file's address: the download goes on without the page.
// The article opened again before the answer shows the download on its way; opened after it, the file.
TEST_F(ArticleFullText, BackWhileTheAddressIsPreparedLetsTheDownloadGoOn) {
    for (const bool reopenedBeforeTheAnswer : {false, true}) {
        SCOPED_TRACE(reopenedBeforeTheAnswer ? "opened again before the answer" : "opened again after it");
        Json item = withOneFullText();
        const std::string id = fullTextId(item);
        Sandbox::removePath(userFile("7", id));
        services.server->clearLog();
        open(item["itemID"]);
        services.server->setFailure(standin::paths::kLiterature, "DownloadPDF", standin::Failure::hang());
        ASSERT_TRUE(tap(findLabelIn<platform::Button>(page, "全文")));
        ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; }));
        ASSERT_EQ(title(), FullTextFiles::kPreparingTitle);
        tapBack(page);
        advance(1);
        ASSERT_EQ(nav->topViewController(), root);
        page.reset();
        if (reopenedBeforeTheAnswer) {
            open(item["itemID"]);
            EXPECT_EQ(title(), FullTextFiles::kPreparingTitle) << "the page follows the download on its way";
            EXPECT_FALSE(findLabelIn<platform::Button>(page, "全文")->isEnabled());
        }

        services.server->clearFailures();
        services.server->releaseHung();
        ASSERT_TRUE(runUntil([&] { return Sandbox::fileExists(userFile("7", id)); }, 30)) << "nothing downloaded";
        ASSERT_TRUE(waitIdle());
        advance(2);
        if (!reopenedBeforeTheAnswer) open(item["itemID"]);
        ASSERT_TRUE(runUntil([&] { return title() == "打开PDF"; }, 30)) << title();
        EXPECT_EQ(addressRequests(), 1u);
        EXPECT_EQ(services.server->requestsFor(fullTextPath(item), "").size(), 1u);
        tapBack(page);
        advance(1);
        page.reset();
    }
}

// Two files of the sheet asked for while the service holds the first one's address: both come.
TEST_F(ArticleFullText, TheSheetsSecondFileLeavesTheFirstOnItsWay) {
    Json item = withOneFullText();
    const std::string first = fullTextId(item);
    item["attachList"].push_back({{"id", "987650002"}, {"attachtype", "pdf"}, {"attachname", "附录.pdf"}});
    writeItemFile(item);
    open(item["itemID"]);
    tap(findLabelIn<platform::Button>(page, "全文"));
    advance(1);
    auto sheet = findLabel<NTPDFDowwnloadView>("选择全文");
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->buttons().size(), 2u);
    services.server->setFailure(standin::paths::kLiterature, "DownloadPDF", standin::Failure::hang());
    ASSERT_TRUE(tap(sheet->buttons()[0]));
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; }));
    ASSERT_TRUE(tap(sheet->buttons()[1]));
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 2; }));
    EXPECT_EQ(sheet->buttons()[0]->titleForState(StateNormal), FullTextFiles::kPreparingTitle)
        << "the first file was let go";
    services.server->clearFailures();
    services.server->releaseHung();
    ASSERT_TRUE(runUntil([&] { return sheet->buttons()[0]->titleForState(StateNormal) == "打开PDF"; }, 30))
        << sheet->buttons()[0]->titleForState(StateNormal);
    EXPECT_TRUE(Sandbox::fileExists(userFile("7", first)));
    EXPECT_EQ(addressRequests(), 2u);
}

TEST_F(ArticleFullText, TheStarGoesOnOnceTheHeldStatusComes) {
    auto reader = std::make_shared<FakeUserCentre>();
    reader->loggedIn = true;
    reader->userID = "20001";
    reader->storedKey = services.accounts->issueKey(standin::UserAccounts::kDoctorId);
    Session::install(reader);
    Json item = withOneFullText();
    open(item["itemID"]);
    services.server->setFailure(standin::paths::kUserNew, "GetLoginBasicUserInfo", standin::Failure::hang());
    tap(articleBar()->favoritesView());
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; }));
    // A second tap meanwhile asks nothing more.
    tap(articleBar()->favoritesView());
    advance(1);
    EXPECT_TRUE(isShowing(LoginFlows::kCheckingAccount));
    EXPECT_TRUE(services.server->requestsFor(standin::paths::kLiterature, "SubmitUserFavData").empty());

    services.server->clearFailures();
    services.server->releaseHung();
    ASSERT_TRUE(runUntil([&] { return isShowing("收藏成功"); }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(services.server->requestsFor(standin::paths::kUserNew, "GetLoginBasicUserInfo").size(), 1u);
    EXPECT_EQ(services.server->requestsFor(standin::paths::kLiterature, "SubmitUserFavData").size(), 1u);
    EXPECT_TRUE(articleBar()->favoritesView()->isSelected());
    EXPECT_EQ(nav->topViewController(), page);
}

}  // namespace
}  // namespace paperlark::testing
