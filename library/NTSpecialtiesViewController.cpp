#include "library/NTSpecialtiesViewController.h"

#include "core/data/AppContext.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/NTDataService.h"
#include "core/screens/LoginFlows.h"
#include "core/views/AlertView.h"
#include "core/views/MainButton.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"

namespace paperlark {

using platform::Color;
using platform::Json;

std::shared_ptr<NTSpecialtiesViewController> NTSpecialtiesViewController::init(AppContext& context,
                                                                               std::function<void()> onFinished) {
    auto chooser = make<NTSpecialtiesViewController>(context);
    chooser->onFinished_ = std::move(onFinished);
    return chooser;
}

void NTSpecialtiesViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    speDic_ = DisciplineTiles::loadTree();
    resetView();
    // A log-in the session announces: the chooser's own flow goes on with its steps and the chooser waits
    // for it (viewDidAppear). A log-in another request made (a flow the reader left, answered later) has
    // nothing more coming back to the chooser: a log-in form opened again meanwhile is for nobody now, so
    // it closes and the chooser gives way to the tabs. Whether the flow on show made the log-in is heard
    // in the same turn (UserInfoSucceedwithData), hence the check after it.
    std::weak_ptr<NTSpecialtiesViewController> weak = weakSelf<NTSpecialtiesViewController>();
    Session::onLoginChanged(weak, [weak] {
        auto chooser = weak.lock();
        if (!chooser) return;
        chooser->loggedIn_ = chooser->context()->session().isLoggedIn();
        if (!chooser->loggedIn_ || (!chooser->view()->window() && !chooser->presentedViewController())) return;
        platform::RunLoop::main().post([weak] {
            auto chooser = weak.lock();
            if (!chooser || chooser->finished_ || !chooser->context()->session().isLoggedIn()) return;
            auto flow = chooser->presentedViewController();
            if (!flow) return chooser->finish();
            if (chooser->flowLoggedIn_) return;
            // Shown again once the form has gone: viewDidAppear finishes.
            chooser->navigator()->dismiss(flow, true);
        });
    });
}

void NTSpecialtiesViewController::resetView() {
    auto root = view();
    const float w = ViewDisplay::of(*context()).screenSize().width;
    const float h = root->bounds().size.height;
    constexpr float kHeadHeight = 90, kSaveHeight = 44;
    root->setBackgroundColor(Color::fromHex("#F3F3F3"));

    headView_ = platform::View::create({0, 0, w, kHeadHeight});
    headView_->setBackgroundColor(Color::white());
    root->addSubview(headView_);
    auto line = platform::View::create({0, kHeadHeight - 0.5f, w, 0.5f});
    line->setBackgroundColor(Color::fromHex("#DDDDDD"));
    headView_->addSubview(line);

    warnLabel_ = platform::Label::create({(w - 280) / 2, 28, 173, 43});
    warnLabel_->setText("选择感兴趣的专科\n与喜欢的文献不期而遇");
    warnLabel_->setNumberOfLines(0);
    warnLabel_->setFont(platform::Font::boldSystemFontOfSize(14));
    warnLabel_->setTextColor(Color::fromHex("#333333"));
    headView_->addSubview(warnLabel_);

    loginButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
    loginButton_->setFrame({warnLabel_->frame().origin.x + warnLabel_->frame().size.width + 8, 28, 100, 40});
    loginButton_->setBackgroundColor(Color::fromHex("#DDDDDD"));
    loginButton_->setTitle(kLoginTitle, platform::StateNormal);
    loginButton_->setTitleColor(Color::fromHex("#333333"), platform::StateNormal);
    loginButton_->setTitleFont(platform::Font::systemFontOfSize(15));
    auto weak = weakSelf<NTSpecialtiesViewController>();
    loginButton_->addAction(weak, &NTSpecialtiesViewController::loginUserAction);
    headView_->addSubview(loginButton_);

    scrollview_ = platform::ScrollView::create({0, kHeadHeight + 10, w, h - kHeadHeight - 10 - kSaveHeight});
    scrollview_->setShowsVerticalScrollIndicator(false);
    scrollview_->setShowsHorizontalScrollIndicator(false);
    root->addSubview(scrollview_);
    board_.panelX = (w - DisciplineTiles::kRowWidth) / 2;
    board_.build(scrollview_, DisciplineTiles::rowsOf(speDic_), board_.panelX);

    saveButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
    saveButton_->setFrame({0, h - kSaveHeight, w, kSaveHeight});
    applyMainButtonLook(*saveButton_, MainButtonPressed::None, 5);
    saveButton_->setTitle(kSaveTitle, platform::StateNormal);
    saveButton_->addAction(weak, &NTSpecialtiesViewController::submitsAction);
    root->addSubview(saveButton_);

    // The tiles' and child buttons' taps come up the responder chain.
    board_.answerTaps(*this, weak, DisciplineBoard::OpenLook::AfterClosing);
}

void NTSpecialtiesViewController::selectParent(NTParentSpeialtesButton& button) {
    board_.selectParent(button, DisciplineBoard::OpenLook::AfterClosing);
}

void NTSpecialtiesViewController::selectOne(platform::Button& button) {
    board_.selectOne(button);
}

namespace {

// What the chooser's save says once the chooser has gone: a failure's words (a refusal's reason), in the
// message overlay. The choice stays on the device and goes with the next list request.
class ChoiceSaveWords : public SpecialtySaveDelegate {
public:
    explicit ChoiceSaveWords(AppContext& context) : context_(context.weak_from_this()) {}
    void setfailwithMessage(const std::string& words) override {
        if (auto context = context_.lock()) AlertView::sayOverTheWindow(ViewDisplay::of(*context), words);
    }

private:
    std::weak_ptr<AppContext> context_;
};

}  // namespace

void NTSpecialtiesViewController::submitsAction() {
    if (board_.selectArray().empty()) {
        platform::AlertView::create(kEmptyChoice, "", {}, "确定")->show();
        return;
    }
    Json ids = Json::array();
    for (long long id : board_.selectArray()) ids.push_back(id);
    // The frame comes at once; the save goes on behind it.
    auto words = std::make_shared<ChoiceSaveWords>(*context());
    if (!NTDataService::postSpecialtyInBackground(ids, words, words)) {
        // Another save is under way: this choice waits on the device for the next list request.
        platform::PropertyList::writeLater(NTDataService::specialtyFilePath(), ids);
    }
    finish();
}

namespace {

// The host of one log-in flow the chooser opened: what that flow's requests bring reaches the chooser
// while the flow is the chooser's latest; a flow left and opened again has a new host, and the former
// one's late answers are the session's alone.
class FlowHost : public NUserDataServiceOutDelegate {
public:
    explicit FlowHost(std::weak_ptr<NTSpecialtiesViewController> chooser) : chooser_(std::move(chooser)) {}
    void UserInfoSucceedwithData(const Json& user, int type) override {
        if (auto chooser = chooser_.lock()) chooser->UserInfoSucceedwithData(user, type);
    }

private:
    std::weak_ptr<NTSpecialtiesViewController> chooser_;
};

}  // namespace

void NTSpecialtiesViewController::loginUserAction() {
    flowLoggedIn_ = false;
    flowHost_ = std::make_shared<FlowHost>(weakSelf<NTSpecialtiesViewController>());
    LoginFlows::present(self(), LoginFlows::Flow::Login, flowHost_);
}

void NTSpecialtiesViewController::finish() {
    if (finished_) return;
    finished_ = true;
    if (auto finished = onFinished_) finished();
}

void NTSpecialtiesViewController::viewDidAppear(bool animated) {
    ScreenBase::viewDidAppear(animated);
    // Back from the log-in flow after a log-in the session announced: the flow's steps are done, the
    // tabs take over (after the flow's dismissal has ended). A new account's data alone is no log-in.
    if (finished_ || !loggedIn_ || !context()->session().isLoggedIn()) return;
    std::weak_ptr<NTSpecialtiesViewController> weak = weakSelf<NTSpecialtiesViewController>();
    platform::RunLoop::main().post([weak] {
        if (auto chooser = weak.lock()) chooser->finish();
    });
}

// The session announced the log-in the flow on show made; the flow goes on with its own steps, and the
// chooser gives way once the flow is done (viewDidAppear).
void NTSpecialtiesViewController::UserInfoSucceedwithData(const Json&, int) {
    flowLoggedIn_ = true;
}

}  // namespace paperlark
