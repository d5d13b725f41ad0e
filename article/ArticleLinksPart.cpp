/*
 * Builds and serves the parts of the article page that lead elsewhere: the banner, the page's link
 * buttons and the full-text button. build creates whichever of them the article and the
 * advertisements call for and fixes the two block heights; place then only moves the link block
 * and the banner, so it has an effect only after build. Taps on the banner and links are reported
 * to analytics and open an address outside the application. The full text goes through a
 * controller that has this object as its host, and the viewer is presented through the page's
 * calls.
 */
#include "article/ArticleLinksPart.h"

#include "article/ArticleLayout.h"
#include "core/data/Session.h"
#include "core/net/ServletAddress.h"
#include "core/screens/WebAddress.h"
#include "core/views/RemoteImageView.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Text.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace paperlark {

using namespace platform;
using platform::Json;

std::shared_ptr<ArticleLinksPart> ArticleLinksPart::create(const ArticleItem& item, const Json& ads,
                                                           ArticlePageCalls calls) {
    // Advertisements that are not an array become an empty one. The object must be owned by a
    // shared_ptr before build runs, since build and its helpers call shared_from_this.
    return std::shared_ptr<ArticleLinksPart>(
        new ArticleLinksPart(item, ads.is_array() ? ads : Json::array(), std::move(calls)));
}

ArticleLinksPart::~ArticleLinksPart() {
    // Running downloads go on without this page; the controller takes its sheet off the window.
    if (fullText_) fullText_->downLoadSetNull();
    if (sync_) sync_->requestCancel();
}

void ArticleLinksPart::build(const std::shared_ptr<ScrollView>& scroll, float authorsBottom) {
    const float W = ViewDisplay::of(*calls_.context).screenSize().width;
    outerHeight_ = 0;
    // Either source is enough for a banner. With neither, outerView_ stays null and the height 0,
    // so the layout reserves no room for it.
    if (firstAd().is_object() || item_.outerData.is_object()) {
        buildBanner(W);
        scroll->addSubview(outerView_);
    }
    // Each link takes a slot of 60: a button of 50 and a gap of 10. Three links give 180, with
    // buttons at 0, 60 and 120. The height is set before buildLinks, which reads it for the
    // block's frame.
    theouterHeight_ = static_cast<int>(60 * item_.outerAttachNameArray.size());
    if (!item_.outerAttachNameArray.empty()) {
        buildLinks(W);
        scroll->addSubview(TheouterView_);
    }
    if (!item_.PDFAttachNameArray.empty()) {
        fullText_ = FullTextController::create(
            *calls_.context, std::static_pointer_cast<FullTextHost>(shared_from_this()), item_.PDFAttachNameArray);
        PDFButton_ = fullText_->makeButton(ArticleLayout::fullTextButton(W, authorsBottom));
        // The controller may give no button; fullText_ is kept all the same, so detaching and the
        // refresh after login still reach it.
        if (PDFButton_) {
            PDFButton_->setAccessibilityLabel("全文");
            scroll->addSubview(PDFButton_);
        }
    }
}

void ArticleLinksPart::buildBanner(float W) {
    // Stored before the frame is made, because the frame uses it. At W 320 the banner is 290 by 50
    // and the picture inside it 280 by 40, which leaves a 5-point border all round.
    outerHeight_ = static_cast<int>(ArticleLayout::outerHeight(W));
    auto banner = ImageView::create({15, 0, W - 30, static_cast<float>(outerHeight_)});
    banner->setAccessibilityLabel("横幅");
    banner->setImage(ViewEnvironment::imageNamed("articlebanner_bg.png"));
    banner->setUserInteractionEnabled(true);
    auto picture = RemoteImageView::initWithPlaceholderImage(nullptr);
    picture->setDevice(calls_.context->stores().device);
    picture->setAccessibilityLabel("横幅图片");
    picture->setFrame({5, 5, W - 40, (W - 40) / 7});
    picture->setUserInteractionEnabled(true);
    std::string address;
    // The article's own picture entry wins over the advertisement. handleSingleTap chooses in the
    // same order, so a tap opens what is on show; change both together.
    if (item_.outerData.is_object()) {
        address = jsonText(item_.outerData, "attachpath").value_or("");
    } else {
        address = jsonText(firstAd(), "picUrl").value_or("");
    }
    picture->setImageURL(address);
    // The recognizer hangs on a view this object holds, so a strong pointer in its closure would
    // form a cycle and keep both alive.
    std::weak_ptr<ArticleLinksPart> weak = shared_from_this();
    picture->addGestureRecognizer(TapGestureRecognizer::create(weak, [weak](GestureRecognizer&) {
        if (auto p = weak.lock()) p->handleSingleTap();
    }));
    banner->addSubview(picture);
    outerView_ = banner;
}

void ArticleLinksPart::buildLinks(float W) {
    TheouterView_ = View::create({0, 0, W, static_cast<float>(theouterHeight_)});
    std::weak_ptr<ArticleLinksPart> weak = shared_from_this();
    for (size_t i = 0; i < item_.outerAttachNameArray.size(); ++i) {
        auto button = Button::create({70, 60.f * static_cast<float>(i), W - 140, 50});
        button->setAccessibilityLabel("页内链接");
        button->setBackgroundImage(ViewEnvironment::imageNamed("outerbtn.png"), StateNormal);
        button->setBackgroundImage(ViewEnvironment::imageNamed("outerbtn-press.png"), StateSelected);
        // The tag is the link's index in outerAttachNameArray; OpenOuterURL uses it to find the
        // address again.
        button->setTag(static_cast<long>(i));
        button->addAction(weak, &ArticleLinksPart::OpenOuterURL);
        TheouterView_->addSubview(button);
        linkButtons_.push_back(button);
    }
}

// The y positions depend on the abstract's height, so both blocks are built at y 0 and get their
// real frames here, again whenever the layout changes. A block that was not built is skipped.
void ArticleLinksPart::place(const Rect& links, const Rect& banner) {
    if (TheouterView_) TheouterView_->setFrame(links);
    if (outerView_) outerView_->setFrame(banner);
}

// fullText_ stays set, so the destructor makes the same call again after this one.
void ArticleLinksPart::detachFullText() {
    if (fullText_) fullText_->downLoadSetNull();
}

void ArticleLinksPart::refreshAfterLogin() {
    if (fullText_) fullText_->refreshAfterLogin();
}

// Gives a reference to a static null when there is no advertisement, so callers test is_object()
// before reading. Both [A, B] and [[A, B]] give A, while [] and [[]] give null.
const Json& ArticleLinksPart::firstAd() const {
    static const Json none;
    if (!outerAttachData_.is_array() || outerAttachData_.empty()) return none;
    const Json& first = outerAttachData_[0];
    if (first.is_object()) return first;
    // The service answers with its list of advertisements, which the start-up keeps whole as the
    // list's one entry: the first advertisement of that list is the one shown.
    if (first.is_array()) {
        // Entries that are not objects are passed over, so [[null, A]] still gives A.
        for (const auto& ad : first)
            if (ad.is_object()) return ad;
    }
    return none;
}

void ArticleLinksPart::openInBrowser(const std::string& url) {
    // Only web addresses leave the application; the reader hears why anything else does not open.
    WebAddress::openOutside(url);
}

void ArticleLinksPart::OpenOuterURL(long tag) {
    calls_.recordEvent("页内链接");
    AnalyticsClient::shared().event("NCycleContent", "点击附件链接URL_Attachment");
    AnalyticsClient::shared().event("CycleContent", "页内链接");
    // The tag is checked before it is used as an index: with two links only 0 and 1 open an
    // address. The events around it are recorded either way.
    if (tag >= 0 && static_cast<size_t>(tag) < item_.outerAttachNameArray.size()) {
        openInBrowser(item_.outerAttachNameArray[static_cast<size_t>(tag)]);
    }
    calls_.recordView("系统浏览器");
}

// Opens the address of whichever source filled the banner, then reports that source's id: "oid"
// for the article's own entry, "itemID" for an advertisement. An absent id is reported as an empty
// text.
void ArticleLinksPart::handleSingleTap() {
    std::string reported;
    if (item_.outerData.is_object()) {
        AnalyticsClient::shared().event("NCycleContent", "文献底部广告Banner_Article");
        openInBrowser(jsonText(item_.outerData, "attachlink").value_or(""));
        reported = jsonText(item_.outerData, "oid").value_or("");
    } else if (const Json& ad = firstAd(); ad.is_object()) {
        openInBrowser(jsonText(ad, "fullLink").value_or(""));
        reported = jsonText(ad, "itemID").value_or("");
    }
    const Json params = {{"m", "readOneBanner"}, {"idArr", reported}};
    // The report's answers change nothing; it goes without a key when the device has none.
    sync_ = SyncConnection::initWithParams(params, ServletAddress::messagePush(), calls_.context->session(),
                                           shared_from_this(), {}, SyncConnection::KeyUse::IfAny);
    AnalyticsClient::shared().event("CycleContent", "页内链接");
}

void ArticleLinksPart::presentPdfViewer(const std::shared_ptr<PdfDocument>& document) {
    auto viewer = PdfViewController::initWithPdfDocument(*calls_.context, document);
    // Without a viewer for this document nothing is presented.
    if (!viewer) return;
    viewer->setCycTitle(item_.itemName);
    // Set before the viewer is presented, so that its request to close arrives at
    // dismissPdfViewController below.
    viewer->setDelegate(std::static_pointer_cast<PdfViewControllerDelegate>(shared_from_this()));
    viewer->setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
    viewer->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    calls_.present(viewer);
}

void ArticleLinksPart::dismissPdfViewController(PdfViewController& viewer) {
    viewer.dismissViewController(true);
}

// Asked of the display on each call, so no window is held here.
std::shared_ptr<View> ArticleLinksPart::firstWindow() {
    return ViewDisplay::of(*calls_.context).firstWindow();
}

}  // namespace paperlark
