/*
 * Opens screens by kind and moves between them. The open calls for content pages share one path:
 * they find the context of the starting screen, have that context's ScreenTable make the new
 * screen from a kind and JSON arguments, and hand it to push. Table and navigator are both
 * attached to the context, so each context has its own. The log-in calls go to the prompt and
 * LoginFlows instead of the table.
 */
#include "core/screens/Navigator.h"

#include "core/data/AppContext.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/NTPopLoginWarn.h"
#include "core/screens/ScreenBase.h"

#include <cassert>
#include <map>
#include <utility>

#include "core/screens/WebAddress.h"
#include "platform/foundation/MainThread.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

namespace {
constexpr std::string_view kScreenTableThread = "the screens by kind";
}  // namespace

using platform::Json;
using platform::ViewController;

// The context holds this table, so the way back is weak to avoid a cycle. A shared_ptr must
// already own the context, or the weak pointer is empty and make finds no context.
ScreenTable::ScreenTable(AppContext& context) : context_(context.weak_from_this()) {}

void ScreenTable::add(const std::string& kind, Factory factory) {
    platform::assertMainThread(kScreenTableThread);
    // Registering a kind again replaces its earlier factory.
    factories_[kind] = std::move(factory);
}

bool ScreenTable::has(const std::string& kind) const {
    return factories_.count(kind) != 0;
}

// Falls back to the placeholder for an unknown kind, an empty factory or a factory that returns
// null. The result is null only when the context is gone, which the assert reports first in builds
// that keep asserts.
std::shared_ptr<ViewController> ScreenTable::make(const std::string& kind, const Json& args) const {
    platform::assertMainThread(kScreenTableThread);
    auto found = factories_.find(kind);
    auto context = context_.lock();
    assert(context && "a screen table outlived its context");
    // found->second is tested because calling an empty std::function throws.
    if (context && found != factories_.end() && found->second)
        if (auto screen = found->second(*context, args)) return screen;
    return context ? PlaceholderScreen::init(*context, kind) : nullptr;
}

void ScreenTable::clear() {
    platform::assertMainThread(kScreenTableThread);
    factories_.clear();
}

ScreenTable& ScreenTable::of(AppContext& context) {
    return *context.attached<ScreenTable>([&context] { return std::make_shared<ScreenTable>(context); });
}

std::shared_ptr<Navigator> Navigator::of(AppContext& context) {
    return context.attached<Navigator>([] { return std::make_shared<Navigator>(); });
}

void Navigator::attachTo(AppContext& context, std::shared_ptr<Navigator> navigator) {
    context.attach(std::move(navigator));
}

bool Navigator::openArticle(const std::shared_ptr<ViewController>& from, const std::string& itemID, const Json& item) {
    const auto context = contextOf(from);
    if (itemID.empty() || !context) return false;
    // The screen is made before push looks for a navigation controller; when there is none, it is
    // dropped again and the call returns false.
    return push(from, ScreenTable::of(*context).make(ScreenKind::kArticle, {{"itemID", itemID}, {"item", item}}));
}

bool Navigator::openJournal(const std::shared_ptr<ViewController>& from, const Json& journal) {
    const auto context = contextOf(from);
    // The journal's dictionary is itself the arguments, with no wrapping key as the article has.
    // The && keeps a null context from being dereferenced.
    return context && push(from, ScreenTable::of(*context).make(ScreenKind::kJournal, journal));
}

bool Navigator::openCollection(const std::shared_ptr<ViewController>& from, const Json& collection) {
    const auto context = contextOf(from);
    return context && push(from, ScreenTable::of(*context).make(ScreenKind::kCollection, collection));
}

bool Navigator::openWebPage(const std::shared_ptr<ViewController>& from, const std::string& url,
                            const std::string& title) {
    // An address nothing here opens is refused with the reader told why.
    const auto context = contextOf(from);
    if (!context) return false;
    const auto address = WebAddress::openable(url);
    if (!address) {
        WebAddress::tellCannotOpen();
        return false;
    }
    // The page gets the address openable returned, not the text passed in. The local context
    // pointer keeps the context alive, so make cannot return null here and page is used without a
    // test.
    auto page = ScreenTable::of(*context).make(ScreenKind::kWebPage, {{"url", *address}, {"title", title}});
    // Set before the push, so the page already carries it when it joins the stack.
    page->setHidesBottomBarWhenPushed(true);
    return push(from, page);
}

bool Navigator::openServicePage(const std::shared_ptr<ViewController>& from, const std::string& url,
                                const std::string& title) {
    const auto context = contextOf(from);
    if (!context) return false;
    // Unlike openWebPage, url goes to the page exactly as given.
    auto page = ScreenTable::of(*context).make(ScreenKind::kStaticPage, {{"url", url}, {"title", title}});
    page->setHidesBottomBarWhenPushed(true);
    return push(from, page);
}

bool Navigator::showLoginPrompt(const std::shared_ptr<ViewController>& from) {
    const auto context = contextOf(from);
    if (!context) return false;
    // The window keeps the prompt after this temporary pointer goes. The true below says that a
    // context was found, not that a window took the prompt.
    NTPopLoginWarn::initOnTheWindowWithDelegate(*context, from)->showTheLoginWarn();
    return true;
}

bool Navigator::openLogin(const std::shared_ptr<ViewController>& from) {
    // The page hears of the log-in (or the kit announces it for the page).
    return LoginFlows::presentLogin(from, LoginFlows::hostOf(from));
}

bool Navigator::push(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& screen,
                     bool animated) {
    // A null from and a screen outside any navigation controller end the same way, in false with
    // the stack untouched.
    auto nav = from ? from->navigationController() : nullptr;
    if (!nav || !screen) return false;
    nav->pushViewController(screen, animated);
    return true;
}

// Goes back one step. With two or more screens on the stack the top one is popped; a lone first
// screen is dismissed if its stack was presented; a lone first screen that nobody presented stays,
// and the result is false.
bool Navigator::pop(const std::shared_ptr<ViewController>& from, bool animated) {
    if (!from) return false;
    auto nav = from->navigationController();
    // The first screen of a presented stack goes by dismissing the stack.
    if (nav && nav->viewControllers().size() > 1) return nav->popViewController(animated) != nullptr;
    // Inside a navigation controller it is the controller that was presented, so it is asked; from
    // is asked only when it stands alone.
    if (nav ? nav->presentingViewController() : from->presentingViewController()) return dismiss(from, animated);
    return false;
}

bool Navigator::present(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& screen,
                        bool animated) {
    if (!from || !screen) return false;
    // A navigation controller is presented as it is, since wrapping it would nest one in another.
    // Anything else goes through the virtual wrapInNavigation, so an overriding navigator supplies
    // its own wrapper here too.
    auto wrapped =
        std::dynamic_pointer_cast<platform::NavigationController>(screen) ? screen : wrapInNavigation(screen);
    return from->presentViewController(wrapped, animated);
}

bool Navigator::dismiss(const std::shared_ptr<ViewController>& from, bool animated) {
    return from && from->dismissViewController(animated);
}

std::shared_ptr<ViewController> Navigator::wrapInNavigation(const std::shared_ptr<ViewController>& screen) {
    return platform::NavigationController::initWithRootViewController(screen);
}

std::shared_ptr<PlaceholderScreen> PlaceholderScreen::init(AppContext& context, const std::string& kind) {
    auto screen = make<PlaceholderScreen>(context, std::string(kind));
    screen->setTitle(kind);
    return screen;
}

void PlaceholderScreen::viewDidLoad() {
    ScreenBase::viewDidLoad();
    view()->setBackgroundColor(platform::Color::white(1, 1));
    // A 20 point margin on both sides: a 320 point wide view gives a label of 280.
    auto label = platform::Label::create({20, 20, view()->bounds().width() - 40, 40});
    label->setText("“" + kind_ + "” 页面尚未完成");
    // Zero means no limit on lines, so a long kind wraps instead of being cut to one line.
    label->setNumberOfLines(0);
    view()->addSubview(label);
}

}  // namespace paperlark
