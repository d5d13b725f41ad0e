#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/AppContext.h"
#include "core/screens/ListSource.h"

namespace paperlark {

class ScreenBase;

// The screens whose tap waits for something (the key, an account's status): a screen waits for one at a
// time, and one that went is no longer counted. Main thread only.
class WaitingScreens {
public:
    bool contains(const std::shared_ptr<ScreenBase>& screen);
    void add(const std::shared_ptr<ScreenBase>& screen);
    // Whether screen was waiting; it no longer is.
    bool remove(const std::shared_ptr<ScreenBase>& screen);

private:
    std::vector<std::weak_ptr<ScreenBase>> screens_;
};

// What a screen sends or opens with the login key in it, on a device that may have no key yet (its
// registration got no answer, a log-out while offline). The key comes at once when one is stored;
// otherwise a registration is asked for at once (Session::whenSessionKeyReady), and nothing waits on the
// main thread. When none can be had (offline, or the registration brought none in its time) the wait ends
// in the screen's failure and nothing is sent. Main thread only.
class KeyWait {
public:
    // Shown over a screen while a tap's effect waits for the key.
    static constexpr const char* kWaiting = "请稍候...";

    // A tap's effect that needs the key (a feedback page's address, a page a message opens): go hears the
    // key. Meanwhile the screen shows its waiting overlay (kWaiting) and stays usable: Back leaves it, and
    // a screen left (Back, another tab, gone) drops go. Without a key go is dropped and the screen says
    // the failure's short message. A second tap while one waits is not asked again.
    static void whenKeyReady(const std::shared_ptr<ScreenBase>& screen, std::function<void(const std::string& key)> go);

    // A list's fetch whose request carries the key: the page's parameters leave it to the send, which adds
    // it ("sessionKey", percent-escaped when escaped) once context's session has one; without one the
    // list fails with its words. Stopping the list meanwhile stops the wait. Without its context nothing
    // is sent.
    static ListSource::Fetch keyedFetch(const std::shared_ptr<AppContext>& context, ListSource::Fetch fetch,
                                        bool escaped = false);
};

}  // namespace paperlark
