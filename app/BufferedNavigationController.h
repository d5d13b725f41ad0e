#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "platform/ui/NavigationController.h"

namespace paperlark {

// The navigation controller of every tab. Pushes, pops and stack replacements that arrive while a
// screen change runs are held back and performed one after another, each after the change before it
// has ended. It is its own navigation delegate. Like every view, it is the main thread's, which each
// operation asserts.
class BufferedNavigationController : public platform::NavigationController,
                                     public platform::NavigationControllerDelegate {
public:
    using Block = std::function<void()>;

    static std::shared_ptr<BufferedNavigationController> initWithRootViewController(
        const std::shared_ptr<platform::ViewController>& root);
    ~BufferedNavigationController() override;
    std::string className() const override { return "BufferedNavigationController"; }

    void pushViewController(const std::shared_ptr<platform::ViewController>& controller, bool animated) override;
    // Null when the pop was held back.
    std::shared_ptr<platform::ViewController> popViewController(bool animated) override;
    void setViewControllers(std::vector<std::shared_ptr<platform::ViewController>> controllers,
                            bool animated = false) override;
    void pushCodeBlock(Block block);

    void willShowViewController(platform::NavigationController& nav, platform::ViewController& controller,
                                bool animated) override;
    void didShowViewController(platform::NavigationController& nav, platform::ViewController& controller,
                               bool animated) override;

    bool transitioning() const;
    std::size_t pendingCount() const;

protected:
    BufferedNavigationController() = default;
    std::shared_ptr<platform::NavigationBar> makeNavigationBar() override;

private:
    // Runs held-back operations until one starts a screen change or none is left. Each is taken off
    // the queue before it runs, so none runs twice.
    void runNextBlock();
    // Queues the block while a screen change runs; false when the caller is to run it now.
    bool deferIfTransitioning(Block block);

    std::deque<Block> stack_;
    bool transitioning_ = false;
};

// The header picture every navigation bar of the application shows ("HeaderBg_7.png" from system 7 on,
// "HeaderBg.png" before) and the black bar style.
void styleNavigationBar(platform::NavigationBar& bar);

}  // namespace paperlark
