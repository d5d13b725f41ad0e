#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/data/Notifications.h"
#include "core/net/DeleteService.h"
#include "core/net/SetService.h"
#include "core/screens/ListBinding.h"
#include "core/screens/ScreenBase.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace paperlark {

// Keyword management: the followed keywords with their article counts in an editing table (each row
// deletes), and an input row that adds a typed keyword. Every change posts "MyThemeIsChange". Only
// an accepted reply replaces the list: a refusal or a broken body leaves the keywords as they were.
// Logged out, adding and removing push the log-in screen and the list is not asked for. Opening the
// screen records, once per application version, that keyword management was seen.
class SetKeywordViewController : public ScreenBase, public platform::TextFieldDelegate {
public:
    static constexpr const char* kTitle = "整理主题词";
    static constexpr const char* kAnalyticsPage = "16-主题词管理";
    static constexpr const char* kChangedNotice = notifications::kThemeChanged;
    static constexpr double kMessageSeconds = 0.5;

    PAPERLARK_SCREEN(SetKeywordViewController)
    static std::shared_ptr<SetKeywordViewController> init(AppContext& context) {
        auto screen = make<SetKeywordViewController>(context);
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    }
    ~SetKeywordViewController() override;

    // The opened-once mark: a dictionary file in the caches folder, "keyset" + short version -> "1". The
    // marks of the file earlier versions left beside the caches folder (strayMarkPath) are taken over at
    // the first read or write, and that file removed.
    static std::string markPath();
    static std::string strayMarkPath();
    static void adoptStrayMark();
    static std::string markKey();
    static bool hasOpenedMark();
    static void writeOpenedMark();
    // The table's height for a number of keywords on a screen of that height.
    static float tableHeightFor(std::size_t keywords, float screenHeight);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void loadData();
    void addAction();
    void removeKeywordAt(long row);
    void loadTableView();

    bool textFieldShouldReturn(platform::TextField& field) override;

    const platform::Json& keywords() const { return list_->rows(); }
    const std::shared_ptr<platform::TableView>& tableView() const { return rows_->table(); }
    const std::shared_ptr<platform::TextField>& textField() const { return textField_; }

protected:
    explicit SetKeywordViewController(AppContext& context) : ScreenBase(context) {}

private:
    // The answers of an addition and of a removal.
    void added(const platform::Json& reply);
    void addFailed(const platform::NetError& error);
    void removed(const platform::Json& reply);
    void removeFailed(const platform::NetError& error);
    // Logged out: the log-in screen instead; true when the action may go on.
    bool passLoginGate();
    // The accepted reply's list, or null.
    static platform::Json acceptedList(const platform::Json& reply);
    // The list a listing reply carries, whatever its resultObj says; null when it carries none.
    static platform::Json listOf(const platform::Json& reply);
    void showShortText(const std::string& text);
    // Tells every list of keywords; from: the screen whose request it was (none: unknown).
    static void changed(const void* from = nullptr);
    // The answers of a keyword's change: the screen's part while it lives (succeeded, failed), and the
    // change told to the lists of keywords whatever became of the screen; with what owns them.
    std::pair<std::shared_ptr<void>, SyncAnswers> keywordAnswers(
        void (SetKeywordViewController::*succeeded)(const platform::Json&),
        void (SetKeywordViewController::*failed)(const platform::NetError&));

    std::shared_ptr<TableRows> rows_;
    std::shared_ptr<ListBinding> list_;
    std::shared_ptr<platform::TextField> textField_;
    std::shared_ptr<platform::ImageView> textBgImageView_;
    std::shared_ptr<platform::Button> addbutton_;
    std::shared_ptr<SetService> setSer_;
    std::shared_ptr<DeleteService> deleteConn_;
};

}  // namespace paperlark
