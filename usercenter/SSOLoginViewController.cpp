/*
 * Offers a log-in from a stored account record. viewDidLoad reads the record into UserData_ once,
 * and resetView builds the page around the account line taken from it. submitAction checks that
 * same copy, deciphers its key, stores the user through the session, tells the host and leaves. If
 * the record is missing or unusable the page still appears, and the user can go on to the ordinary
 * log-in, which gets the same host and presentation flag.
 */
#include "usercenter/SSOLoginViewController.h"

#include "account/SSORequest.h"
#include "account/UserCenterConfig.h"
#include "account/UserRecord.h"
#include "account/iQDVAESCrypt.h"
#include "core/data/Session.h"
#include "core/screens/Navigator.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "usercenter/UMyViewController.h"
#include "usercenter/UserCentreScreens.h"
#include "usercenter/UserCentreViews.h"

namespace paperlark {

using namespace platform;

namespace {

// Accepts the forms a flag may take in the record: true, any non-zero number, "1" or "true". The
// text match is exact, so "TRUE" and "2" count as false, as do null and a missing key.
bool truthy(const Json& record, const char* key) {
    if (!record.is_object() || !record.contains(key)) return false;
    const Json& v = record[key];
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) return v.get<std::string>() == "1" || v.get<std::string>() == "true";
    return false;
}

// Reads a whole number from a number or from text. A fraction is cut toward zero, so 3.9 gives 3.
// Text must be consumed to its end: "42" gives 42, while "42a" stops after two of three characters
// and gives nothing.
std::optional<long long> integerOf(const Json& record, const char* key) {
    if (!record.is_object() || !record.contains(key)) return std::nullopt;
    const Json& v = record[key];
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number_float()) return static_cast<long long>(v.get<double>());
    if (v.is_string()) {
        try {
            std::size_t used = 0;
            const long long n = std::stoll(v.get<std::string>(), &used);
            if (used == v.get<std::string>().size()) return n;
        } catch (...) {
            return std::nullopt;  // not a number, or out of range
        }
    }
    return std::nullopt;
}

}  // namespace

// The phone number wins when both are verified. Once its flag is set, a missing number yields an
// empty text rather than falling through to the e-mail address.
std::string SSOLoginViewController::accountText(const Json& record) {
    if (truthy(record, "authenticatemobile")) return jsonText(record, "mobile").value_or("");
    if (truthy(record, "authenticateemail")) return jsonText(record, "email").value_or("");
    return {};
}

void SSOLoginViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    auto title = Label::create({0, 12, 100, 30});
    title->setText("快速登录");
    title->setTextColor(colorWithHexString("#ffffff"));
    title->setBackgroundColor(Color::clear());
    title->setTextAlignment(TextAlignment::Center);
    title->setFont(Font::boldSystemFontOfSize(18));
    navigationItem()->setTitleView(title);
    setTitle("快速登录");
    addBackButton();
    // Without permission UserData_ stays null. The helpers accept that: the account line is empty
    // and submitAction ends in its failure message.
    if (context()->session().isCanSSO()) UserData_ = SSORequest::account();
    resetView();
}

void SSOLoginViewController::resetView() {
    view()->setBackgroundColor(colorWithHexString("#DDDDDD"));
    const float width = view()->bounds().width();
    auto picture = ViewEnvironment::imageNamed("loginTips.png");
    const Size size = picture ? picture->size() : Size{320, 120};
    auto pictureView = ImageView::create({(width - size.width) / 2, 0, size.width, size.height});
    pictureView->setImage(picture);
    pictureView->setBackgroundColor(Color::clear());
    view()->addSubview(pictureView);
    auto caption = Label::create({40, size.height + 40, 240, 40});
    caption->setText("检测到已登录的Morvenleaf账号:");
    caption->setFont(Font::systemFontOfSize(18));
    caption->setAdjustsFontSizeToFitWidth(true);
    caption->setBackgroundColor(Color::clear());
    view()->addSubview(caption);
    userLabel_ = Label::create({40, caption->frame().maxY(), 240, 40});
    userLabel_->setAccessibilityLabel("用户");
    userLabel_->setText(accountText(UserData_));
    userLabel_->setFont(Font::systemFontOfSize(16));
    userLabel_->setTextColor(Color::blue());
    userLabel_->setBackgroundColor(Color::clear());
    view()->addSubview(userLabel_);
    // The user centre's buttons, though this screen is not one of its forms.
    auto quick = UserCentreViews::mainButton({15, 245, width - 30, 40}, "快速登录");
    addAction(*quick, &SSOLoginViewController::submitAction);
    view()->addSubview(quick);
    quickButton_ = quick;
    quickButton_->setAccessibilityLabel("快速登录");
    // Lines up with the right edge of the main button: on a width of 320 it runs from 247 to 305,
    // and it starts at 245 + 40 + 15 = 300.
    auto change = UserCentreViews::textButton({width - 73, quick->frame().maxY() + 15, 58, 30}, "切换帐号");
    addAction(*change, &SSOLoginViewController::changeUserBtnAction);
    view()->addSubview(change);
}

void SSOLoginViewController::submitAction() {
    // Only a record with a user id and a login key that deciphers logs anybody in.
    const auto id = integerOf(UserData_, "id");
    const auto sealed = jsonText(UserData_, "sessionKey");
    const auto key = sealed ? iQDVAESCrypt::iqdvdecrypt(*sealed, UserCenterConfig::cipherPassword()) : std::nullopt;
    // An id of 0 passes, since only its absence is tested. An empty key is refused like one that
    // failed to decipher, before anything is written.
    if (!id || !key || key->empty()) {
        showEndText("快速登录失败，请切换帐号登录");
        return;
    }
    const Json record = UserData_;
    // The account as a user object: its numbers as numbers, whatever form the file gave them.
    Json user = record;
    user["id"] = *id;
    // A status of "3" is stored as the number 3; a value that cannot be read as a number is
    // removed, so no text is left where later readers expect a number.
    for (const char* number : {"status", "usertype"}) {
        if (const auto value = integerOf(record, number))
            user[number] = *value;
        else
            user.erase(number);
    }
    // The account's fields and key in one write, in place of any former user's; the session then
    // records and announces the log-in. A record that cannot be stored (full or read-only storage) logs
    // nobody in.
    if (!context()->session().logInWith(user, *key)) {
        showEndText(Sandbox::writeFailureText(Sandbox::lastWriteError()));
        return;
    }
    // The host gets the record as it was read, with its numbers unconverted and without the sealed
    // key. It is told before backAction closes the screen, and a host that is already gone is
    // skipped.
    Json shown = record;
    if (shown.is_object()) shown.erase("sessionKey");
    if (auto host = delegate_.lock()) host->UserInfoSucceedwithData(shown, 0);
    backAction();
}

void SSOLoginViewController::changeUserBtnAction() {
    navigator()->push(self<ViewController>(), UserCentreScreens::login(*context(), delegate_, isPresent_, false), true);
}

void SSOLoginViewController::idelete() {
    SSORequest::removeAccount();
}

}  // namespace paperlark
