#pragma once

#include <memory>
#include <string>

#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/View.h"

namespace paperlark {

// A screen's one waiting and message overlay over its own view, made on first use: a message
// replaces a waiting box that is up and goes after 0.8 s.
class PageOverlay {
public:
    void showWaitViewWith(const std::shared_ptr<platform::View>& host, const std::string& text);
    void showEndText(const std::shared_ptr<platform::View>& host, const std::string& text);
    void hide();
    const std::shared_ptr<platform::ProgressOverlay>& overlay() const { return overlay_; }

    static constexpr double kMessageShown = 0.8;

private:
    std::shared_ptr<platform::ProgressOverlay> overlay_;
};

}  // namespace paperlark
