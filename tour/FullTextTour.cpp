#include <memory>

#include "article/NTDownLoadService.h"
#include "article/PdfThumbsViewController.h"
#include "article/PdfViewController.h"
#include "core/net/ServletAddress.h"
#include "core/screens/Navigator.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/DownloadRequest.h"
#include "platform/net/URLConnection.h"
#include "platform/pdf/PdfContentView.h"
#include "platform/pdf/PdfPageDrawer.h"
#include "platform/pdf/PdfThumbQueue.h"
#include "platform/services/MailComposeViewController.h"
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

std::shared_ptr<TourViewerHost>& tourHost() {
    static auto host = std::make_shared<TourViewerHost>();
    return host;
}

}  // namespace

void addFullTextTour(ScreenTour& tour) {
    tour.add("pdf-viewer", [](TourDriver& driver) {
        // A served full text: its address from the service, the file through the download queue.
        const std::string folder = platform::Sandbox::documents() + "/MyDownload/tour";
        platform::Sandbox::ensureDirectory(folder);
        const std::string path = folder + "/590010.pdf";
        auto reply = platform::URLConnection::sendSynchronous(
            platform::URLRequest::requestWithURL(ServletAddress::literature() + "?m=DownloadPDF&attachId=590010", 15));
        const auto address = platform::jsonText(platform::parseJson(reply.body).value_or(Json()), "obj");
        if (!address) return;
        auto queue = NTDownLoadService::netWorkQueue(true);
        auto request = queue->add("590010", *address, path, path + ".temp");
        driver.waitUntil([&] { return request->state() == platform::DownloadRequest::State::Finished; });
        auto viewer = std::dynamic_pointer_cast<PdfViewController>(
            ScreenRegistry::make("pdf", Json{{"path", path}, {"title", "心力衰竭患者的长期随访研究"}}));
        if (!viewer) return;
        tourHost()->viewer = viewer;
        viewer->setDelegate(tourHost());
        driver.presentedTop()->presentViewController(viewer, false);
        driver.advance(0.5);
        driver.waitUntil(
            [] {
                return platform::PdfThumbQueue::shared().pendingCount() == 0 &&
                       platform::PdfPageDrawer::shared().pendingCount() == 0;
            },
            10);
        driver.advance(0.1);
        driver.snap("pdf-viewer", "PDF 全文阅读");
        viewer->showDocumentPage(5);
        auto pageFive = pdfPageView(viewer, 5);
        if (!pageFive) return driver.missing("page 5 of the PDF");
        pageFive->zoomIncrement();
        driver.advance(0.5);
        driver.waitUntil(
            [] {
                return platform::PdfThumbQueue::shared().pendingCount() == 0 &&
                       platform::PdfPageDrawer::shared().pendingCount() == 0;
            },
            10);
        driver.advance(0.1);
        driver.snap("pdf-viewer-zoomed", "PDF 全文：第 5 页放大");
        pageFive->zoomReset();
    });
    tour.add("pdf-thumbs", [](TourDriver& driver) {
        auto viewer = tourHost()->viewer.lock();
        if (!viewer) return;
        viewer->document()->bookmarks().insert(3);
        auto thumbs = PdfThumbsViewController::initWithPdfDocument(viewer->document());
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
        if (auto mail =
                std::dynamic_pointer_cast<platform::MailComposeViewController>(viewer->presentedViewController()))
            mail->cancel();
        driver.advance(0.5);
        driver.tap(labelledView(viewer->view(), "返回"));
        driver.advance(0.5);
    });
    tour.add("pdf-send", [](TourDriver& driver) {
        auto from = driver.presentedTop();
        auto screen = ScreenRegistry::make("sendpdf", Json{{"itemUID", ""}});
        Navigator::shared()->present(from, screen, false);
        driver.advance(0.5);
        driver.snap("pdf-send", "PDF全文：发送至邮箱");
        Navigator::shared()->dismiss(screen, false);
        driver.advance(0.5);
    });
}

}  // namespace paperlark
