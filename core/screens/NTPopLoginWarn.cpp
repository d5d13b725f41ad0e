/*
 * Lays out a log-in prompt over the first window and turns its buttons into calls on LoginFlows.
 * The factory fills the weak links to context, page and host before resetView builds the subviews;
 * a separate call then adds the finished prompt to the window. Both flow buttons meet in open,
 * which hides the prompt, presents the flow from the page and takes the prompt down.
 */
#include "core/screens/NTPopLoginWarn.h"

#include <cmath>

#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/ScreenBase.h"
#include "core/views/ColorUtils.h"
#include "core/views/MainButton.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<NTPopLoginWarn> NTPopLoginWarn::initOnTheWindowWithDelegate(
    AppContext& context, const std::shared_ptr<ViewController>& page, std::weak_ptr<NUserDataServiceOutDelegate> host) {
    const auto& display = ViewDisplay::of(context);
    auto window = display.firstWindow();
    // Without a window the screen's size stands in, so that resetView still has bounds to lay out
    // in.
    const Rect frame = window ? window->frame() : Rect{{0, 0}, display.screenSize()};
    auto prompt = std::shared_ptr<NTPopLoginWarn>(new NTPopLoginWarn(frame));
    prompt->context_ = context.weak_from_this();
    prompt->delegate_ = page;
    // lock() tests whether a host was given and is still alive; an empty or expired one gives way
    // to the page, and the result can still be no host.
    prompt->host_ = host.lock() ? std::move(host) : LoginFlows::hostOf(page);
    // Cannot move into the constructor: it reads context_ and needs sharedView, which works only
    // once a shared_ptr owns the prompt.
    prompt->resetView();
    return prompt;
}

namespace {
std::shared_ptr<Button> promptButton(const Rect& frame, const std::string& title) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title, StateNormal);
    button->setTitleFont(Font::systemFontOfSize(13));
    applyMainButtonLook(*button);
    return button;
}
}  // namespace

void NTPopLoginWarn::resetView() {
    const float W = bounds().width();
    const float H = bounds().height();
    const auto context = context_.lock();
    const float sw = context ? ViewDisplay::of(*context).screenSize().width : W;
    setBackgroundColor(Color::clear());
    setOpaque(false);
    // The handlers below are kept by subviews the prompt owns; a strong pointer in them would form
    // a cycle and the prompt would never be freed.
    std::weak_ptr<NTPopLoginWarn> weak = std::static_pointer_cast<NTPopLoginWarn>(sharedView());
    auto dim = View::create({0, 0, W, H});
    dim->setBackgroundColor(Color::white(0.2f, 0.7f));
    dim->addGestureRecognizer(TapGestureRecognizer::create(dim, [weak](GestureRecognizer&) {
        if (auto me = weak.lock()) me->closeTheLoginWarn();
    }));
    addSubview(dim);
    // Centred across the screen and 20 points above the middle: for 320 x 480 it starts at (30,
    // 120) and ends at y 320.
    panel_ = View::create({(sw - 260) / 2, H / 2 - 120, 260, 200});
    panel_->setBackgroundColor(colorWithHexString("#ffffff"));
    addSubview(panel_);
    auto picture = ImageView::create({85, 45, 90, 60});
    picture->setImage(ViewEnvironment::imageNamed("bg_user_pic.png"));
    panel_->addSubview(picture);
    // floor(117.5) - 5 = 112, so the buttons span 12.5 to 124.5 and 135 to 247 of the panel's 260.
    const float width = std::floor((260 - 25) / 2.f) - 5;
    loginButton_ = promptButton({12.5f, 150, width, 30}, "登录");
    loginButton_->setAccessibilityLabel("登录");
    loginButton_->addAction(weak, &NTPopLoginWarn::loginAutor);
    registerButton_ = promptButton({135, 150, width, 30}, "免费注册");
    registerButton_->setAccessibilityLabel("免费注册");
    registerButton_->addAction(weak, &NTPopLoginWarn::registerAutor);
    panel_->addSubview(loginButton_);
    panel_->addSubview(registerButton_);
    const Rect box = panel_->frame();
    closeButton_ = Button::buttonWithType(ButtonType::Custom);
    closeButton_->setAccessibilityLabel("关闭");
    // Centred on the panel's top right corner. Half of it lies outside the panel, so it belongs to
    // the prompt and uses the panel's frame in the prompt's coordinates.
    closeButton_->setFrame({box.maxX() - 12.5f, box.minY() - 12.5f, 25, 25});
    closeButton_->setBackgroundColor(Color::clear());
    closeButton_->setBackgroundImage(ViewEnvironment::imageNamed("icon_float_delete_n1.png"), StateNormal);
    closeButton_->addAction(weak, &NTPopLoginWarn::closeTheLoginWarn);
    addSubview(closeButton_);
}

void NTPopLoginWarn::showTheLoginWarn() {
    const auto context = context_.lock();
    if (!context) return;
    if (auto window = ViewDisplay::of(*context).firstWindow()) window->addSubview(sharedView());
}

void NTPopLoginWarn::closeTheLoginWarn() {
    removeFromSuperview();
}

// Presents the registration flow, or lets presentLogin choose the log-in. The prompt closes
// whatever comes of it, also when the page is gone and nothing is presented.
void NTPopLoginWarn::open(bool registration) {
    // Kept alive while the flow is presented and the prompt leaves the window.
    auto keep = std::static_pointer_cast<NTPopLoginWarn>(sharedView());
    // The prompt lies on the window itself, so it is hidden before the flow comes up rather than
    // left covering it.
    setHidden(true);
    if (auto page = delegate_.lock()) {
        if (registration)
            LoginFlows::present(page, LoginFlows::Flow::Register, host_);
        else
            LoginFlows::presentLogin(page, host_);
    }
    closeTheLoginWarn();
}

void NTPopLoginWarn::loginAutor() {
    open(false);
}

void NTPopLoginWarn::registerAutor() {
    open(true);
}

void NTPopLoginWarn::UserInfoSucceedwithData(const Json&, int) {
    // The session's own finish, whatever kind of log-in it was: recorded and announced once, however many
    // hear of it (nothing for nobody logged in, nothing again for the same user).
    if (const auto context = context_.lock()) context->session().finishLogIn();
}

}  // namespace paperlark
