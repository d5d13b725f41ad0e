#include "platform/ui/ScreenTransition.h"

#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"

namespace platform {

namespace {
// Owned by its scheduled task; the list below only watches, so a loop reset drops everything.
struct Running {
    std::function<void()> finish;
    RunLoop::TaskId task = 0;
    bool done = false;

    void end() {
        if (done) return;
        done = true;
        auto f = std::move(finish);
        finish = nullptr;
        if (f) f();
    }
};

std::vector<std::weak_ptr<Running>>& running() {
    static std::vector<std::weak_ptr<Running>> list;
    return list;
}

void prune() {
    auto& list = running();
    std::erase_if(list, [](const auto& w) {
        auto r = w.lock();
        return !r || r->done;
    });
}
}  // namespace

void ScreenTransition::run(bool animated, std::function<void()> finish) {
    finishAll();
    if (!animated || !Animation::areAnimationsEnabled()) {
        if (finish) finish();
        return;
    }
    auto r = std::make_shared<Running>();
    r->finish = std::move(finish);
    r->task = RunLoop::main().schedule(kDuration, [r] { r->end(); });
    running().push_back(r);
}

void ScreenTransition::finishAll() {
    // A finish may start another change; that one is ended on the next round.
    for (int round = 0; round < 100; ++round) {
        prune();
        if (running().empty()) return;
        auto pending = running();
        for (auto& w : pending) {
            auto r = w.lock();
            if (!r || r->done) continue;
            RunLoop::main().cancel(r->task);
            r->end();
        }
    }
}

bool ScreenTransition::isRunning() {
    prune();
    return !running().empty();
}

}  // namespace platform
