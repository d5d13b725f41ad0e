#include "library/SetKeywordViewController.h"

#include <algorithm>
#include <any>
#include <filesystem>
#include <vector>

#include "core/data/Session.h"
#include "core/net/NTDataService.h"
#include "core/net/ServletAddress.h"
#include "core/screens/LoginFlows.h"
#include "core/views/ColorUtils.h"
#include "core/views/MainButton.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "library/KeywordRowCell.h"
#include "library/UserList.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kSetKeywordCellIdentify = "CellIdentify";
constexpr long kKeywordTag = 10001;
constexpr long kLeftPictureTag = 10004;
constexpr long kRightPictureTag = 10003;
constexpr long kRelatedTag = 100021;
constexpr long kCountTag = 10002;
constexpr long kArticlesTag = 100022;
constexpr float kRowHeight = 40;
constexpr float kInputHeight = 60;

// A keyword's row: the keyword, then "关联 <count> 篇文献" read in that order, "篇文献" at 120 points from
// the screen's right edge. The three small labels are placed from the right edge of the content as it
// is at each layout, so that while the row makes room for its delete control, and while "删除" waits for
// confirmation on the right, the phrase moves left with the content's edge and stays whole and readable;
// the keyword gives way to it. The row is as wide as the screen it is made for.
class KeywordEditCell : public TableViewCell {
public:
    static std::shared_ptr<KeywordEditCell> make(float screenWidth) {
        struct Made : KeywordEditCell {
            explicit Made(float width) : KeywordEditCell(width) {}
        };
        auto cell = std::make_shared<Made>(screenWidth);
        cell->build();
        return cell;
    }
    std::string className() const override { return "TableViewCell"; }

    void fill(const Json& row) {
        keyword_->setText(jsonText(row, "keyword").value_or(""));
        const Json number = row.is_object() && row.contains("numrelationfiles") ? row["numrelationfiles"] : Json();
        count_->setText(jsonTextValue(number).value_or(""));
        for (const auto& picture : pictures_) picture->setFrame({});
        setNeedsLayout();
    }

    void layoutSubviews() override {
        TableViewCell::layoutSubviews();
        const float W = screenWidth_;
        const float contentWidth = contentView()->bounds().width();
        const float articlesX = std::min(W - 120, contentWidth - kRightMargin - kArticlesWidth);
        articles_->setFrame({articlesX, 6, kArticlesWidth, 30});
        const float countWidth = std::min(
            TextMetrics::sizeWithFont(count_->text(), Font::systemFontOfSize(12), {200, 30}, LineBreakMode::WordWrap)
                .width,
            200.f);
        count_->setFrame({articlesX - countWidth, 6, countWidth, 30});
        const float relatedX = articlesX - countWidth - 5 - kRelatedWidth;
        related_->setFrame({relatedX, 6, kRelatedWidth, 30});
        // Beside the delete control the keyword has the 100 points before the count; otherwise the row's
        // width less 200; either way it ends before "关联".
        const float keywordX = isEditing() ? 9 : 10;
        const float keywordWidth = isEditing() ? 100 : W - 200;
        keyword_->setFrame({keywordX, 6, std::max(0.f, std::min(keywordWidth, relatedX - 4 - keywordX)), 30});
    }

protected:
    explicit KeywordEditCell(float screenWidth)
        : TableViewCell(TableViewCellStyle::Default, kSetKeywordCellIdentify), screenWidth_(screenWidth) {}

private:
    static constexpr float kArticlesWidth = 45;
    static constexpr float kRelatedWidth = 25;
    static constexpr float kRightMargin = 10;

    void build() {
        const float W = screenWidth_;
        setSelectionStyle(TableViewCellSelectionStyle::None);
        auto content = contentView();
        content->setBackgroundColor(colorWithHexString("#FFFFFF"));
        auto label = [&](const Rect& frame, long tag, const Font& font, const char* colour, TextAlignment alignment) {
            return KeywordRowCell::addLabel(*content, frame, tag, font, colour, alignment);
        };
        auto picture = [&](const Rect& frame, long tag) {
            auto made = ImageView::create(frame);
            made->setTag(tag);
            made->setBackgroundColor(Color::clear());
            content->addSubview(made);
            pictures_.push_back(made);
        };
        picture({10, 17, 10, 10}, kLeftPictureTag);
        picture({W - 40, 15, 10, 15}, kRightPictureTag);
        keyword_ =
            label({10, 6, W - 200, 30}, kKeywordTag, Font::boldSystemFontOfSize(16), "#333333", TextAlignment::Left);
        related_ =
            label({0, 6, kRelatedWidth, 30}, kRelatedTag, Font::systemFontOfSize(12), "#AAAAAA", TextAlignment::Left);
        related_->setText("关联");
        count_ = label({0, 6, 0, 30}, kCountTag, Font::systemFontOfSize(12), "#AE2C27", TextAlignment::Center);
        articles_ = label({W - 120, 6, kArticlesWidth, 30}, kArticlesTag, Font::systemFontOfSize(12), "#AAAAAA",
                          TextAlignment::Right);
        articles_->setText("篇文献");
        auto line = View::create({0, 39.5f, W, 0.5f});
        line->setBackgroundColor(colorWithHexString("#DDDDDD"));
        content->addSubview(line);
    }

    float screenWidth_;
    std::shared_ptr<Label> keyword_, related_, count_, articles_;
    std::vector<std::shared_ptr<ImageView>> pictures_;
};

std::shared_ptr<TableViewCell> keywordEditCell(TableView& table, float screenWidth) {
    if (auto cell = table.dequeueReusableCell(kSetKeywordCellIdentify)) return cell;
    return KeywordEditCell::make(screenWidth);
}

void fillKeywordEditCell(TableViewCell& cell, const Json& row) {
    if (row.is_null()) return;
    if (auto edit = dynamic_cast<KeywordEditCell*>(&cell)) edit->fill(row);
}

// Beside its delete control a row's pictures go (the table's rows lay themselves out again).
void roomForDeleteControl(TableViewCell& cell, long) {
    for (long tag : {kLeftPictureTag, kRightPictureTag})
        if (auto picture = cell.contentView()->viewWithTag(tag)) picture->setFrame({});
}

}  // namespace

// ---- the opened-once mark

std::string SetKeywordViewController::markPath() {
    return Sandbox::caches() + "/applicationConfigPop.plist";
}

std::string SetKeywordViewController::strayMarkPath() {
    // Earlier versions joined the name to the caches folder's path without a separator, which put the
    // file beside the folder ("Library/CachesapplicationConfigPop.plist").
    return Sandbox::caches() + "applicationConfigPop.plist";
}

std::string SetKeywordViewController::markKey() {
    return "keyset" + Bundle::main().shortVersion();
}

namespace {

bool isDictionaryFileOrMissing(const std::string& path) {
    // A file the writer still holds counts as there (read from memory).
    return !Sandbox::fileExists(path) || PropertyList::read(path).value_or(Json()).is_object();
}

}  // namespace

void SetKeywordViewController::adoptStrayMark() {
    const std::string stray = strayMarkPath();
    if (!std::filesystem::exists(stray)) return;
    // Its marks join the file inside the caches folder (those already there stay); the stray file goes
    // once they are kept, or at once when it holds nothing that reads as marks.
    const Json old = PropertyList::read(stray).value_or(Json());
    if (old.is_object() && !old.empty()) {
        if (!isDictionaryFileOrMissing(markPath())) return;
        Json marks = PropertyList::readObject(markPath());
        for (const auto& [key, value] : old.items())
            if (!marks.contains(key)) marks[key] = value;
        if (!PropertyList::writeLater(markPath(), marks)) return;
    }
    Sandbox::removePath(stray);
}

bool SetKeywordViewController::hasOpenedMark() {
    adoptStrayMark();
    const Json marks = PropertyList::readObject(markPath());
    return marks.is_object() && marks.contains(markKey());
}

void SetKeywordViewController::writeOpenedMark() {
    adoptStrayMark();
    // A file that is there but holds no dictionary is left alone.
    if (!isDictionaryFileOrMissing(markPath())) return;
    Json marks = PropertyList::readObject(markPath());
    if (marks.contains(markKey())) return;
    marks[markKey()] = "1";
    PropertyList::writeLater(markPath(), marks);
}

float SetKeywordViewController::tableHeightFor(std::size_t keywords, float screenHeight) {
    return std::min(float(keywords) * kRowHeight, screenHeight - 124);
}

// ---- set-up and life cycle

// A keyword's change sent goes on when the screen closes: its answer still tells the lists showing the
// keywords (see keywordAnswers).
SetKeywordViewController::~SetKeywordViewController() = default;

void SetKeywordViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    setTitle(kTitle);
    setPageNames({kAnalyticsPage});
    addBackButton();
    auto me = self<SetKeywordViewController>();
    std::weak_ptr<SetKeywordViewController> weak = me;
    view()->addGestureRecognizer(SwipeGestureRecognizer::create(weak, [weak](GestureRecognizer&) {
        if (auto self = weak.lock()) self->backAction();
    }));
    view()->setBackgroundColor(colorWithHexString("#F3F3F3"));
    const float W = ViewDisplay::of(*context()).screenSize().width;

    textBgImageView_ = ImageView::create({10, 12, W - 90, 36});
    if (auto box = ViewEnvironment::imageNamed("bg_inputbox_n.png"))
        textBgImageView_->setImage(box->stretchableImage(2, 2));
    view()->addSubview(textBgImageView_);
    textField_ = TextField::create({16, 12, W - 102, 36});
    textField_->setPlaceholder("输入要关注的主题词");
    textField_->setFont(Font::systemFontOfSize(15));
    textField_->setDelegate(std::weak_ptr<TextFieldDelegate>(me));
    view()->addSubview(textField_);
    addbutton_ = Button::buttonWithType(ButtonType::Custom);
    addbutton_->setAccessibilityLabel("添加");
    addbutton_->setFrame({W - 70, 12, 60, 36});
    applyMainButtonLook(*addbutton_, MainButtonPressed::None);
    addbutton_->setTitle("添加", StateNormal);
    addbutton_->addHandler(
        weak,
        [weak](Control&) {
            if (auto self = weak.lock()) self->addAction();
        },
        TouchUpInside);
    view()->addSubview(addbutton_);

    rows_ = TableRows::create(self(), TableView::initWithFrame({0, kInputHeight, W, kRowHeight}));
    list_ = ListBinding::create(self(), rows_);
    rows_->table()->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    list_->setSource(UserList::makeSource(
        weakSelf(), "GetUserKeywordList",
        // The list the reply carries is shown whatever its resultObj says; a reply without one keeps the
        // keywords shown.
        [](const Json& reply) -> NTDataService::Outcome {
            const Json list = listOf(reply);
            if (list.is_array()) return {Json{{"obj", list}}, std::nullopt};
            const std::string reason = jsonText(jsonObject(reply, "resultObj"), "reason").value_or("");
            return {reply, reason.empty() ? NTDataService::kFailureMessage : reason};
        },
        [](const Json& stored) {
            const Json list = listOf(stored);
            return list.is_array() ? Json{{"obj", list}} : Json();
        }));
    rows_->setCell([this](TableView& table, const Json&, long) {
        return keywordEditCell(table, ViewDisplay::of(*context()).screenSize().width);
    });
    rows_->setCellShows([](TableViewCell& cell, const Json& row, long) { fillKeywordEditCell(cell, row); });
    rows_->setRowHeight([](const Json&, long) { return kRowHeight; });
    rows_->setDeletion([this](long row) { removeKeywordAt(row); }, "删除", roomForDeleteControl);
    // Failures show briefly.
    list_->overlay().failureText([](const std::string&) { return std::string(); });
    list_->setChanged([this](ListSource::Change change) {
        if (change == ListSource::Change::Rows) loadTableView();
        if (change == ListSource::Change::Failed) showShortText(list_->source()->failure());
    });

    // Another reader (or none) has none of the former reader's keywords: they go at once, and the
    // reader's own are asked for.
    Session::onLoginChanged(weak, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->list_->source()->stop();
        self->list_->source()->replaceRows(Json::array());
        self->loadData();
    });
    // A change another screen's request made (this one's own answer shows it already): asked again.
    NotificationCenter::defaultCenter()->addObserver(weak, kChangedNotice, [weak](const Notification& change) {
        auto self = weak.lock();
        const auto* from = std::any_cast<const void*>(&change.object);
        if (self && !(from && *from == self.get())) self->loadData();
    });

    writeOpenedMark();
}

void SetKeywordViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    loadData();
    loadTableView();
}

void SetKeywordViewController::loadTableView() {
    if (!list_) return;
    auto table = rows_->table();
    Rect frame = table->frame();
    frame.size.height = tableHeightFor(keywords().size(), ViewDisplay::of(*context()).screenSize().height);
    table->setFrame(frame);
    table->reloadData();
    table->setEditing(true, true);
}

void SetKeywordViewController::showShortText(const std::string& text) {
    showEndText(text);
    if (waitingView()) waitingView()->hideAfterDelay(kMessageSeconds);
}

void SetKeywordViewController::changed(const void* from) {
    NotificationCenter::defaultCenter()->post(kChangedNotice, from);
}

std::pair<std::shared_ptr<void>, SyncAnswers> SetKeywordViewController::keywordAnswers(
    void (SetKeywordViewController::*succeeded)(const Json&),
    void (SetKeywordViewController::*failed)(const NetError&)) {
    // The request's answers own what it answers to, so they run whether or not the screen is still
    // there; the screen hears them only while it is.
    auto owner = std::make_shared<int>(0);
    std::weak_ptr<SetKeywordViewController> screen = self<SetKeywordViewController>();
    SyncAnswers answers;
    answers.succeeded = [owner, screen, succeeded](const Json& reply) {
        const auto me = screen.lock();
        if (me) ((*me).*succeeded)(reply);
        // A change the service took (with its list or without) is told to every list of keywords; the
        // screen that sent it, while it is there, shows it already.
        if (reply.is_object() && (jsonBool(jsonObject(reply, "resultObj"), "result") || listOf(reply).is_array()))
            changed(me.get());
    };
    answers.failed = [owner, screen, failed](const NetError& error) {
        if (auto me = screen.lock()) ((*me).*failed)(error);
    };
    return {owner, std::move(answers)};
}

Json SetKeywordViewController::acceptedList(const Json& reply) {
    // An accepted reply without "obj" carries no list (not an empty one).
    if (!reply.is_object() || !jsonBool(jsonObject(reply, "resultObj"), "result")) return nullptr;
    return listOf(reply);
}

Json SetKeywordViewController::listOf(const Json& reply) {
    return reply.is_object() && reply.contains("obj") && reply["obj"].is_array() ? reply["obj"] : Json();
}

bool SetKeywordViewController::passLoginGate() {
    if (context()->session().isLoggedIn()) return true;
    AnalyticsClient::shared().event("collect", "用户登录");
    LoginFlows::pushLogin(self<ViewController>());
    return false;
}

// ---- listing

void SetKeywordViewController::loadData() {
    // Nobody's keywords are asked for while nobody is logged in.
    if (context()->session().isLoggedIn()) list_->load();
}

// ---- adding

bool SetKeywordViewController::textFieldShouldReturn(TextField& field) {
    field.resignFirstResponder();
    return true;
}

void SetKeywordViewController::addAction() {
    textField_->resignFirstResponder();
    const std::string keyword = textField_->text();
    if (keyword.empty()) {
        showAlert("", "没有要添加的关键字");
        return;
    }
    if (!passLoginGate()) return;
    showWaitViewWith("正在添加...");
    if (setSer_) setSer_->cancel();
    auto [owner, answers] = keywordAnswers(&SetKeywordViewController::added, &SetKeywordViewController::addFailed);
    setSer_ = SetService::initWithParams({{"m", "AddKeyword"}, {"keyword", percentEscape(keyword)}},
                                         context()->session(), owner, std::move(answers));
}

void SetKeywordViewController::added(const Json& reply) {
    auto keep = self();
    setSer_.reset();
    hideWaitView();
    if (jsonBool(jsonObject(reply, "resultObj"), "result")) {
        // An accepted keyword shows: with the list the reply carries, or, when it carries none, with the
        // list asked for again.
        const Json list = acceptedList(reply);
        if (list.is_array())
            list_->source()->replaceRows(list);
        else
            loadData();
    }
    textField_->setText("");
}

void SetKeywordViewController::addFailed(const NetError& error) {
    auto keep = self();
    setSer_.reset();
    showShortText(NTDataService::failureMessage(error.code));
}

// ---- removing

void SetKeywordViewController::removeKeywordAt(long row) {
    const Json* shown = list_->row(row);
    if (!shown) return;
    if (!passLoginGate()) return;
    if (deleteConn_) deleteConn_->cancel();
    const std::string keyword = jsonText(*shown, "keyword").value_or("");
    auto [owner, answers] = keywordAnswers(&SetKeywordViewController::removed, &SetKeywordViewController::removeFailed);
    deleteConn_ = DeleteService::initWithParams({{"m", "RemoveKeyword"}, {"keyword", percentEscape(keyword)}},
                                                context()->session(), owner, std::move(answers));
    changed(this);
}

void SetKeywordViewController::removed(const Json& reply) {
    auto keep = self();
    const Json list = acceptedList(reply);
    if (!list.is_array() && jsonBool(jsonObject(reply, "resultObj"), "result")) {
        // Accepted without the list: the list is asked for again.
        loadData();
        return;
    }
    if (!list.is_array()) {
        // A refused removal keeps the list; the keyword stays followed.
        const std::string reason = jsonText(jsonObject(reply, "resultObj"), "reason").value_or("");
        showAlert("删除操作失败", reason);
        return;
    }
    // The list shows the removal before anyone hears of it (keywordAnswers tells them after).
    list_->source()->replaceRows(list);
}

void SetKeywordViewController::removeFailed(const NetError& error) {
    showAlert("删除操作失败", error.code == NetError::NotConnectedToInternet ? NTDataService::kOfflineMessage : "");
}

}  // namespace paperlark
