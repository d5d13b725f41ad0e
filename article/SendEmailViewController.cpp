/*
 * Runs the form that requests an article's PDF by mail, from typing the address to the server's
 * answer. Each edit of the field updates the completion list, and choosing an entry fills the
 * field and closes the list. Sending checks the text length, waits for a login key, then posts the
 * request and shows a waiting overlay. The answer comes back through one handler, which keeps the
 * screen open after a failed connection and closes it once the server has replied. At most one
 * connection is held at a time.
 */
#include "article/SendEmailViewController.h"

#include "account/JsonRequest.h"
#include "article/TextField.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"
#include "core/screens/KeyWait.h"
#include "core/views/ColorUtils.h"
#include "core/views/MainButton.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kPageName = "23-发送PDF";
constexpr float kKeyboardHeight = 216;

std::string withoutBlanks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
    return out;
}

}  // namespace

void SendEmailViewController::viewDidLoad() {
    setTitle("PDF全文");
    auto root = view();
    root->setBackgroundColor(colorWithHexString("#DDDDDD"));
    auto self = this->self<SendEmailViewController>();
    // The screen owns its controls, so their actions get a weak pointer; a strong one would form
    // an ownership cycle.
    std::weak_ptr<SendEmailViewController> weak = self;
    addBackButton();

    scrollView_ = ScrollView::create(root->bounds());
    scrollView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    scrollView_->setContentSize(root->bounds().size);
    root->addSubview(scrollView_);

    // Has the same frame as the text field and is added before it, so the border is drawn behind
    // the text.
    auto border = ImageView::create({30, 200, 260, 35});
    border->setImage(ViewEnvironment::imageAtResourcePath("inputBorder-1@2x.png"));
    scrollView_->addSubview(border);
    mailContent_ = paperlark::TextField::initWithFrame({30, 200, 260, 35});
    mailContent_->setFont(Font::systemFontOfSize(14));
    mailContent_->setAccessibilityLabel("邮箱地址");
    mailContent_->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    mailContent_->setKeyboardType(KeyboardType::EmailAddress);
    mailContent_->setText(context()->session().getUserEmail().value_or(""));
    mailContent_->setDelegate(self);
    mailContent_->addAction(weak, &SendEmailViewController::textField, EditingChanged);
    scrollView_->addSubview(mailContent_);

    submitButton_ = Button::buttonWithType(ButtonType::Custom);
    submitButton_->setFrame({30, 260, 260, 40});
    submitButton_->setAccessibilityLabel("发送");
    submitButton_->setTitle("发送", StateNormal);
    applyMainButtonLook(*submitButton_);
    submitButton_->addAction(weak, &SendEmailViewController::sendmailAction);
    scrollView_->addSubview(submitButton_);

    // The list hangs from the field's lower edge, from y 235 to 335, and so overlaps the button at
    // 260 to 300. It is added last to lie above the button, and starts hidden until there is text
    // to complete.
    const Rect field = mailContent_->frame();
    emailPicker_ = DropDownEmailList::initWithDropFrame({field.x(), field.maxY(), field.width(), 100});
    emailPicker_->setDelegate(self);
    emailPicker_->setAccessibilityLabel("邮箱候选");
    emailPicker_->setHidden(true);
    scrollView_->addSubview(emailPicker_);
}

void SendEmailViewController::viewDidAppear(bool) {
    // The event uses the title set in viewDidLoad. The page view opened here is closed in
    // viewDidDisappear under the same name, so the two calls must stay paired.
    AnalyticsClient::shared().event("application", title());
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void SendEmailViewController::viewDidDisappear(bool) {
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void SendEmailViewController::textField() {
    const std::string t = mailContent_->text();
    if (t.empty()) {
        emailPicker_->setHidden(true);
        return;
    }
    // The text is split at the first @ into the part to complete and the ending typed so far. "li"
    // and "li@" both give "li" with an empty ending; "li@ex" gives "li" and "@ex", the @ staying
    // with the ending.
    const auto at = t.find('@');
    if (at == std::string::npos) {
        emailPicker_->setTextstring(t);
        emailPicker_->setFinalString("");
    } else if (at == t.size() - 1) {
        emailPicker_->setTextstring(t.substr(0, at));
        emailPicker_->setFinalString("");
    } else {
        emailPicker_->setTextstring(t.substr(0, at));
        emailPicker_->setFinalString(t.substr(at));
    }
    emailPicker_->setHidden(false);
    emailPicker_->show();
}

void SendEmailViewController::selectEmailAction(const std::string& address) {
    mailContent_->setText(address);
    mailContent_->resignFirstResponder();
    emailPicker_->setHidden(true);
}

bool SendEmailViewController::textFieldShouldReturn(platform::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void SendEmailViewController::textFieldDidBeginEditing(platform::TextField& field) {
    const float h = view()->bounds().height(), w = view()->bounds().width();
    Animation::animate(0.3, [&] {
        // In a view 440 high, the field at y 200 gives 232 > 224, so the content grows to 700. Its
        // lower edge, 235, is beyond 180, so the offset becomes 235 - 440 + 260 = 55, which puts
        // that edge 260 above the bottom of the view.
        if (field.frame().y() + 32 > h - kKeyboardHeight) {
            scrollView_->setContentSize({w, h + 260});
            if (field.frame().maxY() > h - 260) scrollView_->setContentOffset({0, field.frame().maxY() - h + 260});
        }
    });
}

bool SendEmailViewController::textFieldShouldEndEditing(platform::TextField& field) {
    const Size size = view()->bounds().size;
    // Takes back the extra height added when editing began. The offset is set only for a field
    // whose lower edge lies beyond the view height.
    scrollView_->setContentSize(size);
    if (field.frame().maxY() > size.height) scrollView_->setContentOffset({0, field.frame().maxY() - size.height});
    return true;
}

void SendEmailViewController::sendmailAction() {
    // Length is counted in UTF-16 units, before blanks are removed. A shorter text ends here with
    // a message, without an analytics event or a request.
    if (utf16Length(mailContent_->text()) < 2) {
        showEndText("请输入正确的邮箱");
        return;
    }
    AnalyticsClient::shared().event("SendPDF", "请求全文发送");
    // The request carries the login key: a device without one waits for its registration, the page
    // showing that it waits and staying usable.
    auto weak = weakSelf<SendEmailViewController>();
    KeyWait::whenKeyReady(self(), [weak](const std::string& key) {
        // The address and item id are read when the key arrives, so edits made during the wait are
        // sent. If the screen has gone by then, nothing is sent.
        if (auto me = weak.lock())
            me->sendEmailWithUrl(ServletAddress::messagePush(), key, me->mailContent_->text(), me->itemID_, "");
    });
}

void SendEmailViewController::sendEmailWithUrl(const std::string& url, const std::string& sessionKey,
                                               const std::string& receiverEmail, const std::string& itemUID,
                                               const std::string& senderEmail) {
    showWaitViewWith("发送中...");
    // Each value is stripped of blanks first and escaped second, so an & or = inside a value
    // cannot split the query. The fields travel in the address even though the method is POST.
    const std::string query = "m=RecoursePDF&sessionKey=" + percentEscape(withoutBlanks(sessionKey)) +
                              "&receiverEmail=" + percentEscape(withoutBlanks(receiverEmail)) +
                              "&uid=" + percentEscape(withoutBlanks(itemUID)) +
                              "&senderEmail=" + percentEscape(withoutBlanks(senderEmail));
    // A repeated send cancels the request still under way before its connection is replaced.
    if (connection_) connection_->cancel();
    std::weak_ptr<SendEmailViewController> weak = self<SendEmailViewController>();
    connection_ = JsonRequest::send(
        JsonRequest::form(url + "?" + query, "POST", 15),
        [weak, sessionKey](const URLResponse&, const std::string& body, const std::optional<NetError>& error) {
            if (auto self = weak.lock()) self->replied(body, error.has_value(), sessionKey);
        });
}

void SendEmailViewController::replied(const std::string& body, bool failed, const std::string& sentWith) {
    // Holds the screen until the end of this method: backAction may drop the last other reference,
    // and members are still used after it.
    auto keep = self();
    connection_.reset();
    // The early return keeps the address and item id, so the user can send again.
    if (failed) {
        showEndText("发送失败");
        return;
    }
    // A body that is not JSON becomes an empty value and takes the same path as any other reply,
    // closing the screen.
    const auto reply = parseJson(body).value_or(Json());
    // The server answered: its yes or its reason is shown, and the screen closes either way.
    if (RequestForm::succeeded(reply)) {
        showEndText("请求已发送,请稍后查收");
    } else {
        // A refusal of the user's key is the session's to tell.
        const std::string reason =
            Session::tellsOfReply(reply, sentWith) ? "" : RequestForm::reason(reply).value_or("");
        // With no text to show, the waiting overlay from the send has to be taken down explicitly.
        if (reason.empty())
            hideWaitView();
        else
            showEndText(reason);
    }
    backAction();
    mailContent_->setText("");
    // The item id is gone after a reply, so it must be set again before this screen object can
    // serve another request.
    itemID_.clear();
}

}  // namespace paperlark
