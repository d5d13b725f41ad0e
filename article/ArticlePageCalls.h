#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/data/AppContext.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ViewController.h"

namespace paperlark {

// What the article page's parts ask of the page: its application context, its usage records, its short
// texts, the screens it opens and the gate of writing actions. The page fills them in when it makes its
// parts; each call does nothing once the page is gone.
struct ArticlePageCalls {
    // The context the page was made in (never null once the page filled the calls in).
    std::shared_ptr<AppContext> context;
    // The page's own event, recorded under the page's name.
    std::function<void(const std::string& event)> recordEvent;
    // The page being left for another one, named.
    std::function<void(const std::string& next)> recordView;
    // An event of the article itself.
    std::function<void(const std::string& name)> recordArticle;
    // The short text overlay, and the waiting one.
    std::function<void(const std::string& text)> say;
    std::function<void(const std::string& text)> wait;
    std::function<void()> endWait;
    // A screen of a kind pushed over the page (see ArticleNavigation::push).
    std::function<void(const char* kind, const platform::Json& arguments)> open;
    // What a tap makes with the login key in it: go hears the key at once, or with the page waiting
    // meanwhile (see KeyWait::whenKeyReady).
    std::function<void(std::function<void(const std::string& key)> go)> whenKeyReady;
    // A screen presented over the page, animated.
    std::function<void(const std::shared_ptr<platform::ViewController>& screen)> present;
    // Writing actions need a complete account: go runs once the page knows it has one (see
    // ArticleNavigation::whenMayWrite); otherwise the log-in prompt, the identity choice or the activation
    // screen shows.
    std::function<void(std::function<void()> go)> whenMayWrite;
};

}  // namespace paperlark
