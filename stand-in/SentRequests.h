#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/URLConnection.h"
#include "platform/net/URLRequest.h"

namespace standin {

// Tests: while one lives, every request the client's connections send is kept as the client made it. The
// stand-in's log shows the method and the body as they arrived; the time-out the client set only the
// request object holds. Lives on the main thread; the requests may be sent from any.
class SentRequests {
public:
    SentRequests() {
        // The observer keeps what it fills: a request told just as this goes still has somewhere to go.
        platform::URLConnection::setRequestObserverForTesting([state = state_](const platform::URLRequest& request) {
            std::lock_guard lock(state->mutex);
            state->sent.push_back(request);
        });
    }
    ~SentRequests() { platform::URLConnection::setRequestObserverForTesting({}); }
    SentRequests(const SentRequests&) = delete;
    SentRequests& operator=(const SentRequests&) = delete;

    // The requests naming method m, in the address or in a form body.
    std::vector<platform::URLRequest> naming(const std::string& m) const {
        std::lock_guard lock(state_->mutex);
        std::vector<platform::URLRequest> found;
        for (const auto& request : state_->sent)
            if (names(request, m)) found.push_back(request);
        return found;
    }
    // Where the first request naming m stands among all those sent, in the order the client sent them;
    // npos when none did.
    std::size_t firstNaming(const std::string& m) const {
        std::lock_guard lock(state_->mutex);
        for (std::size_t i = 0; i < state_->sent.size(); ++i)
            if (names(state_->sent[i], m)) return i;
        return std::string::npos;
    }

private:
    static bool names(const platform::URLRequest& request, const std::string& m) {
        const std::string pair = "m=" + m;
        auto inText = [&pair](const std::string& text) {
            for (std::size_t at = text.find(pair); at != std::string::npos; at = text.find(pair, at + 1)) {
                const bool starts = at == 0 || text[at - 1] == '?' || text[at - 1] == '&';
                const std::size_t end = at + pair.size();
                if (starts && (end == text.size() || text[end] == '&')) return true;
            }
            return false;
        };
        return inText(request.url) || inText(request.body);
    }

    struct State {
        std::mutex mutex;
        std::vector<platform::URLRequest> sent;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace standin
