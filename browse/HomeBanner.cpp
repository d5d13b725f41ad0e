/*
 * Fills the header of a home table with the banner carousel and a heading. load asks the server
 * for the list; a cached copy and the final outcome both pass through answered, which stores the
 * list in imageData_ and has resetView build a whole new header. The carousel then calls back with
 * positions in that list: pageViewIsTappable while it lays out its pages, pageViewClicked on a
 * tap. Screen and table are held weakly, so work that needs one is skipped once it is gone.
 */
#include "browse/HomeBanner.h"

#include <utility>
#include <vector>

#include "account/Statistics.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/ServletAddress.h"
#include "core/net/SyncConnection.h"
#include "core/screens/Navigator.h"
#include "core/screens/WebAddress.h"
#include "core/views/ColorUtils.h"
#include "core/views/ListFailureNotice.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

namespace paperlark {

using namespace platform;

namespace {

// Text that jsonText cannot supply becomes an empty string, so callers need no check of their own.
std::string bannerText(const Json& item, const char* key) {
    return jsonText(item, key).value_or("");
}

// Returns a reference in every case: a position outside the list, or a value that is no list,
// gives the lasting null value, which callers recognise with is_object().
const Json& bannerAt(const Json& list, long index) {
    static const Json none;
    if (!list.is_array() || index < 0 || std::size_t(index) >= list.size()) return none;
    return list[std::size_t(index)];
}

// The reply's "obj" when it is a list; null otherwise.
Json bannerListOf(const Json& reply) {
    if (!reply.is_object()) return nullptr;
    auto it = reply.find("obj");
    return it != reply.end() && it->is_array() ? *it : Json();
}

}  // namespace

// Objects are made only as shared ones, because load, answered and resetView rely on
// weak_from_this and shared_from_this.
std::shared_ptr<HomeBanner> HomeBanner::create(const std::shared_ptr<ScreenBase>& screen,
                                               const std::shared_ptr<UNewTableView>& table, std::string pageName) {
    return std::shared_ptr<HomeBanner>(new HomeBanner(screen, table, std::move(pageName)));
}

// The context is read from the screen here, so screen must not be null.
HomeBanner::HomeBanner(const std::shared_ptr<ScreenBase>& screen, const std::shared_ptr<UNewTableView>& table,
                       std::string pageName)
    : screen_(screen), context_(screen->context()), table_(table), pageName_(std::move(pageName)) {}

HomeBanner::~HomeBanner() {
    if (request_) request_->requestCancel();
}

void HomeBanner::load() {
    // A newer load replaces the one under way, so at most one request is kept.
    if (request_) request_->requestCancel();
    request_ = NTDataService::initTheService();
    // The callbacks hold the banner weakly, so a waiting request does not keep it alive.
    std::weak_ptr<HomeBanner> weak = weak_from_this();
    request_->DataServiceWithParams(
        {{"m", "GetAdpicBannerList"}}, ServletAddress::literature(),
        [weak](const NTDataService::Outcome& outcome) {
            auto banner = weak.lock();
            if (!banner) return;
            banner->request_.reset();
            // A failed request keeps the pictures shown.
            banner->answered(outcome.succeeded() ? bannerListOf(outcome.reply) : banner->imageData_);
        },
        [weak](const Json& cached) {
            // A cached list is shown at once but leaves request_ in place, since the request's own
            // outcome is still to come.
            if (auto banner = weak.lock()) banner->answered(bannerListOf(cached));
        });
}

void HomeBanner::answered(const Json& list) {
    auto keep = shared_from_this();
    if (!table_.lock()) return;
    // Stored before the views are built, because the new carousel asks pageViewIsTappable about
    // its pages during its creation and that reads imageData_.
    imageData_ = list;
    resetView();
}

void HomeBanner::resetView() {
    auto table = table_.lock();
    if (!table) return;
    const float W = ViewDisplay::of(*context_).screenSize().width;
    // Every entry adds an address, an empty one if it has no picUrl. Skipping such entries would
    // shift the carousel's positions against imageData_, and a tap would open the wrong banner.
    std::vector<std::string> addresses;
    if (imageData_.is_array())
        for (const auto& banner : imageData_) addresses.push_back(bannerText(banner, "picUrl"));
    // Without banners (none came, or the load failed) no empty band stands above the heading.
    const float bannerHeight = addresses.empty() ? 0 : W * 11 / 32;

    // A 320-point screen gives a 110-point banner and a 140-point container; without banners only
    // the 30 points of the heading remain.
    auto container = View::create({0, 0, W, bannerHeight + 30});
    container->setBackgroundColor(Color::clear());
    // Cleared first so that an empty list leaves no carousel from an earlier answer behind in this
    // member.
    cycleScrollView_.reset();
    if (!addresses.empty()) {
        cycleScrollView_ = CycleScrollView::initWithFrame({0, 0, W, bannerHeight}, W, CycleScrollView::Horizontal,
                                                          addresses, {}, weak_from_this(), context_->stores().device);
        container->addSubview(cycleScrollView_);
    }
    auto heading = Label::create({0, bannerHeight, W, 30});
    heading->setText("    编辑推荐");
    heading->setFont(Font::systemFontOfSize(14));
    heading->setTextColor(colorWithHexString("#AAAAAA"));
    heading->setBackgroundColor(colorWithHexString("#F3F3F3"));
    // Half-point lines along the heading's top and bottom edges, the second starting at 29.5 of
    // its 30 points.
    for (float y : {0.f, 30 - 0.5f}) {
        auto line = Layer::create({0, y, W, 0.5f});
        line->setBackgroundColor(colorWithHexString("#DDDDDD"));
        heading->layer()->addSublayer(line);
    }
    container->addSubview(heading);
    table->setTableHeaderView(container);
    // Failure words shown meanwhile move under the new heading.
    ListFailureNotice::place(*table);
}

// These kinds must match the branches of pageViewClicked: a kind added only there would work but
// not be shown as a button.
bool HomeBanner::pageViewIsTappable(long index) {
    const Json& banner = bannerAt(imageData_, index);
    if (!banner.is_object()) return false;
    const std::string kind = bannerText(banner, "itemObject");
    return kind == "URL" || kind == "journal" || kind == "URL_INNER" || kind == "ArchiveListViewController";
}

void HomeBanner::pageViewClicked(long index) {
    // Holds the banner until the method ends, even if opening another screen releases its owner.
    auto keep = shared_from_this();
    auto screen = screen_.lock();
    if (!screen) return;
    // Counted before the entry is looked up, so a tap on a position without a usable entry still
    // counts as a banner event.
    Statistics::insertEventWithEventController(pageName_, "Banner");
    const Json& banner = bannerAt(imageData_, index);
    if (!banner.is_object()) return;
    const std::string kind = bannerText(banner, "itemObject");
    const std::string link = bannerText(banner, "fullLink");
    // Records the move from this page to the named one; each branch calls it before opening
    // anything.
    const auto pageView = [this](const std::string& next) { Statistics::pageWithCurrentView(pageName_, next); };
    if (kind == "URL") {
        pageView("外部浏览器");
        WebAddress::openOutside(link);
    } else if (kind == "journal") {
        pageView("期刊列表");
        screen->navigator()->openJournal(
            screen, {{"itemID", bannerText(banner, "itemID")}, {"itemName", bannerText(banner, "itemName")}});
    } else if (kind == "URL_INNER") {
        pageView("内部浏览器");
        // Only an address that WebAddress accepts is opened inside the application; otherwise the
        // reader is told. The page view above has been recorded in both cases.
        if (auto address = WebAddress::openable(link))
            screen->navigator()->openWebPage(screen, *address);
        else
            WebAddress::tellCannotOpen();
    } else if (kind == "ArchiveListViewController") {
        pageView("文献集列表");
        screen->navigator()->openCollection(
            screen, {{"itemID", bannerText(banner, "itemID")}, {"itemName", bannerText(banner, "itemName")}});
    }

    // The click is reported whatever the kind; the answer is not used. The id is reply text: the
    // request form writes values as given, so it is escaped here, once.
    // It carries the device's key when there is one (after a registration under way), else no key.
    const Json params = {{"m", "readOneBanner"}, {"idArr", percentEscape(bannerText(banner, "itemGroupName"))}};
    SyncConnection::initWithParams(params, ServletAddress::messagePush(), context_->session(),
                                   std::weak_ptr<void>(screen), SyncAnswers{}, SyncConnection::KeyUse::IfAny);
}

}  // namespace paperlark
