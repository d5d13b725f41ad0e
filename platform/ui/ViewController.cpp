/*
 * Gives a screen its life: it makes the view on first use, sends the appear and disappear calls,
 * nests controllers in one another and shows one over another. Parent links decide where a request
 * goes, as presenting and dismissing both start from the outermost ancestor. Every appearance
 * change comes as a begin and a later end, and both pass down to the children whose views are
 * inside this view. Presenting and dismissing make the begin calls at once and leave the end
 * calls, with the final changes to the view tree, to the block given to ScreenTransition::run.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenTransition.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
// Sheets keep their own size only on screens wide enough for them; on a phone they fill the screen.
constexpr Size kSheetSize{540, 620};
}  // namespace

std::shared_ptr<ViewController> ViewController::create() {
    return std::shared_ptr<ViewController>(new ViewController());
}

ViewController::~ViewController() {
    if (view_) view_->setViewDelegateResponder({});
}

// ---- view

std::shared_ptr<View> ViewController::view() {
    // The flag stops recursion: a loadView that asks for view() gets view_ as it stands, possibly
    // null. It is cleared before viewDidLoad, which already finds the view set. After
    // setView(nullptr) the next call loads again and repeats viewDidLoad.
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        if (!view_) setView(View::create(Screen::main().bounds()));
        loadingView_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ == view) return;
    if (view_) view_->setViewDelegateResponder({});
    view_ = std::move(view);
    // weak_from_this is empty until a shared_ptr owns this controller, so a view set during
    // construction would get no link back to it.
    if (view_) view_->setViewDelegateResponder(weak_from_this());
}

void ViewController::loadView() {
    auto v = View::create(Screen::main().bounds());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    setView(v);
}

// ---- items

void ViewController::setTitle(const std::string& title) {
    // The old title is kept to tell whether the tab's title was following it. With title "Home", a
    // tab reading "Home" or nothing changes to "News" along with the screen, while a tab reading
    // "Start" keeps its own text.
    std::string old = title_;
    title_ = title;
    navigationItem()->setTitle(title);
    if (tabBarItem_ && (tabBarItem_->title().empty() || tabBarItem_->title() == old)) tabBarItem_->setTitle(title);
    if (auto parent = parentViewController()) parent->childTitleChanged(*this);
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = NavigationItem::create(title_);
    return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
    if (!tabBarItem_) tabBarItem_ = TabBarItem::create(title_, nullptr);
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
    tabBarItem_ = std::move(item);
}

void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    toolbarItems_ = std::move(items);
    // Parents hear of new toolbar items through the same call as a title change.
    if (auto parent = parentViewController()) parent->childTitleChanged(*this);
}

// ---- containment

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this) return;
    if (child->parentViewController().get() == this) return;
    for (auto p = parentViewController(); p; p = p->parentViewController())
        if (p == child) return;  // no cycles
    // Leaving the old parent comes first, so the child has no parent while
    // willMoveToParentViewController runs and is never in two lists.
    child->removeFromParentViewController();
    child->willMoveToParentViewController(sharedController());
    children_.push_back(child);
    child->parent_ = sharedController();
}

void ViewController::removeFromParentViewController() {
    auto parent = parentViewController();
    if (!parent) return;
    // The parent's list may hold the last reference, so self keeps this object alive through the
    // erase and the callback after it.
    auto self = sharedController();
    auto& list = parent->children_;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller asking for its own gets the
    // nearest one around it, or null.
    for (auto p = parentViewController(); p; p = p->parentViewController())
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (auto p = parentViewController(); p; p = p->parentViewController())
        if (auto tab = std::dynamic_pointer_cast<TabBarController>(p)) return tab;
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::rootAncestor() {
    auto v = sharedController();
    while (auto up = v->parentViewController()) v = up;
    return v;
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    // Reads view_ directly, so walking the responder chain never loads a view. Events go from the
    // view to this controller and then on to the view's superview; parent and presenter serve only
    // when there is none.
    if (view_)
        if (auto sup = view_->superview()) return sup;
    if (auto parent = parentViewController()) return parent;
    return presentingViewController();
}

// ---- appearance

std::vector<std::shared_ptr<ViewController>> ViewController::appearanceChildren() const {
    std::vector<std::shared_ptr<ViewController>> out;
    if (!view_) return out;
    // Children with no loaded view, or with one outside this view, get no appearance calls. The
    // result is a separate list, so callbacks may change children_ while it is walked.
    for (auto& c : children_)
        if (c->view_ && c->view_->isDescendantOfView(view_)) out.push_back(c);
    return out;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    auto self = sharedController();  // a callback may drop the last outside reference
    if (appearing) {
        if (appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Appearing) return;
        // Loading here puts viewDidLoad ahead of viewWillAppear.
        view();
        // The state changes before the callback, so a repeated begin in the same direction from
        // inside it returns early. A begin in the other direction is accepted midway, and the end
        // call then completes the latest one.
        appearance_ = AppearanceState::Appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == AppearanceState::Disappeared || appearance_ == AppearanceState::Disappearing) return;
        appearance_ = AppearanceState::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (auto& c : appearanceChildren()) c->beginAppearanceTransition(appearing, animated);
    Application::shared().updateStatusBarAppearance();
}

void ViewController::endAppearanceTransition() {
    auto self = sharedController();
    if (appearance_ == AppearanceState::Appearing) {
        appearance_ = AppearanceState::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        // With no begin pending, neither this controller nor its children are told anything.
        return;
    }
    for (auto& c : appearanceChildren()) c->endAppearanceTransition();
    Application::shared().updateStatusBarAppearance();
}

void ViewController::receiveMemoryWarning() {
    auto self = sharedController();
    didReceiveMemoryWarning();
    // A copy, since a child's handler may add or remove children.
    auto children = children_;
    for (auto& c : children) c->receiveMemoryWarning();
    if (auto p = presented_) p->receiveMemoryWarning();
}

// ---- modal presentation

bool ViewController::coversPresenter() const {
    if (presentationStyle_ == ModalPresentationStyle::FullScreen ||
        presentationStyle_ == ModalPresentationStyle::CurrentContext)
        return true;
    Rect screen = Screen::main().bounds();
    // One short side is enough to cover: 1024 x 600 fails the height of 620, while 768 x 1024 has
    // room for the sheet and leaves the presenter visible.
    return screen.width() < kSheetSize.width || screen.height() < kSheetSize.height;
}

Rect ViewController::presentationFrame(const std::shared_ptr<View>& window) const {
    auto w = std::dynamic_pointer_cast<Window>(window);
    Rect content = w ? w->contentFrame() : (window ? window->bounds() : Screen::main().bounds());
    if (coversPresenter()) return content;
    // Centres the sheet: in a 768 x 1024 content area at the origin it starts at x = 384 - 270 =
    // 114 and y = 512 - 310 = 202.
    return {content.midX() - kSheetSize.width / 2, content.midY() - kSheetSize.height / 2, kSheetSize.width,
            kSheetSize.height};
}

bool ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           Completion completion) {
    // Running transitions end first because their final blocks change the links and views examined
    // below.
    ScreenTransition::finishAll();
    auto presenter = rootAncestor();
    // A presenter holds one presented controller at a time. To stack another, call this on the one
    // already presented, which is its own root ancestor. A refusal returns false without calling
    // completion.
    if (!controller || controller == presenter || controller->parentViewController() ||
        controller->presentingViewController() || presenter->presented_)
        return false;
    auto presenterView = presenter->view();
    auto window = presenterView->window();
    if (!window) return false;  // only a screen on show can present

    // Both links are set before the view is loaded, so viewDidLoad can already see the presenter.
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    controller->beingPresented_ = true;
    auto v = controller->view();
    v->setFrame(controller->presentationFrame(window));
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Going directly above the presenter keeps window subviews that were in front of it in front
    // of the new screen too.
    if (presenterView->superview() == window)
        window->insertSubviewAboveSubview(v, presenterView);
    else
        window->addSubview(v);

    // Decided once and captured, so the presenter's begin and end calls stay paired even if the
    // screen size changes in between.
    bool covers = controller->coversPresenter();
    if (covers) presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    ScreenTransition::run(animated, [presenter, controller, covers, completion = std::move(completion)] {
        controller->beingPresented_ = false;
        if (covers && presenter->presented_ == controller && presenter->view_) {
            // A covered screen leaves the window until it is shown again.
            if (auto sup = presenter->view_->superview()) {
                auto& subs = sup->subviews();
                // The place is noted before removal. With window subviews [presenter, controller]
                // the index is 0, and inserting there later puts the presenter back behind the
                // controller.
                presenter->coveredSuperview_ = sup;
                presenter->coveredIndex_ =
                    std::size_t(std::find(subs.begin(), subs.end(), presenter->view_) - subs.begin());
                presenter->view_->removeFromSuperview();
            }
        }
        if (covers) presenter->endAppearanceTransition();
        controller->endAppearanceTransition();
        if (completion) completion();
    });
    return true;
}

bool ViewController::dismissViewController(bool animated, Completion completion) {
    ScreenTransition::finishAll();
    auto root = rootAncestor();
    // What lies over this screen goes first; otherwise the screen itself goes. If A shows B and B
    // shows C, a call on A removes both, while a call on B or C removes only C.
    auto presenter = root->presented_ ? root : root->presentingViewController();
    if (!presenter || !presenter->presented_) return false;
    presenter->dismissPresentedStack(animated, std::move(completion));
    return true;
}

void ViewController::dismissPresentedStack(bool animated, Completion completion) {
    auto self = sharedController();
    std::vector<std::shared_ptr<ViewController>> stack;
    // Collected from the lowest up, so the reverse loops below handle the frontmost screen first.
    for (auto v = presented_; v; v = v->presented_) stack.push_back(v);
    for (auto& s : stack) s->beingDismissed_ = true;

    // The presenter comes back where it was before it was covered.
    if (view_ && !view_->superview())
        if (auto sup = coveredSuperview_.lock())
            sup->insertSubview(view_, std::min(coveredIndex_, sup->subviews().size()));
    coveredSuperview_.reset();

    for (auto it = stack.rbegin(); it != stack.rend(); ++it) (*it)->beginAppearanceTransition(false, animated);
    // Has no effect on a presenter that stayed visible behind a sheet, as it is still in the
    // Appeared state.
    beginAppearanceTransition(true, animated);
    // The captured pointers keep the presenter and the whole stack alive while the links between
    // them are cut.
    ScreenTransition::run(animated, [self, stack, completion = std::move(completion)] {
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            if ((*it)->view_) (*it)->view_->removeFromSuperview();
        self->presented_ = nullptr;
        for (auto& s : stack) {
            s->presented_ = nullptr;
            s->presenting_.reset();
            s->coveredSuperview_.reset();
            s->beingDismissed_ = false;
        }
        // Views are out and links cleared by now, so a viewDidDisappear handler finds its
        // controller free to be presented again.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) (*it)->endAppearanceTransition();
        self->endAppearanceTransition();
        if (completion) completion();
    });
}

}  // namespace platform
