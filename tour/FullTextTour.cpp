#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "account/SyncJsonRequest.h"
#include "article/ArticleItem.h"
#include "article/CycleContentViewController.h"
#include "article/FullTextController.h"
#include "article/FullTextFiles.h"
#include "article/NTDownButton.h"
#include "article/NTDownLoadService.h"
#include "article/PdfThumbsViewController.h"
#include "article/PdfViewController.h"
#include "browse/NTSearchViewController.h"
#include "core/data/ReadPlist.h"
#include "core/data/Session.h"
#include "core/net/ServletAddress.h"
#include "core/screens/Navigator.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/host/HostKeyboard.h"
#include "platform/net/DownloadRequest.h"
#include "platform/net/URLConnection.h"
#include "platform/pdf/PdfContentView.h"
#include "platform/pdf/PdfPageDrawer.h"
#include "platform/pdf/PdfThumbQueue.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tour/TourSteps.h"

namespace paperlark {

using platform::Json;

namespace {

// The tour's viewer closes itself and opens its thumbnails on request.
class TourViewerHost : public PdfViewControllerDelegate, public PdfThumbsViewControllerDelegate {
public:
    void dismissPdfViewController(PdfViewController& viewer) override { viewer.dismissViewController(true); }
    void thumbsViewControllerGotoPage(PdfThumbsViewController&, int page) override {
        if (auto v = viewer.lock()) v->showDocumentPage(page);
    }
    void dismissPdfThumbsViewController(PdfThumbsViewController& screen) override {
        screen.dismissViewController(true);
    }
    std::weak_ptr<PdfViewController> viewer;
};

// The viewer's view of page, found among the pages it holds as drawn.
std::shared_ptr<platform::PdfContentView> pdfPageView(const std::shared_ptr<PdfViewController>& viewer, int page) {
    auto pages = labelledView(viewer->view(), "文档页面");
    if (!pages) return nullptr;
    for (const auto& sub : pages->subviews())
        if (auto shown = std::dynamic_pointer_cast<platform::PdfContentView>(sub); shown && shown->tag() == page)
            return shown;
    return nullptr;
}

// The stand-in sends the file at path in pieces `seconds` apart (a slow line); an empty path clears it.
void slowLine(const std::string& path, double seconds) {
    const std::string base = platform::Settings::shared().servicesHost() + "/standin/control?m=";
    if (path.empty()) {
        SyncJsonRequest::send(base + "clearFailures", "POST", 10);
        return;
    }
    SyncJsonRequest::send(
        base + "setFailure&mode=trickle&seconds=" + std::to_string(seconds) + "&targetPath=" + path + "&targetM=",
        "POST", 10);
}

// Brings every list of the screen on show back to its top, as a reader drags it down again.
void homeListsToTop(TourDriver& d, const std::shared_ptr<platform::View>& view) {
    if (!view || view->isHidden()) return;
    if (auto table = std::dynamic_pointer_cast<platform::TableView>(view); table && table->contentOffset().y > 0) {
        d.dragView(table, -table->contentOffset().y - 10);
        d.advance(1);
    }
    for (const auto& sub : view->subviews()) homeListsToTop(d, sub);
}

// The first list shown under view.
void firstShownTable(const std::shared_ptr<platform::View>& view, std::shared_ptr<platform::TableView>& found) {
    if (found || !view || view->isHidden()) return;
    if (auto table = std::dynamic_pointer_cast<platform::TableView>(view)) {
        found = table;
        return;
    }
    for (const auto& sub : view->subviews()) firstShownTable(sub, found);
}

// The item the article page shows, read back from the item file the list left for it (the one whose
// title the page draws).
ArticleItem shownItem(const std::shared_ptr<CycleContentViewController>& page) {
    auto title = labelledView<platform::TextView>(page->view(), "题目");
    if (!title) return {};
    std::error_code error;
    const auto folder = std::filesystem::path(ReadPlist::itemPath("item")).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto item = platform::PropertyList::read(entry.path().string());
        if (item && item->is_object() && platform::jsonText(*item, "itemName") == title->text())
            return ArticleItem::fromJson(*item);
    }
    return {};
}

// Opens, from the top of the home list, the first article whose one full text this user has not
// downloaded yet: its page, its 下载PDF button and the file's path on the stand-in. False (and said) when
// there is none.
bool articleToDownload(TourDriver& driver, std::shared_ptr<CycleContentViewController>& page,
                       std::shared_ptr<platform::Button>& button, std::string& filePath) {
    auto home = driver.visibleScreen();
    if (!home) {
        driver.missing("the home list");
        return false;
    }
    // The list shows the service's answer for the key there is now (a change of user reloads it).
    driver.settle();
    homeListsToTop(driver, home->view());
    for (std::size_t row = 0; row < 8 && !button; ++row) {
        std::shared_ptr<platform::TableView> table;
        firstShownTable(home->view(), table);
        if (!table || row >= table->visibleCells().size()) break;
        driver.tap(table->visibleCells()[row]);
        driver.advance(1);
        auto nav = driver.tabNavigation();
        page = nav ? std::dynamic_pointer_cast<CycleContentViewController>(nav->topViewController()) : nullptr;
        if (!page) continue;  // a section's header opens nothing
        auto offered = labelledView<platform::Button>(page, "全文");
        if (offered && offered->tag() == FullTextController::kSingleTag &&
            offered->titleForState(platform::StateNormal) == "下载PDF") {
            button = offered;
            break;
        }
        driver.tapBack();
        driver.advance(1);
    }
    if (!button) {
        driver.missing("a home-list article with a full text to download");
        return false;
    }
    for (const auto& a : shownItem(page).PDFAttachNameArray) {
        const std::string address = platform::jsonText(a, "attachpath").value_or("");
        // The path on the stand-in, after its scheme and host.
        const auto scheme = address.find("://");
        const auto slash = scheme == std::string::npos ? std::string::npos : address.find('/', scheme + 3);
        if (slash != std::string::npos) filePath = address.substr(slash);
    }
    return true;
}

// The title of the home list's first article that has more than one full text ("" when none has).
std::string titleWithTwoFullTexts() {
    for (const auto& item : homeListArticles()) {
        int pdfs = 0;
        for (const auto& a : platform::jsonArray(item, "attachList"))
            if (platform::jsonText(a, "attachtype") == "pdf") ++pdfs;
        if (pdfs > 1) return platform::jsonText(item, "itemName").value_or("");
    }
    return {};
}

std::shared_ptr<TourViewerHost>& tourHost() {
    static auto host = std::make_shared<TourViewerHost>();
    return host;
}

}  // namespace

void addFullTextTour(ScreenTour& tour) {
    tour.add("pdf-viewer", [](TourDriver& driver) {
        // The first article of the home list, from the top, whose one full text this user has not
        // downloaded yet: its 下载PDF counts the download up on a slow line, then 打开PDF opens the viewer.
        std::shared_ptr<CycleContentViewController> page;
        std::shared_ptr<platform::Button> button;
        std::string filePath;
        if (!articleToDownload(driver, page, button, filePath)) return;
        const auto title = [&] { return button->titleForState(platform::StateNormal); };
        // The file's address is held at the service a moment; the window goes on drawing while the page
        // waits for it, and the button says it is getting ready.
        const auto control = [](const std::string& query) {
            SyncJsonRequest::send(platform::Settings::shared().servicesHost() + "/standin/control?" + query, "POST",
                                  10);
        };
        control(std::string("m=setFailure&mode=hang&targetPath=") + ServletAddress::kLiterature +
                "&targetM=DownloadPDF");
        driver.tap(button);
        const bool preparing = driver.waitUntil([&] { return title() == FullTextFiles::kPreparingTitle; }, 10);
        if (preparing) driver.snap("pdf-download-preparing", "全文下载：准备中…");
        control("m=clearFailures");
        if (!filePath.empty()) slowLine(filePath, 0.4);
        control("m=release");
        if (!preparing) driver.missing("准备中… on the download button");
        driver.waitUntil([&] { return title().size() > 1 && title().back() == '%' && title() != "0%"; }, 20);
        driver.snap("pdf-download-progress", "全文下载中：进度");
        driver.waitUntil([&] { return title() == "打开PDF"; }, 30);
        slowLine("", 0);
        driver.advance(1);
        driver.tap(button);
        driver.advance(1);
        auto viewer = std::dynamic_pointer_cast<PdfViewController>(driver.presentedTop());
        if (!viewer) return driver.missing("the PDF viewer");
        tourHost()->viewer = viewer;
        driver.advance(0.5);
        driver.waitUntil(
            [] {
                return platform::PdfThumbQueue::shared().pendingCount() == 0 &&
                       platform::PdfPageDrawer::shared().pendingCount() == 0;
            },
            10);
        driver.advance(0.1);
        driver.snap("pdf-viewer", "PDF 全文阅读");
        // Taps at the right edge turn the pages on (to page 5 at most); a double tap on the page zooms it.
        const int last = std::min(5, viewer->document()->pageCount());
        const platform::Rect bounds = viewer->view()->bounds();
        const platform::Point rightEdge =
            viewer->view()->convertPointToView({bounds.width() - 20, bounds.height() / 2}, nullptr);
        for (int turn = 1; turn < last; ++turn) {
            driver.pressAt(rightEdge);
            driver.releaseAt(rightEdge);
            driver.advance(0.8);
        }
        auto shown = pdfPageView(viewer, last);
        if (!shown) return driver.missing("page " + std::to_string(last) + " of the PDF");
        driver.doubleTapView(shown);
        driver.advance(0.5);
        // Up to the page's text: the zoom keeps the page's middle, and the text lies above it.
        driver.dragView(shown, -shown->contentOffset().y + 40);
        driver.advance(1);
        driver.waitUntil(
            [] {
                return platform::PdfThumbQueue::shared().pendingCount() == 0 &&
                       platform::PdfPageDrawer::shared().pendingCount() == 0;
            },
            10);
        driver.advance(0.1);
        driver.snap("pdf-viewer-zoomed", "PDF 全文：翻页后双击放大");
        // The taps on the page put the bars away; one more tap in the middle brings them back.
        driver.advance(1);
        const platform::Point middle = viewer->view()->convertPointToView(bounds.center(), nullptr);
        driver.pressAt(middle);
        driver.releaseAt(middle);
        driver.advance(1);
    });
    tour.add("pdf-thumbs", [](TourDriver& driver) {
        auto viewer = tourHost()->viewer.lock();
        if (!viewer) return;
        // Nothing in the viewer opens the thumbnails screen: it is presented over the viewer.
        viewer->document()->bookmarks().insert(3);
        auto thumbs = PdfThumbsViewController::initWithPdfDocument(*viewer->context(), viewer->document());
        thumbs->setDelegate(tourHost());
        viewer->presentViewController(thumbs, false);
        driver.advance(0.5);
        driver.waitUntil(
            [] {
                return platform::PdfThumbQueue::shared().pendingCount() == 0 &&
                       platform::PdfPageDrawer::shared().pendingCount() == 0;
            },
            10);
        driver.advance(0.1);
        driver.snap("pdf-thumbs", "PDF 页面缩略图");
        thumbs->dismissViewController(false);
        driver.advance(0.5);
    });
    tour.add("pdf-mail", [](TourDriver& driver) {
        auto viewer = tourHost()->viewer.lock();
        auto mailButton = viewer ? labelledView(viewer->view(), "发送邮件") : nullptr;
        if (!mailButton) return;
        driver.tap(mailButton);
        driver.advance(0.5);
        driver.snap("pdf-mail", "PDF 全文：邮件");
        auto mail = std::dynamic_pointer_cast<platform::MailComposeViewController>(viewer->presentedViewController());
        if (!mail) return driver.missing("the mail sheet");
        // Sent to an address: the message is kept in the outbox, and a dialog says where it went.
        auto fields = shownViews<platform::TextField>(mail->view());
        if (!fields.empty() && fields.front()->text().empty()) driver.retypeText(fields.front(), "reader@example.org");
        auto send = buttonTitled(mail->view(), "发送");
        if (!send) return driver.missing("the mail's 发送");
        driver.tap(send);
        driver.advance(0.5);
        driver.snap("pdf-mail-saved", "PDF 全文：邮件已存入发件箱");
        driver.tapDialog("好");
        driver.advance(0.5);
        driver.tap(labelledView(viewer->view(), "返回"));
        driver.advance(0.5);
    });
    tour.add("pdf-send", [](TourDriver& driver) {
        // Nothing in the application opens the send-to-mail screen: it is presented over the page on show.
        auto from = driver.presentedTop();
        auto screen = ScreenTable::of(driver.screenContext()).make(ScreenKind::kSendPdf, Json{{"itemUID", ""}});
        Navigator::of(driver.screenContext())->present(from, screen, false);
        driver.advance(0.5);
        driver.snap("pdf-send", "PDF全文：发送至邮箱");
        Navigator::of(driver.screenContext())->dismiss(screen, false);
        driver.advance(0.5);
    });
    tour.move("pdf-back", [](TourDriver& driver) {
        auto nav = driver.tabNavigation();
        if (nav && std::dynamic_pointer_cast<CycleContentViewController>(nav->topViewController())) driver.tapBack();
        driver.advance(1);
    });
    tour.add("pdf-download-failed", [](TourDriver& driver) {
        // The next article with a full text to download, whose file the service answers with its reason
        // instead of the file: the reason shows and the button offers the download again.
        std::shared_ptr<CycleContentViewController> page;
        std::shared_ptr<platform::Button> button;
        std::string filePath;
        if (!articleToDownload(driver, page, button, filePath)) return;
        if (filePath.empty()) return driver.missing("the full text's file on the service");
        const std::string reason = "全文暂不可用，请稍后再试";
        const Json refusal = {{"resultObj", {{"result", false}, {"reason", reason}}}};
        const std::string control = platform::Settings::shared().servicesHost() + "/standin/control?m=";
        SyncJsonRequest::send(control + "setFailure&mode=body&targetPath=" + platform::percentEscape(filePath) +
                                  "&targetM=&body=" + platform::percentEscape(refusal.dump()),
                              "POST", 10);
        driver.tap(button);
        const bool said = driver.waitUntil(
            [&] {
                return button->titleForState(platform::StateNormal) == "下载PDF" && button->isEnabled() &&
                       platform::ViewQuery::findTextContaining(reason) != nullptr;
            },
            30);
        SyncJsonRequest::send(control + "clearFailures", "POST", 10);
        if (!said) return driver.missing("the service's reason for the failed download");
        driver.snap("pdf-download-failed", "全文下载失败：服务器说明原因，可重新下载");
        driver.advance(3);  // the message fades
        driver.tapBack();
        driver.advance(1);
    });
    tour.add("pdf-choice", [](TourDriver& driver) {
        // The service's article with two full texts, found by its title: its full-text button offers
        // the choice.
        const std::string title = titleWithTwoFullTexts();
        if (title.empty()) return driver.missing("an article with two full texts");
        const std::string control = platform::Settings::shared().servicesHost() + "/standin/control?m=";
        auto search = driver.barButtonAtEnd(true);
        if (!search) return driver.missing("the search button");
        driver.tap(search);
        driver.advance(1);
        auto page = std::dynamic_pointer_cast<NTSearchViewController>(driver.tabTopScreen());
        if (!page) return driver.missing("the search page");
        driver.retypeText(page->searchBar(), title);
        platform::HostKeyboard(driver.window()).returnKey();
        driver.waitUntil([&] { return !page->isSearching(); }, 10);
        driver.advance(1);
        if (!driver.tapRowTitled(title)) return;
        driver.advance(1);
        auto article = std::dynamic_pointer_cast<CycleContentViewController>(driver.tabTopScreen());
        auto button = article ? labelledView<platform::Button>(article, "全文") : nullptr;
        if (!button) return driver.missing("the full-text button");
        driver.tap(button);
        driver.advance(0.5);
        if (!labelledView(driver.window(), "选择全文")) return driver.missing("the choice of full texts");
        driver.snap("pdf-choice", "全文：多个PDF时选择要下载的一个");
        // A file chosen while its address takes the service a moment: its button says it is getting ready.
        auto sheet = labelledView(driver.window(), "选择全文");
        const auto sheetButtons = shownViews<NTDownButton>(sheet);
        if (!sheetButtons.empty()) {
            SyncJsonRequest::send(
                control + "setFailure&mode=hang&targetPath=" + ServletAddress::kLiterature + "&targetM=DownloadPDF",
                "POST", 10);
            const auto& chosen = sheetButtons.front();
            driver.tap(chosen);
            const bool preparing = driver.waitUntil(
                [&] { return chosen->titleForState(platform::StateNormal) == FullTextFiles::kPreparingTitle; }, 10);
            if (preparing) driver.snap("pdf-choice-preparing", "全文：选择的PDF准备中…");
            SyncJsonRequest::send(control + "clearFailures", "POST", 10);
            SyncJsonRequest::send(control + "release", "POST", 10);
            if (!preparing) driver.missing("准备中… on the chosen file's button");
            driver.advance(1);
        }
        // A tap beside the choice closes it.
        driver.pressAt({20, 40});
        driver.releaseAt({20, 40});
        driver.advance(0.5);
        driver.tapBack();
        driver.advance(1);
        driver.tap(page->cancelButton());
        driver.advance(1);
    });
}

}  // namespace paperlark
