#include "app/AppDelegate.h"
#include "app/AppNavigator.h"

#include <mutex>

#include "app/MessageBridge.h"
#include "core/data/AppContext.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/NTDataService.h"
#include "core/views/ViewDisplay.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/NetError.h"

namespace paperlark {

namespace {

std::mutex slotMutex;
std::shared_ptr<AppDelegate> delegateSlot;
std::shared_ptr<AppDelegate> instanceSlot;

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::init(std::shared_ptr<AppContext> context) {
    std::shared_ptr<AppDelegate> delegate(new AppDelegate());
    {
        std::lock_guard guard(slotMutex);
        delegateSlot = delegate;
        instanceSlot = delegate;
    }
    std::weak_ptr<AppDelegate> weak = delegate;
    delegate->services_->favorites().setFailureHandler([weak](const platform::NetError& error) {
        if (auto self = weak.lock()) self->showRequestFailure(error);
    });
    Session::onLoginRecorded(weak, [weak] {
        if (auto self = weak.lock()) self->didLogIn();
    });
    // A save of the chosen fields of medicine that failed goes again when the network comes back.
    platform::Reachability::shared().addObserver(weak, [weak](platform::NetworkStatus status) {
        if (status == platform::NetworkStatus::NotReachable) return;
        platform::RunLoop::main().post([weak] {
            if (auto self = weak.lock(); self && self->context_)
                NTDataService::resendWaitingSpecialties(*self->context_);
        });
    });
    // The application's context, made and installed by whoever started the application; the delegate's
    // services, navigator and screens are set in it.
    delegate->context_ = std::move(context);
    AppServices::attachTo(*delegate->context_, delegate->services_);
    AppNavigator::install(*delegate->context_);
    return delegate;
}

void AppDelegate::resetShared() {
    std::shared_ptr<AppDelegate> previous;
    {
        std::lock_guard guard(slotMutex);
        previous = std::move(delegateSlot);
        instanceSlot.reset();
    }
    // The process's context loses what the application attached to it.
    const auto context = AppContext::installed();
    AppServices::attachTo(*context, nullptr);
    ViewDisplay::of(*context).reset();
    Navigator::attachTo(*context, nullptr);
    ScreenTable::of(*context).clear();
    // A request of the old delegate must not outlive it (it keeps itself alive while it runs).
    if (previous) previous->services_->favorites().cancelFavoritesRequest();
}

std::shared_ptr<AppDelegate> sharedAppDelegate() {
    std::lock_guard guard(slotMutex);
    return delegateSlot;
}

std::shared_ptr<AppDelegate> appDelegateInstance() {
    {
        std::lock_guard guard(slotMutex);
        if (instanceSlot) return instanceSlot;
    }
    return sharedAppDelegate();
}

// --- Log-in and request failures.

void AppDelegate::didLogIn() {
    if (context_) NTDataService::resendWaitingSpecialties(*context_);
    // The binding is a blocking request: it runs on a thread of its own, never on the main loop.
    bingUserData();
}

void AppDelegate::showRequestFailure(const platform::NetError& error) {
    if (!context_) return;
    MessageBridge::show(*context_, error.code == platform::NetError::NotConnectedToInternet ? "亲，好像未连接网络哦"
                                                                                            : "亲，网络连接不畅");
}

}  // namespace paperlark
