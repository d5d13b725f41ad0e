/*
 * Records each message under a mutex, then presents it on the main thread: directly when the
 * caller is already there, otherwise through the run loop. The record grows until reset() empties
 * it.
 */
#include "app/MessageBridge.h"

#include <mutex>

#include "core/data/AppContext.h"
#include "core/views/AlertView.h"
#include "core/views/ViewDisplay.h"
#include "platform/foundation/RunLoop.h"

namespace paperlark {

namespace {
std::mutex messageMutex;
std::vector<std::string> texts;
}  // namespace

void MessageBridge::show(AppContext& context, const std::string& text) {
    {
        // The lock ends with this block, before anything is presented, because the mutex is not
        // recursive and must not be held while overlay code runs.
        std::lock_guard guard(messageMutex);
        texts.push_back(text);
    }
    // The message overlay on the first window: shown 1.5 s, then it fades out and removes itself.
    auto present = [weak = context.weak_from_this(), text] {
        // A posted message whose context has gone by its turn is not presented, though its text
        // stays recorded.
        if (auto context = weak.lock()) AlertView::sayOverTheWindow(ViewDisplay::of(*context), text);
    };
    if (platform::RunLoop::main().isMainThread())
        present();
    else
        platform::RunLoop::main().post(present);
}

std::vector<std::string> MessageBridge::shown() {
    std::lock_guard guard(messageMutex);
    return texts;
}

void MessageBridge::reset() {
    std::lock_guard guard(messageMutex);
    texts.clear();
}

}  // namespace paperlark
