/*
 * Checks an SMS, lays out its compose sheet and posts it to the gateway as a form. The setters
 * store recipients and body, and update() copies them into the views that exist and decides
 * whether Send is enabled, so they work before the view is loaded. A non-null connection_ marks a
 * request under way, and finished_ marks a composer that has given its result. send() starts the
 * request, whose reply goes through finish() to the delegate; cancel() takes the same last step
 * without waiting for a reply.
 */
#include "platform/services/MessageComposeViewController.h"

#include <atomic>

#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/URLConnection.h"
#include "platform/services/ComposeSheet.h"

namespace platform {

namespace {

// One switch for the whole process: send() reads it at each call, so a change also affects
// composers already open.
std::atomic<bool> textCanBeSent{true};

// Characters of well-formed UTF-8 without control characters; -1 for anything else.
long printableCharacters(std::string_view text) {
    long count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length. For E4 B8 AD, 0xE4 >> 4 is 14, so length is 3;
        // the mask 0x7F >> 3 keeps the value 4, and the two following bytes extend it to 0x138 and
        // then 0x4E2D.
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A stray continuation byte gives length 0. A sequence cut off by the end of the text is
        // refused here, before the inner loop could read past the view.
        if (length == 0 || i + length > text.size()) return -1;
        char32_t point = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 2) return -1;
            point = (point << 6) | (next & 0x3F);
        }
        // Line breaks and tabs fall below 0x20, and the Unicode line and paragraph separators are
        // named separately, so a body must be a single line.
        if (point < 0x20 || (point >= 0x7F && point < 0xA0) || point == 0x2028 || point == 0x2029) return -1;
        i += length;
    }
    return count;
}

}  // namespace

std::shared_ptr<MessageComposeViewController> MessageComposeViewController::create() {
    // The constructor is private, which std::make_shared could not reach.
    return std::shared_ptr<MessageComposeViewController>(new MessageComposeViewController());
}

MessageComposeViewController::~MessageComposeViewController() {
    // The reply handler holds only a weak pointer, so the composer can be destroyed while a
    // request is still running.
    if (connection_) connection_->cancel();
}

bool MessageComposeViewController::canSendText() {
    return textCanBeSent.load();
}
void MessageComposeViewController::setCanSendText(bool can) {
    textCanBeSent.store(can);
}

bool MessageComposeViewController::isPlausibleNumber(std::string_view number) {
    // The plus is dropped before the length test, so it does not count as a digit: "+12" fails and
    // "+123" passes.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    if (number.size() < 3 || number.size() > 20) return false;
    for (char c : number)
        if (c < '0' || c > '9') return false;
    return true;
}

bool MessageComposeViewController::isSendableBody(std::string_view body) {
    const long count = printableCharacters(body);
    // Malformed text (-1) and empty text (0) both fail the first test. The limit counts
    // characters, not bytes: 160 characters of three bytes each, 480 bytes in all, still pass.
    return count >= 1 && static_cast<std::size_t>(count) <= kMaxBodyCharacters;
}

bool MessageComposeViewController::canCompose(const std::vector<std::string>& recipients, std::string_view body) {
    if (recipients.empty() || !isSendableBody(body)) return false;
    for (const auto& number : recipients)
        if (!isPlausibleNumber(number)) return false;
    return true;
}

void MessageComposeViewController::loadView() {
    // The field's handler captures this weak pointer; a strong one would make a cycle from
    // controller to field to handler and back.
    std::weak_ptr<MessageComposeViewController> weak =
        std::static_pointer_cast<MessageComposeViewController>(sharedController());
    auto sheet = ComposeSheet::forComposer("新信息", weak.lock());
    auto root = sheet.root;
    const float w = root->bounds().width();
    cancelButton_ = sheet.cancelButton;
    sendButton_ = sheet.sendButton;

    sheet.addCaption(64, "收件人:", 60);
    toLabel_ = Label::create({72, 64, w - 82, 44});
    toLabel_->setFont(Font::systemFontOfSize(15));
    root->addSubview(toLabel_);
    sheet.addRowLine(64);
    float bodyTop = 116;
    // With the number configured, fromField_ stays null and the body moves up: it starts at 116
    // instead of 160, in both cases 8 below the last 44-high row.
    if (Settings::shared().text("deviceMobile").empty()) {
        sheet.addCaption(108, "本机号码:", 80);
        fromField_ = TextField::create({92, 108, w - 102, 44});
        fromField_->setFont(Font::systemFontOfSize(15));
        fromField_->setKeyboardType(KeyboardType::NumberPad);
        fromField_->setPlaceholder("发送短信的手机号");
        fromField_->addHandler(
            weak,
            [weak](Control&) {
                if (auto self = weak.lock()) self->update();
            },
            EditingChanged);
        root->addSubview(fromField_);
        sheet.addRowLine(108);
        bodyTop = 160;
    }
    bodyView_ = TextView::create({6, bodyTop, w - 12, root->bounds().height() - bodyTop});
    bodyView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    bodyView_->setFont(Font::systemFontOfSize(15));
    root->addSubview(bodyView_);
    setView(root);
    // Fills the new views with whatever was set before they existed.
    update();
}

void MessageComposeViewController::setRecipients(std::vector<std::string> recipients) {
    recipients_ = std::move(recipients);
    update();
}

void MessageComposeViewController::setBody(std::string body) {
    body_ = std::move(body);
    update();
}

void MessageComposeViewController::update() {
    std::string to;
    for (const auto& number : recipients_) to += (to.empty() ? "" : ", ") + number;
    if (toLabel_) toLabel_->setText(to);
    if (bodyView_) bodyView_->setText(body_);
    // send() repeats these tests, because it can be called without going through the button.
    if (sendButton_)
        sendButton_->setEnabled(!finished_ && !connection_ && canCompose(recipients_, body_) &&
                                isPlausibleNumber(fromNumber()));
}

std::string MessageComposeViewController::fromNumber() const {
    // The configured number wins over the typed one. With neither, the result is empty, which
    // isPlausibleNumber() refuses.
    std::string own = Settings::shared().text("deviceMobile");
    if (!own.empty()) return own;
    return fromField_ ? fromField_->text() : std::string();
}

bool MessageComposeViewController::send() {
    const std::string from = fromNumber();
    if (finished_ || connection_ || !canSendText() || !canCompose(recipients_, body_) || !isPlausibleNumber(from))
        return false;
    const std::string gateway = Settings::shared().host("smsGatewayHost") + kGatewayPath;
    std::string to;
    for (const auto& number : recipients_) to += (to.empty() ? "" : ",") + number;
    std::weak_ptr<MessageComposeViewController> weak =
        std::static_pointer_cast<MessageComposeViewController>(sharedController());
    connection_ = URLConnection::sendAsynchronous(
        URLRequest::formPost(gateway, formEncode({{"from", from}, {"to", to}, {"text", body_}}), kTimeoutSeconds),
        [weak](const URLResponse& response, const std::string&, const std::optional<NetError>& error) {
            auto self = weak.lock();
            if (!self) return;
            // Cleared before finish(), so isSending() is already false when the delegate hears the
            // result.
            self->connection_.reset();
            // A reply outside 200 to 299, such as a redirect or a 404, counts as Failed just like
            // a network error.
            const bool taken = !error && response.statusCode >= 200 && response.statusCode < 300;
            self->finish(taken ? MessageComposeResult::Sent : MessageComposeResult::Failed);
        });
    // connection_ is set now, so this disables Send until the reply arrives.
    update();
    return true;
}

void MessageComposeViewController::cancel() {
    // A second Cancel or Escape gives the delegate no second result.
    if (finished_) return;
    if (connection_) {
        connection_->cancel();
        connection_.reset();
    }
    finish(MessageComposeResult::Cancelled);
}

void MessageComposeViewController::finish(MessageComposeResult result) {
    finished_ = true;
    update();
    // The delegate may drop the last outside reference to this composer during the call; this one
    // keeps the object alive until the call returns.
    auto keep = sharedController();
    if (auto delegate = delegate_.lock()) delegate->messageComposeViewControllerDidFinish(*this, result);
}

}  // namespace platform
