#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "article/NTDownButton.h"
#include "platform/foundation/Json.h"
#include "platform/ui/View.h"

namespace paperlark {

class AppContext;
class FullTextController;

// The choice sheet of an article with several full texts: one button per PDF over a dimmed window;
// a tap on the dimmed area hides it. Built once per article page and hidden between uses.
class NTPDFDowwnloadView : public platform::View {
public:
    static constexpr long kFirstButtonTag = 2046;

    // context: the page's; frame: the first window's; entries: the page's PDF attachment entries.
    static std::shared_ptr<NTPDFDowwnloadView> initOnTheWindowWithDelegate(AppContext& context,
                                                                           std::weak_ptr<FullTextController> delegate,
                                                                           const platform::Json& entries,
                                                                           const platform::Rect& frame);
    std::string className() const override { return "NTPDFDowwnloadView"; }

    void showTheDownLoadView(const std::shared_ptr<platform::View>& window);
    void closeTheDownLoadView() { setHidden(true); }
    // Escape closes the list as its close button does.
    bool accessibilityPerformEscape() override {
        closeTheDownLoadView();
        return true;
    }
    void dropTheDownLoadView() { removeFromSuperview(); }
    // After a change of reader: each button in the look of the reader's own file, following only the
    // reader's own download of it (the buttons were let go of the former reader's).
    void showFilesOf(const std::optional<std::string>& userID);
    // Running downloads of that id report to the given button.
    void CheckUPHaveDownloadingwithID(const std::optional<std::string>& userID, const std::string& attachId,
                                      const std::shared_ptr<NTDownButton>& button);

    int num() const { return num_; }
    const std::shared_ptr<platform::View>& panel() const { return panel_; }
    const std::vector<std::shared_ptr<NTDownButton>>& buttons() const { return buttons_; }

private:
    explicit NTPDFDowwnloadView(const platform::Rect& frame);
    void build(AppContext& context);

    int num_ = 0;
    platform::Json ary_;
    std::weak_ptr<FullTextController> delegate_;
    std::shared_ptr<platform::View> panel_;
    std::vector<std::shared_ptr<NTDownButton>> buttons_;
};

}  // namespace paperlark
