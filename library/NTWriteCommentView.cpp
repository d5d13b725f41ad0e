#include "library/NTWriteCommentView.h"

#include "core/data/ApplicationConfig.h"
#include "library/VersionCheckUpdate.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace paperlark {

std::shared_ptr<NTWriteCommentView> NTWriteCommentView::initCommentViewOnTheWindow() {
    auto& app = platform::Application::shared();
    platform::Rect frame{{0, 0}, {320, 568}};
    if (!app.windows().empty()) frame = app.windows().front()->frame();
    struct Made : NTWriteCommentView {
        explicit Made(const platform::Rect& f) : NTWriteCommentView(f) {}
    };
    return std::make_shared<Made>(frame);
}

void NTWriteCommentView::showTheLoginWarn() {
    auto& app = platform::Application::shared();
    if (!app.windows().empty()) app.windows().front()->addSubview(std::static_pointer_cast<platform::View>(shared_from_this()));
}

void NTWriteCommentView::rateAction() {
    platform::Application::shared().openURL(VersionCheckUpdate::storePageURL());
    const std::string key = "evaluate" + platform::Bundle::main().shortVersion();
    if (ApplicationConfig::value(key).is_null()) ApplicationConfig::set(key, "1", true);
    removeFromSuperview();
}

void NTWriteCommentView::nextAction() { removeFromSuperview(); }

void NTWriteCommentView::neverAction() {
    ApplicationConfig::set("neverShow", "yes", false);
    removeFromSuperview();
}

}  // namespace paperlark
