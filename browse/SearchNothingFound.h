#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/data/AppContext.h"
#include "platform/ui/AlertView.h"

namespace paperlark {

// The dialog a search without results shows ("未搜索到任何结果"): the PubMed scope's with "确定" alone,
// the others' with "求助Morvenleaf", which opens the feedback page wishing for the text searched. The
// analytics events name the page that opened the search. Main thread only.
class SearchNothingFound : public std::enable_shared_from_this<SearchNothingFound>,
                           private platform::AlertViewDelegate {
public:
    static constexpr const char* kNothingFound = "未搜索到任何结果";
    static constexpr const char* kHelpButton = "求助Morvenleaf";
    static constexpr long kSiteDialogTag = 1024;
    static constexpr long kJournalDialogTag = 1026;

    // isFrom: who opened the page (1 home page, 2 journal catalogue); feedback hears the wish for the
    // feedback page (its info text) once the reader asks for help, when there is a static-page host to
    // open it on: the page then opens feedbackAddress with its login key.
    static std::shared_ptr<SearchNothingFound> create(long isFrom, std::shared_ptr<AppContext> context,
                                                      std::function<void(const std::string&)> feedback);

    // The feedback page on the configured static-page host with the key and the info text encoded;
    // nullopt when that host is not an http or https address (the key goes nowhere else).
    static std::optional<std::string> feedbackAddress(const std::string& sessionKey, const std::string& infoText);

    // The dialog of scope (0 site, 1 PubMed, 2 journals) for text, reported to analytics as not found.
    std::shared_ptr<platform::AlertView> show(long scope, const std::string& text);

private:
    SearchNothingFound(long isFrom, std::shared_ptr<AppContext> context,
                       std::function<void(const std::string&)> feedback)
        : isFrom_(isFrom), feedback_(std::move(feedback)), context_(std::move(context)) {}
    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void analytics(const std::string& labelPattern) const;

    long isFrom_;
    std::function<void(const std::string&)> feedback_;
    std::shared_ptr<AppContext> context_;
    std::string alertText_;  // the search text the dialog speaks of
};

}  // namespace paperlark
