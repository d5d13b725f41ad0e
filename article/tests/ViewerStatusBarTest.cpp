// The status bar belongs to the screen on top: the full-text viewer hides it while it shows and the
// rest of the application has it, and its bars' full height, back once the viewer closes.

#include <gtest/gtest.h>

#include "article/NTDownLoadService.h"
#include "article/PdfMainToolbar.h"
#include "article/PdfViewController.h"
#include "article/tests/ArticlePageTest.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/net/TransferThreads.h"
#include "platform/pdf/PdfThumbCache.h"
#include "platform/pdf/PdfThumbQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace paperlark::testing {
namespace {

class ViewerStatusBar : public ArticlePageTest {
protected:
    void SetUp() override {
        ArticlePageTest::SetUp();
        user->loggedIn = true;
        user->userID = "7";
    }
    void TearDown() override {
        // The order matters: downloads are cancelled and waited for, then the thumbnail work, and
        // the cache is emptied only after that, so that work still running cannot fill it again or
        // reach the fixture while the base class takes it down. The download queue may be null,
        // hence the check.
        if (auto queue = NTDownLoadService::netWorkQueue()) queue->cancelAllOperations();
        TransferThreads::waitUntilIdle();
        PdfThumbQueue::shared().cancelAllOperations();
        BackgroundThreads::waitAll(20);
        settle();
        PdfThumbCache::shared().removeAllObjects();
        ArticlePageTest::TearDown();
    }
};

TEST_F(ViewerStatusBar, ClosingTheViewerGivesTheStatusBarAndTheBarsTheirHeightBack) {
    ASSERT_TRUE(Screen::main().barsUnderStatusBar());
    // Picks an article with exactly one PDF among its attachments and a descriptionType of 1. An
    // attachment without an attachtype counts as no PDF.
    Json item = firstArticle([](const Json& a) {
        int pdfs = 0;
        for (const auto& entry : jsonArray(a, "attachList"))
            if (jsonText(entry, "attachtype").value_or("") == "pdf") ++pdfs;
        return pdfs == 1 && jsonInt(a, "descriptionType") == 1;
    });
    writeItemFile(item);
    open(item["itemID"]);
    // Measured before the viewer opens, since the same 64 has to come back after it closes, in the
    // bar's frame and in navigationBarHeight alike.
    EXPECT_EQ(nav->navigationBar()->frame().height(), 64);

    ASSERT_TRUE(tapText("下载PDF"));
    // The button's words change from 下载PDF to 打开PDF once the download is done, so they serve as
    // the signal to go on.
    ASSERT_TRUE(runUntil([&] { return isShowing("打开PDF"); }, 30));
    ASSERT_TRUE(tapText("打开PDF"));
    advance(1);
    // The viewer is presented over the navigation controller rather than pushed, so it is not
    // found on the stack.
    auto viewer = std::dynamic_pointer_cast<PdfViewController>(nav->presentedViewController());
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(Application::shared().isStatusBarHidden());

    ASSERT_TRUE(tapLabel("返回"));
    advance(1);
    ASSERT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_FALSE(Application::shared().isStatusBarHidden());
    EXPECT_EQ(nav->navigationBar()->frame().height(), 64);
    EXPECT_EQ(NavigationController::navigationBarHeight(), 64);
}

}  // namespace
}  // namespace paperlark::testing
