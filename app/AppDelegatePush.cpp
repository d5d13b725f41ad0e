// Push messages: the device token, the channel binding and its report to the message servlet, and
// what a received message opens.
#include "app/AppDelegate.h"

#include "account/JsonRequest.h"
#include "app/Bexo_UITabBar.h"
#include "app/ReceiveNotificationViewController.h"
#include "core/data/Session.h"
#include "core/net/DeviceSync.h"
#include "core/net/ServletAddress.h"
#include "core/screens/KeyWait.h"
#include "core/screens/ScreenBase.h"
#include "library/VersionCompare.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PushClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

using platform::Json;

namespace {

// Carries a device token to a bound push channel, reports that binding to the message servlet, and
// decides what a received message opens. The channel's answer is written to a property list in the
// caches folder and read back from there for the report, so the write has to come first. The
// report moves from the channel callback to the main loop, waits there for the session key, then
// blocks on a thread of its own. A message that arrives before the tab frame is the root is held
// in pendingPush_, which setTheRootViewController delivers.
std::string pushUserDataPath() {
    return platform::Sandbox::caches() + "/pushUserData.plist";
}

// Empty pieces are kept, because callers address the parts by position: "a::b" gives "a", "" and
// "b", and an empty text gives one empty part.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        auto at = text.find(separator, start);
        // For the last piece at is npos, so at - start is far larger than what is left, and substr
        // stops at the end of the text.
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// The feedback page gets the login key only when it lies on the configured static-page host.
bool onStaticPageHost(const std::string& url) {
    const std::string host = platform::Settings::shared().staticPageHost();
    // A matching prefix is not enough: the next character must be '/' or '?', or a longer host
    // name that merely begins with the configured one would pass. The strict size test keeps
    // url[host.size()] inside the text, and an empty setting matches nothing.
    return !host.empty() && url.size() > host.size() && url.compare(0, host.size(), host) == 0 &&
           (url[host.size()] == '/' || url[host.size()] == '?');
}

}  // namespace

void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(platform::Application&,
                                                                              const std::string& token) {
    auto& push = platform::PushClient::shared();
    push.registerDeviceToken(token);
    if (push.hasPushFacility()) {
        std::weak_ptr<AppDelegate> weak = shared_from_this();
        push.bindChannel(
            [weak](const std::string&, const std::string& userId, const std::string& channelId) {
                // Written before the post below, since the binding started there ends in
                // sendPushBinding, which takes both ids from this file and not from arguments.
                platform::PropertyList::write(pushUserDataPath(), Json{{"channelid", channelId}, {"userid", userId}});
                // bingUserData asserts the main thread, so the call goes through the main loop
                // whatever thread this callback runs on.
                platform::RunLoop::main().post([weak] {
                    if (auto self = weak.lock()) self->bingUserData();
                });
            },
            {});
    }
    std::string text;
    // The token holds raw bytes. They are read as unsigned char because a signed byte above 0x7f
    // would give a negative index: 0xAF becomes "af", from 0xAF >> 4 = 10 and 0xAF & 15 = 15.
    for (unsigned char c : token) {
        static const char* hex = "0123456789abcdef";
        text += hex[c >> 4];
        text += hex[c & 15];
    }
    auto& defaults = platform::UserDefaults::standard();
    defaults.set("device-token", text);
    // The host's registration carries the new token; its reply is not read.
    DeviceSync::initWithNotification();
}

void AppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(platform::Application&,
                                                                              const std::string& error) {
    platform::Log::line("Failed to get token, error:" + error);
}

// Names and values are both escaped, so an '&' or '=' inside a value cannot split the form body. A
// value without text is still sent, as "name=", and anything but an object gives an empty body.
std::string AppDelegate::encodeDictionary(const Json& dictionary) {
    std::string body;
    if (!dictionary.is_object()) return body;
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
        if (!body.empty()) body += "&";
        body += platform::percentEscape(it.key()) + "=" +
                platform::percentEscape(platform::jsonTextValue(it.value()).value_or(""));
    }
    return body;
}

void AppDelegate::bingUserData() {
    platform::assertMainThread("the push-user binding");
    // The binding is a blocking request: once the key is there (a device without one waits for its
    // registration in the background), it runs on a thread of its own, never on the main loop.
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    // The background's: it waits for the key through the registration's tries.
    context_->session().whenSessionKeyStored(weak, [weak](const std::optional<std::string>& key) {
        // Without a key nothing is sent; the ids stay in the property list for a later binding.
        if (!key) return;
        // The key is copied into the thread's closure, since the optional it comes from is only
        // lent to this callback. Locking weak inside the thread keeps the delegate alive until the
        // blocking request has returned.
        platform::detachThread("push-binding", [weak, key = *key] {
            if (auto self = weak.lock()) self->sendPushBinding(key);
        });
    });
}

void AppDelegate::sendPushBinding(const std::string& key) {
    const auto stored = platform::PropertyList::read(pushUserDataPath());
    // No stored ids means that no channel has answered yet, so there is nothing to report.
    if (!stored || !stored->is_object()) return;
    const Json fields{{"m", "BindBaiduUserID"},
                      {"sessionKey", key},
                      {"YunUserID", platform::jsonText(*stored, "userid").value_or("")},
                      {"ChannelID", platform::jsonText(*stored, "channelid").value_or("")},
                      {"DeviceType", "4"}};
    auto result = JsonRequest::sendSynchronous(
        platform::URLRequest::formPost(ServletAddress::url(ServletAddress::kMessageBaidu), encodeDictionary(fields)));
    if (result.error) platform::Log::line("Something wrong: " + result.error->description);
}

void AppDelegate::applicationDidReceiveRemoteNotification(platform::Application&, const Json& payload) {
    if (auto url = platform::jsonText(payload, "url")) {
        auto parts = split(*url, ':');
        // The address has the form "update:text:version". With "update:New search:2.1" and an
        // installed 2.0, the alert shows "New search"; with 2.1 installed the message falls
        // through to the ordinary handling below. The size test must stay first, as it guards
        // parts[1] and parts[2].
        if (parts.size() >= 3 && parts[0] == "update" &&
            isNewerVersion(parts[2], platform::Bundle::main().shortVersion())) {
            platform::AlertView::create("版本更新", parts[1],
                                        std::weak_ptr<platform::AlertViewDelegate>(shared_from_this()), "知道了",
                                        {"版本更新"})
                ->show();
            // The alert replaces the ordinary handling: neither ReceiveRemoteNotification nor the
            // push client sees this payload.
            return;
        }
    }
    ReceiveRemoteNotification(payload);
    platform::PushClient::shared().handleNotification(payload);
}

void AppDelegate::clickedButtonAtIndex(platform::AlertView&, int index) {
    // Index 1 is the update button, listed after the dismissing one; any other index opens
    // nothing.
    if (index == 1) platform::Application::shared().openURL(VersionCheckUpdate::storePageURL());
}

void AppDelegate::ReceiveRemoteNotification(const Json& payload) {
    // A tab bar that exists is not enough: setTheRootViewController fills tabBar_ before it makes
    // the bar the window's root, and only then can a screen be presented over it. A second message
    // held here replaces the first.
    if (!tabBar_ || !window_ || window_->rootViewController() != tabBar_) {
        pendingPush_ = payload;  // shown once the tab frame is there
        return;
    }
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(tabBar_->selectedViewController());
    // A selected tab that is not a navigation controller leaves the tab bar itself to present the
    // page.
    std::shared_ptr<platform::ViewController> top = nav ? nav->topViewController() : tabBar_;
    const auto context = contextOf(top);
    if (!top || !context) return;
    const auto kind = platform::jsonText(payload, "intentType").value_or("");
    const auto param = platform::jsonText(payload, "param").value_or("");
    // Tested before the kind, so a payload with a missing or unfetchable param does nothing,
    // whatever its intentType.
    if (!platform::isFetchableURL(param)) return;
    if (kind == "URL") {
        platform::Application::shared().openURL(param);
    } else if (kind == "URL_INNER") {
        top->presentViewController(
            ReceiveNotificationViewController::initWithRootViewControllerForWebViewWithURL(*context, param, ""), true);
    } else if (kind == "feedback") {
        std::weak_ptr<platform::ViewController> over = top;
        // The key may arrive long after the message, so the screen is held weakly and its context
        // looked up again; if the screen has gone by then, nothing is presented.
        const auto present = [over](const std::string& url) {
            auto shown = over.lock();
            const auto in = shown ? contextOf(shown) : nullptr;
            if (in)
                shown->presentViewController(
                    ReceiveNotificationViewController::initWithRootViewControllerForSysWebViewWithURL(*in, url), true);
        };
        if (!onStaticPageHost(param)) {
            present(param);
            return;
        }
        // The address carries the login key: a device without one waits for its registration, the screen
        // shown showing that it waits and staying usable.
        const auto withKey = [present, param](const std::string& key) {
            // The key is appended as it stands, with no parameter name added, so param must
            // already end where the value belongs: "?k=" and the key "ab12" give "?k=ab12".
            present(param + platform::percentEscape(key));
        };
        // Only a ScreenBase can go through KeyWait; any other controller waits on the session
        // directly, and is shown nothing if no key comes.
        if (auto screen = std::dynamic_pointer_cast<ScreenBase>(top))
            KeyWait::whenKeyReady(screen, withKey);
        else
            context_->session().whenSessionKeyReady(top, [withKey](const std::optional<std::string>& key) {
                if (key) withKey(*key);
            });
    }
}

}  // namespace paperlark
