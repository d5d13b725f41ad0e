/*
 * Tells the reader that a search found nothing and handles the button pressed in that dialog. show
 * keeps the searched text and picks the dialog by scope; the press comes back through
 * clickedButtonAtIndex, which has the dialog's tag and the stored text to tell what was searched.
 * The alert is handed a weak pointer, so the owner must hold this object for as long as a press
 * matters. Events named after the opener go out only when isFrom is 1 or 2.
 */
#include "browse/SearchNothingFound.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/URLRequest.h"
#include "platform/services/AnalyticsClient.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kSiteMessage =
    "•您可以检查输入字词有无错误；\n•尝试减少查询字词的数量；\n•尝试用对应的英文或中文搜索；";
// Leaves out the hint to try the other language: PubMed text is limited to ASCII characters and
// "÷", so Chinese is no choice there.
constexpr const char* kPubmedMessage = "•您可以检查输入字词有无错误；\n•尝试减少查询字词的数量；";

// The analytics event of the page that opened the search; none for other openers.
const char* openerEvent(long isFrom) {
    if (isFrom == 1) return "search";
    if (isFrom == 2) return "JournalSearch";
    return nullptr;
}

}  // namespace

std::shared_ptr<SearchNothingFound> SearchNothingFound::create(long isFrom, std::shared_ptr<AppContext> context,
                                                               std::function<void(const std::string&)> feedback) {
    assertMainThread("the search's no-result dialogs");
    return std::shared_ptr<SearchNothingFound>(new SearchNothingFound(isFrom, std::move(context), std::move(feedback)));
}

std::optional<std::string> SearchNothingFound::feedbackAddress(const std::string& sessionKey,
                                                               const std::string& infoText) {
    const std::string host = Settings::shared().staticPageHost();
    if (!isFetchableURL(host)) return std::nullopt;
    // The placeholders take the page, the key and the info text in this order; the last two are
    // escaped because the pattern's own & and = part the parameters.
    return formatPlaceholders("%@sessionKey=%@&vPage=&info=%@",
                              {host + "/feedback2.html?", percentEscape(sessionKey), percentEscape(infoText)});
}

std::shared_ptr<platform::AlertView> SearchNothingFound::show(long scope, const std::string& text) {
    alertText_ = text;
    std::shared_ptr<platform::AlertView> alert;
    std::weak_ptr<platform::AlertViewDelegate> weak =
        std::shared_ptr<platform::AlertViewDelegate>(shared_from_this(), this);
    if (scope == 1) {
        alert = platform::AlertView::create(kNothingFound, kPubmedMessage, weak, "确定");
    } else {
        alert = platform::AlertView::create(kNothingFound, kSiteMessage, weak, "关闭", {kHelpButton});
        // The PubMed dialog goes without a tag: it has no help button, and only that button's
        // branch reads the tag.
        alert->setTag(scope == 2 ? kJournalDialogTag : kSiteDialogTag);
    }
    alert->show();
    analytics("%@-未找到");
    return alert;
}

void SearchNothingFound::analytics(const std::string& labelPattern) const {
    if (const char* name = openerEvent(isFrom_))
        AnalyticsClient::shared().event(name, formatPlaceholders(labelPattern, {alertText_}));
}

void SearchNothingFound::clickedButtonAtIndex(platform::AlertView& alert, int index) {
    // feedback_ may release the owner's last reference, and alertText_ is still read after it.
    auto keep = shared_from_this();
    if (index == 0) {
        analytics("%@-关闭");
        return;
    }
    if (index != 1) return;
    AnalyticsClient::shared().event("list", "feedback");
    const char* pattern = alert.tag() == kSiteDialogTag ? "希望Morvenleaf添加与%@关键字相关的文献"
                                                        : "希望Morvenleaf添加与%@关键字相关的期刊";
    const std::string wish = formatPlaceholders(pattern, {alertText_});
    // Called with an empty key just to test the host: the address is dropped and feedback_ gets
    // the wish alone. The two events below go out either way.
    if (feedbackAddress("", wish)) feedback_(wish);
    analytics("%@-求助Morvenleaf");
    AnalyticsClient::shared().event("NeedHelp", alertText_);
}

}  // namespace paperlark
