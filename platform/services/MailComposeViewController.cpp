/*
 * Builds a mail as a MIME message, stores it on disk and offers it to the desktop's mail program,
 * with a sheet where the user can edit it first. Text set before the view loads waits in plain
 * members; loadView() copies it into the fields, and from then on the fields are what the getters
 * and send() read. send() writes the .eml file, tries handToDesktop(), reports through finish()
 * and then shows an alert worded after the delivery result. Once finish() has run, send() and
 * cancel() do nothing.
 */
#include "platform/services/MailComposeViewController.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Sandbox.h"
#include "platform/services/ComposeSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/TextMetrics.h"

namespace platform {

namespace {

// One answer for the whole process, atomic so that it can be set and read from different threads.
std::atomic<bool> mailCanBeSent{true};

// Line ends become blanks so that a value cannot start a header line of its own. Each byte is
// replaced separately: "a\r\nb" gets two blanks.
std::string oneLine(const std::string& value) {
    std::string out;
    for (char c : value) out += (c == '\r' || c == '\n') ? ' ' : c;
    return out;
}

// The loop variable is unsigned because a signed char would hold bytes from 0x80 up as negative
// numbers, and they would pass as ASCII.
bool isAscii(const std::string& value) {
    for (unsigned char c : value)
        if (c >= 0x80) return false;
    return true;
}

// An encoded word for header text that is not plain ASCII.
std::string headerText(const std::string& value) {
    std::string line = oneLine(value);
    if (isAscii(line)) return line;
    return "=?UTF-8?B?" + base64Encode(line) + "?=";
}

// A header whose value may be long: plain ASCII is folded at blanks, other text becomes encoded words
// of at most 42 bytes of whole characters each (56 characters encoded), one per folded line, so no
// line passes the 78 characters mail readers expect.
std::string foldedHeader(const std::string& name, const std::string& value) {
    const std::string line = oneLine(value);
    std::string out = name + ":";
    if (isAscii(line)) {
        std::size_t width = out.size();
        std::size_t at = 0;
        bool lineHasWord = false;
        // The comparison includes the end so that an empty value still yields "Name: " and a
        // trailing blank is kept as a last, empty word.
        while (at <= line.size()) {
            std::size_t end = line.find(' ', at);
            if (end == std::string::npos) end = line.size();
            const std::string word = line.substr(at, end - at);
            // After "Subject:" (8) and a 40 character word the width is 49; a 30 character word
            // would make it 80, so it moves to a new line of width 31. The first word stays beside
            // the header name, and a word too long for a line is not split.
            if (width + 1 + word.size() > 78 && lineHasWord) {
                out += "\r\n";
                width = 0;
            }
            out += " " + word;
            width += 1 + word.size();
            lineHasWord = true;
            at = end + 1;
        }
        return out + "\r\n";
    }
    std::size_t at = 0;
    bool first = true;
    while (at < line.size()) {
        std::size_t end = at;
        // Grows the piece by whole characters, stepping over UTF-8 continuation bytes (10xxxxxx),
        // so that each encoded word decodes by itself. Twenty characters of three bytes each, 60
        // bytes, give pieces of 42 and 18 bytes.
        while (end < line.size()) {
            std::size_t next = end + 1;
            while (next < line.size() && (static_cast<unsigned char>(line[next]) & 0xC0) == 0x80) ++next;
            if (next - at > 42) break;
            end = next;
        }
        if (end == at) end = line.size();  // not UTF-8: take the rest rather than loop
        out += std::string(first ? " " : "\r\n ") + "=?UTF-8?B?" + base64Encode(line.substr(at, end - at)) + "?=";
        first = false;
        at = end;
    }
    return out + "\r\n";
}

// Only the characters of a plain address: nothing that could end the header or add another.
std::string plainAddress(const std::string& value) {
    std::string out;
    // std::isalnum() is defined only for EOF and values that fit an unsigned char, hence the type.
    for (unsigned char c : value)
        if (std::isalnum(c) || std::string_view("@._+-").find(static_cast<char>(c)) != std::string_view::npos)
            out += static_cast<char>(c);
    return out;
}

// Quotes and backslashes are dropped rather than escaped, so the name cannot close the quoted
// string early. This happens before encoding, as base64 text holds neither of them.
std::string quotedName(const std::string& value) {
    std::string line;
    for (char c : oneLine(value))
        if (c != '"' && c != '\\') line += c;
    return "\"" + headerText(line) + "\"";
}

// Base64 in lines of 76 characters.
std::string base64Lines(const std::string& bytes) {
    const std::string text = base64Encode(bytes);
    std::string out;
    // 100 bytes encode to 136 characters, written as lines of 76 and 60. Empty input gives no line
    // at all.
    for (std::size_t i = 0; i < text.size(); i += 76) out += text.substr(i, 76) + "\r\n";
    return out;
}

// Text of only blanks and tabs gives an empty string; past that check the search from the end is
// sure to find something. For "  a b " the positions are 2 and 4, so 3 characters are kept.
std::string trim(const std::string& value) {
    const auto first = value.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

// The time is taken in UTC to agree with the fixed +0000. Day and month names follow the C locale,
// which stays English unless the program calls setlocale().
std::string rfc2822Now() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    return text;
}

}  // namespace

std::shared_ptr<MailComposeViewController> MailComposeViewController::create() {
    return std::shared_ptr<MailComposeViewController>(new MailComposeViewController());
}

bool MailComposeViewController::canSendMail() {
    return mailCanBeSent.load();
}
void MailComposeViewController::setCanSendMail(bool can) {
    mailCanBeSent.store(can);
}
namespace {

// The dialog's "打开文件夹": shows the folder the mail waits in. Kept in a list of the offers whose
// dialog is up (the dialog holds its delegate weakly) until the dialog goes; an offer whose dialog went
// without being dismissed is dropped by the next one.
class FolderOffer : public AlertViewDelegate {
public:
    // A new offer counts as expired until setAlert() is called, so that call has to come before
    // the next make(), which would otherwise drop it from the list.
    static std::shared_ptr<FolderOffer> make(std::string folder) {
        auto offer = std::make_shared<FolderOffer>(std::move(folder));
        std::erase_if(kept(), [](const auto& one) { return one->alert_.expired(); });
        kept().push_back(offer);
        return offer;
    }
    explicit FolderOffer(std::string folder) : folder_(std::move(folder)) {}
    void setAlert(const std::shared_ptr<AlertView>& alert) { alert_ = alert; }
    void clickedButtonAtIndex(AlertView&, int index) override {
        // Index 1 is the folder button, which send() passes after the closing button at index 0.
        if (index == 1) Application::shared().openFolder(folder_);
    }
    void didDismissWithButtonIndex(AlertView&, int) override {
        // The list may hold the last reference to this object, so no member may be used after the
        // erase.
        std::erase_if(kept(), [this](const auto& one) { return one.get() == this; });
    }

private:
    // The list has no lock of its own, so offers have to be made and dismissed on one thread.
    static std::vector<std::shared_ptr<FolderOffer>>& kept() {
        static std::vector<std::shared_ptr<FolderOffer>> offers;
        return offers;
    }
    std::string folder_;
    std::weak_ptr<AlertView> alert_;
};

}  // namespace

std::string MailComposeViewController::outboxPath() {
    return Sandbox::root() + "/Outbox";
}

std::string MailComposeViewController::senderAddress() {
    if (const char* email = std::getenv("EMAIL")) {
        const std::string address = plainAddress(email);
        if (address.find('@') != std::string::npos && address == email) return address;
    }
    std::string login = "paperlark";
    if (const passwd* user = getpwuid(getuid()); user && user->pw_name && *user->pw_name) login = user->pw_name;
    // The zeroed buffer and the length one short of its size keep the name terminated even if
    // gethostname() cuts it off without a closing zero.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || !*host) std::snprintf(host, sizeof host, "localhost");
    const std::string address = plainAddress(login + "@" + host);
    // A login with no permitted character leaves the "@" in front, and the fixed address is used
    // instead.
    return address.find('@') == std::string::npos || address.front() == '@' ? "paperlark@localhost" : address;
}

// Works from its arguments alone, so a given date and boundary give a repeatable message. The
// boundary must not occur inside a part; send() ensures this with an underscore, which standard
// base64 text does not contain.
std::string MailComposeViewController::mimeMessage(const std::vector<std::string>& to, const std::string& subject,
                                                   const std::string& body, bool isHTML,
                                                   const std::vector<MailAttachment>& attachments,
                                                   const std::string& boundary, const std::string& date,
                                                   const std::string& from) {
    std::string recipients;
    for (const auto& address : to) recipients += (recipients.empty() ? "" : ", ") + oneLine(address);
    std::string out;
    out += "From: " + plainAddress(from) + "\r\n";
    out += "To: " + recipients + "\r\n";
    out += foldedHeader("Subject", subject);
    out += "Date: " + date + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    // The second line end is the empty line that closes the headers; each part closes its own
    // headers the same way.
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n";
    out += std::string("Content-Type: ") + (isHTML ? "text/html" : "text/plain") + "; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    out += base64Lines(body);
    for (const auto& attachment : attachments) {
        out += "--" + boundary + "\r\n";
        out +=
            "Content-Type: " + oneLine(attachment.mimeType.empty() ? "application/octet-stream" : attachment.mimeType) +
            "; name=" + quotedName(attachment.fileName) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; filename=" + quotedName(attachment.fileName) + "\r\n\r\n";
        out += base64Lines(attachment.data);
    }
    // The two hyphens after the boundary mark the end of the last part.
    out += "--" + boundary + "--\r\n";
    return out;
}

// The handlers hold the controller weakly, because it owns the views that own them and a strong
// reference would keep both alive for good. The Send button's state is set last, when the
// recipient field it depends on is filled.
void MailComposeViewController::loadView() {
    std::weak_ptr<MailComposeViewController> weak =
        std::static_pointer_cast<MailComposeViewController>(sharedController());
    auto sheet = ComposeSheet::forComposer("新邮件", weak.lock());
    auto root = sheet.root;
    const float w = root->bounds().width();
    cancelButton_ = sheet.cancelButton;
    sendButton_ = sheet.sendButton;

    // Each field starts just after its own caption, so a short caption leaves no gap before its text.
    auto row = [&](float y, const std::string& caption) {
        const Font captionFont = Font::systemFontOfSize(15);
        const float captionWidth = std::ceil(TextMetrics::widthOfLine(caption, captionFont));
        sheet.addCaption(y, caption, captionWidth + 2);
        sheet.addRowLine(y);
        // A caption 50.2 points wide is rounded up to 51: its label ends at 63, the field starts
        // at 67 and is 320 - 67 - 10 = 243 wide.
        const float x = 10 + captionWidth + 6;
        auto field = TextField::create({x, y, w - x - 10, 44});
        field->setFont(Font::systemFontOfSize(15));
        root->addSubview(field);
        return field;
    };
    toField_ = row(64, "收件人:");
    toField_->setKeyboardType(KeyboardType::EmailAddress);
    toField_->setText(to_);
    toField_->addHandler(
        weak,
        [weak](Control&) {
            if (auto self = weak.lock()) self->updateSendButton();
        },
        EditingChanged);
    subjectField_ = row(108, "主题:");
    subjectField_->setText(subject_);
    // The two rows end at 152, the attachment names take 156 to 180, and the body has the rest
    // from 184 down.
    bodyView_ = TextView::create({6, 184, w - 12, root->bounds().height() - 184});
    bodyView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    bodyView_->setFont(Font::systemFontOfSize(15));
    bodyView_->setText(body_);
    root->addSubview(bodyView_);
    std::string names;
    // Sizes are rounded up to whole KB: 1 and 1024 bytes show as 1, 1025 as 2, and an empty
    // attachment as 0.
    for (const auto& a : attachments_)
        names +=
            (names.empty() ? "" : "\n") + a.fileName + " (" + std::to_string((a.data.size() + 1023) / 1024) + " KB)";
    attachmentLabel_ = Label::create({10, 156, w - 20, 24});
    attachmentLabel_->setText(names);
    attachmentLabel_->setFont(Font::systemFontOfSize(13));
    attachmentLabel_->setTextColor(Color::fromHex("#555555"));
    root->addSubview(attachmentLabel_);
    setView(root);
    updateSendButton();
}

// Joins the addresses into the same comma separated text the user can edit; toRecipients() splits
// it again. Before the view loads, only the member changes.
void MailComposeViewController::setToRecipients(const std::vector<std::string>& recipients) {
    to_.clear();
    for (const auto& r : recipients) to_ += (to_.empty() ? "" : ", ") + r;
    if (toField_) toField_->setText(to_);
    updateSendButton();
}

void MailComposeViewController::setSubject(const std::string& subject) {
    subject_ = subject;
    if (subjectField_) subjectField_->setText(subject);
}

// HTML goes into the text view as its source text. The flag is kept apart because send() reads the
// text back and needs it to choose the part's content type.
void MailComposeViewController::setMessageBody(const std::string& body, bool isHTML) {
    body_ = body;
    isHTML_ = isHTML;
    if (bodyView_) bodyView_->setText(body);
}

// The list of names is made in loadView(), so an attachment has to be added before that to appear
// in it.
void MailComposeViewController::addAttachmentData(const std::string& data, const std::string& mimeType,
                                                  const std::string& fileName) {
    attachments_.push_back({data, mimeType, fileName});
}

std::vector<std::string> MailComposeViewController::toRecipients() const {
    const std::string text = toField_ ? toField_->text() : to_;
    std::vector<std::string> out;
    std::string current;
    for (char c : text + ",") {
        if (c == ',' || c == ';') {
            if (auto address = trim(current); !address.empty()) out.push_back(address);
            current.clear();
        } else {
            current += c;
        }
    }
    return out;
}

std::string MailComposeViewController::subject() const {
    return subjectField_ ? subjectField_->text() : subject_;
}

void MailComposeViewController::updateSendButton() {
    if (sendButton_) sendButton_->setEnabled(!toRecipients().empty());
}

// Returns false without telling the delegate when already finished or when there is no recipient;
// the sheet then stays usable in the second case. A failed write does finish the controller. True
// means the message was stored, whichever delivery followed.
bool MailComposeViewController::send() {
    if (finished_) return false;
    const auto to = toRecipients();
    if (to.empty()) return false;
    const std::string body = bodyView_ ? bodyView_->text() : body_;
    static std::atomic<unsigned> counter{0};
    const auto stamp =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The counter separates messages made in the same millisecond. The id names the .eml file and
    // the attachment folder and makes the MIME boundary distinct.
    const std::string id = std::to_string(stamp) + "-" + std::to_string(counter++);
    const std::string message =
        mimeMessage(to, subject(), body, isHTML_, attachments_, "=_paperlark_" + id, rfc2822Now());
    const std::string path = outboxPath() + "/" + id + ".eml";
    Sandbox::ensureDirectory(outboxPath());
    // A copy handed to the mail program (or left for the user), read from the disk at once: written whole
    // without waiting for a flush.
    if (!CacheFiles::write(path, message)) {
        finish(MailComposeResult::Failed);
        return false;
    }
    // The path and the delivery result are stored before finish(), so the delegate already finds
    // them set when it is called.
    sentPath_ = path;
    const std::string attachmentFolder = outboxPath() + "/" + id;
    delivery_ = handToDesktop(to, body, attachmentFolder);
    finish(MailComposeResult::Sent);
    // Nothing else shows where the message went: the user is told, in words, with a way to the folder
    // when the mail (or its attachments) waits there.
    const std::string said = deliveryMessage(delivery_, path, attachmentFolder);
    if (delivery_ == MailDelivery::MailProgram) {
        if (auto alert = AlertView::create(deliveryTitle(delivery_), said, {}, "好")) alert->show();
    } else {
        // With Outbox the .eml file itself is what the user needs; otherwise the mail program has
        // the text and only the attachments are left to add.
        auto offer = FolderOffer::make(delivery_ == MailDelivery::Outbox ? outboxPath() : attachmentFolder);
        if (auto alert = AlertView::create(deliveryTitle(delivery_), said, offer, "好", {kOpenFolderTitle})) {
            // The offer has to know its dialog before that is shown, since an offer without a live
            // dialog is cleared away by the next make().
            offer->setAlert(alert);
            alert->show();
        }
    }
    return true;
}

// Tries the ways in order of how much they can carry: the mail command with attachments, then a
// mailto: address with text only, and last leaving the message in the outbox. The stored .eml file
// stays in place in each case.
MailDelivery MailComposeViewController::handToDesktop(const std::vector<std::string>& to, const std::string& body,
                                                      const std::string& attachmentFolder) {
    if (!Application::shared().usesDesktopOpener()) return MailDelivery::Outbox;
    const bool program = DesktopOpener::emailAvailable();
    if (!program && !DesktopOpener::available()) return MailDelivery::Outbox;
    // The attachments as files the mail program (or the user) can take.
    std::vector<std::string> files;
    // Nameless attachments are numbered from 1, so a second one becomes "attachment-2". The folder
    // is made inside the loop, so a mail without attachments leaves no empty folder.
    for (std::size_t i = 0; i < attachments_.size(); ++i) {
        const auto& a = attachments_[i];
        std::string name = a.fileName.empty() ? "attachment-" + std::to_string(i + 1) : a.fileName;
        Sandbox::ensureDirectory(attachmentFolder);
        const std::string file = attachmentFolder + "/" + Sandbox::safeFileName(name);
        if (CacheFiles::write(file, a.data)) files.push_back(file);
    }
    if (program) {
        // Subject and body go in as options here, which is why the mailto: address below gets
        // empty strings for them.
        std::vector<std::string> arguments{"--utf8", "--subject", subject(), "--body", body};
        for (const auto& file : files) {
            arguments.push_back("--attach");
            arguments.push_back(file);
        }
        // The recipients as one mailto: address: nothing they hold is taken for an option.
        arguments.push_back(DesktopOpener::mailtoAddress(to, "", ""));
        if (DesktopOpener::email(arguments)) return MailDelivery::MailProgram;
    }
    // Also reached when the mail command fails. The address now carries subject and body, but has
    // no place for files, so with attachments the result tells send() to point the user to their
    // folder.
    if (Application::shared().openURL(DesktopOpener::mailtoAddress(to, subject(), body)))
        return attachments_.empty() ? MailDelivery::MailProgram : MailDelivery::MailtoOpener;
    return MailDelivery::Outbox;
}

std::string MailComposeViewController::deliveryTitle(MailDelivery delivery) {
    return delivery == MailDelivery::MailProgram || delivery == MailDelivery::MailtoOpener ? "邮件已交给邮件程序"
                                                                                           : "邮件已保存";
}

std::string MailComposeViewController::deliveryMessage(MailDelivery delivery, const std::string& sentPath,
                                                       const std::string& attachmentFolder) {
    switch (delivery) {
        case MailDelivery::MailProgram:
            return "请在邮件程序中确认后发送。";
        case MailDelivery::MailtoOpener:
            return "邮件程序无法自动添加附件，附件已保存在本应用“发件箱”文件夹中，请添加附件后发送。";
        default:
            return "这台电脑没有可用的邮件程序，邮件已保存在本应用的“发件箱”文件夹中，可用邮件程序打开后发送。";
    }
}

void MailComposeViewController::cancel() {
    if (!finished_) finish(MailComposeResult::Cancelled);
}

void MailComposeViewController::finish(MailComposeResult result) {
    // Set before the delegate is called, so a cancel() or send() made from inside the callback is
    // refused and a second result cannot follow.
    finished_ = true;
    // The delegate may drop its reference to the controller during the call; this one keeps the
    // object alive until the call returns.
    auto keep = sharedController();
    if (auto delegate = delegate_.lock()) delegate->mailComposeControllerDidFinish(*this, result);
}

}  // namespace platform
