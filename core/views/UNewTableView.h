#pragma once

#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/views/ListFailureNotice.h"
#include "core/views/LoadMoreTableFooterView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace paperlark {

// What a page that shows the empty-state panels answers: the panel's log-in button.
class UNewTableViewLoginTarget {
public:
    virtual ~UNewTableViewLoginTarget() = default;
    virtual void LoginAction() = 0;
};

// A table carrying the paging state of one list (rows, total, next page, keyword, load-more footer)
// and the empty-state panels of the favourites and keyword lists. The panel's log-in button calls
// LoginAction on the login target, or else on the table's delegate when it is a UNewTableViewLoginTarget.
class UNewTableView : public platform::TableView {
public:
    static constexpr const char* kLoginHint = "登录后即可下载 PDF 全文，订阅所有期刊";
    static constexpr const char* kNothingFavText = "温故知新，\n可以在这里看到你收藏的文献。";
    static constexpr const char* kNothingSettingText =
        "点击『编辑』按钮，订阅兴趣主题词，\nPaperlark会将最相关的文章主动推荐给你。";

    static std::shared_ptr<UNewTableView> initWithFrame(
        const platform::Rect& frame, platform::TableViewStyle style = platform::TableViewStyle::Plain);
    std::string className() const override { return "UNewTableView"; }

    // Rows as they come from the server (null until the page sets them). A page shares the rows its list
    // source holds instead of copying them (the source tells the page whenever they change). TableData
    // may also hold rows of the table's own, which a non-const accessor edits (shared rows are copied at
    // the first edit).
    const nlohmann::json& TableData() const { return TableData_.rows(); }
    nlohmann::json& TableData() { return TableData_.edit(); }
    void setTableData(nlohmann::json rows) { TableData_.set(std::move(rows)); }
    void shareTableData(std::shared_ptr<const nlohmann::json> rows) { TableData_.share(std::move(rows)); }
    long RowNum() const { return RowNum_; }
    void setRowNum(long count) { RowNum_ = count; }
    const std::string& keyWord() const { return keyWord_; }
    void setKeyWord(std::string keyWord) { keyWord_ = std::move(keyWord); }
    long index() const { return index_; }
    void setIndex(long index) { index_ = index; }
    const std::shared_ptr<LoadMoreTableFooterView>& loadMoreView() const { return loadMoreView_; }
    void setLoadMoreView(std::shared_ptr<LoadMoreTableFooterView> view) { loadMoreView_ = std::move(view); }

    // Who answers the panel's log-in button when the table's delegate does not (a list binding draws it).
    void setLoginTarget(std::weak_ptr<UNewTableViewLoginTarget> target) { loginTarget_ = std::move(target); }

    // The empty panel: the text with its picture for a logged-in user, else the log-in hint and button.
    // The page says who is logged in at every call, so the panel follows log-in and log-out.
    void haveNothingFav(bool loggedIn);
    void haveNothingSetting(bool loggedIn);
    void haveconnect();

    // A list left empty by a failure says why, and that a pull tries again, where its rows would be
    // (ListFailureNotice); the page hides the words once rows show.
    static constexpr const char* kPullToRetry = ListFailureNotice::kPullToRetry;
    void showFailureNotice(const std::string& message) { ListFailureNotice::show(*this, message); }
    void hideFailureNotice() { ListFailureNotice::hide(*this); }

protected:
    UNewTableView(const platform::Rect& frame, platform::TableViewStyle style);

private:
    void showPanel(const char* loggedInText, bool loggedIn);
    void buildPanel();
    void setAllSubviewsHidden(bool hidden);

    // Rows of the table's own, or shared with their source (copied at the first edit).
    class Rows {
    public:
        const nlohmann::json& rows() const { return shared_ ? *shared_ : own_; }
        nlohmann::json& edit() {
            if (shared_) own_ = *std::exchange(shared_, nullptr);
            return own_;
        }
        void set(nlohmann::json rows) {
            shared_.reset();
            own_ = std::move(rows);
        }
        void share(std::shared_ptr<const nlohmann::json> rows) {
            own_ = nullptr;
            shared_ = std::move(rows);
        }

    private:
        nlohmann::json own_;
        std::shared_ptr<const nlohmann::json> shared_;
    };
    Rows TableData_;
    std::shared_ptr<platform::Button> loginButton_;
    std::shared_ptr<platform::Label> Favlabel_;
    std::shared_ptr<platform::ImageView> bgImageView_;
    long RowNum_ = 0;
    std::string keyWord_;
    long index_ = 0;
    std::shared_ptr<LoadMoreTableFooterView> loadMoreView_;
    std::weak_ptr<UNewTableViewLoginTarget> loginTarget_;
};

}  // namespace paperlark
