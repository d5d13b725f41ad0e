#include "article/CycleContentViewController.h"

#include "account/Statistics.h"
#include "article/AbstractCleaner.h"
#include "article/ArticleAddresses.h"
#include "article/ArticleLayout.h"
#include "article/ArticleNavigation.h"
#include "article/MyAnimation.h"
#include "core/data/NTLiteratureStatistics.h"
#include "core/data/Notifications.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/ServletAddress.h"
#include "core/screens/HeaderBar.h"
#include "core/views/ColorUtils.h"
#include "core/views/NTBarBtnView.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/media/MoviePlayerViewController.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/ShareMenu.h"
#include "platform/ui/Application.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Toolbar.h"

#include <cmath>
#include <cstdio>

namespace paperlark {

using namespace platform;
using platform::Json;

namespace {

Size screenSize() {
    return Screen::main().bounds().size;
}

void analytics(const std::string& id, const std::string& label) {
    AnalyticsClient::shared().event(id, label);
}

Font font(const char* name, float size) {
    return Font::fontWithName(name, size);
}

std::shared_ptr<TextView> headerText(const std::string& text, const Font& f, const Rect& frame) {
    auto view = TextView::create(frame);
    view->setEditable(false);
    view->setScrollEnabled(false);
    view->setBackgroundColor(Color::clear());
    view->setFont(f);
    view->setText(text);
    return view;
}

}  // namespace

// A drag on a slider (an audio player's position bar) moves the slider; it is no swipe back.
bool CycleContentViewController::SliderTouchGuard::shouldReceiveTouch(GestureRecognizer&, const Touch& touch) {
    for (auto v = touch.view.lock(); v; v = v->superview())
        if (std::dynamic_pointer_cast<Slider>(v)) return false;
    return true;
}

namespace {

float fittedHeight(const std::shared_ptr<TextView>& view, float width) {
    return view->sizeThatFits({width, 100000}).height;
}

}  // namespace

std::shared_ptr<CycleContentViewController> CycleContentViewController::initWithItem(const std::string& itemId,
                                                                                     const std::optional<Json>& total,
                                                                                     long) {
    auto page = make<CycleContentViewController>();
    page->setPageNames({kAnalyticsPage});
    page->readPlist_ = ReadPlist::init();
    page->toolBar_ = ToolBarView::initWithFrame({0, 0, screenSize().width, 44});
    page->toolBar_->setAccessibilityLabel("文章工具栏");
    page->uid_ = itemId;
    if (total && total->is_object()) {
        page->totalData_ = *total;
    } else {
        Json read = page->readPlist_->getPlistPic(itemId);
        page->totalData_ = read.is_object() ? read : Json::object();
    }
    page->item_ = ArticleItem::fromJson(page->totalData_);
    page->toolBar_->commentView()->setTitle(page->getCommentNum(), StateNormal);
    page->setHidesBottomBarWhenPushed(true);
    return page;
}

CycleContentViewController::~CycleContentViewController() {
    // Running downloads go on without this page; the controller takes its sheet off the window.
    if (fullText_) fullText_->downLoadSetNull();
    if (sync_) sync_->requestCancel();
    if (setSer_) setSer_->cancel();
    if (toolBar_) {
        toolBar_->setTbDelegate({});
        toolBar_->removeFromSuperview();
    }
    if (navmore_) navmore_->removeFromSuperview();
}

std::string CycleContentViewController::pictureName(const std::string& name) const {
    return name;  // the picture lookup picks the double-resolution file itself
}

void CycleContentViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(Color::white());
    const Size S = screenSize();
    font_ = 0;
    auto page = me();
    std::weak_ptr<CycleContentViewController> weak = page;

    auto swipe = SwipeGestureRecognizer::create(weak, [weak](GestureRecognizer&) {
        if (auto p = weak.lock()) p->backAction();
    });
    swipe->setDirection(SwipeRight);
    swipeGuard_ = std::make_shared<SliderTouchGuard>();
    swipe->setDelegate(swipeGuard_);
    root->addGestureRecognizer(swipe);

    toolBar_->setTbDelegate(std::static_pointer_cast<ToolBarViewDelegate>(page));

    // At least the 100 points the bar was drawn for, wider when the title needs it: it never shows cut.
    const Font titleFont = Font::boldSystemFontOfSize(18);
    const float titleWidth =
        std::max(100.f, std::ceil(TextMetrics::sizeWithFont("文献内容详情", titleFont, {1000, 44}).width));
    auto title = Label::create({0, 20, titleWidth, 44});
    title->setText("文献内容详情");
    title->setFont(titleFont);
    title->setBackgroundColor(Color::clear());
    title->setTextColor(Color::black());
    title->setTextAlignment(TextAlignment::Center);
    navigationItem()->setTitleView(title);

    Json ads = readPlist_->getPlistList("广告");
    outerAttachData_ = ads.is_array() ? ads : Json::array();

    auto back = NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_back_n_2.png", "icon_header_back_p.png");
    back->BarBtn()->addAction(weak, &CycleContentViewController::backAction);
    navigationItem()->setLeftBarButtonItems(back->items());
    auto settings = NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_reset_n.png", "icon_header_reset_p.png");
    settings->BarBtn()->addAction(weak, &CycleContentViewController::rightBarSetAction);
    navigationItem()->setRightBarButtonItems(settings->items());

    resetScrollView();

    activity_ = ActivityIndicator::create(ActivityIndicatorStyle::Gray);
    activity_->setFrame({150, 200, 20, 20});
    activity_->setHidesWhenStopped(true);
    root->addSubview(activity_);

    topButton_ = Button::create({S.width - 60, S.height - 210, 44, 44});
    topButton_->setImage(ViewEnvironment::imageNamed("btn_content_up_n.png"), StateNormal);
    topButton_->setImage(ViewEnvironment::imageNamed("btn_content_up_p.png"), StateHighlighted);
    topButton_->addAction(weak, &CycleContentViewController::clickToTop);
    topButton_->setHidden(true);
    root->addSubview(topButton_);

    changeLanguage_ = Button::create({S.width - 60, S.height - 260, 44, 44});
    changeLanguage_->setAccessibilityLabel("切换语言");
    changeLanguage_->setTitle("change", StateNormal);
    changeLanguage_->setImage(ViewEnvironment::imageNamed("btn_content_en_n.png"), StateNormal);
    changeLanguage_->setImage(ViewEnvironment::imageNamed("btn_content_ch_n.png"), StateSelected);
    // The picture fills the button from its left edge: the title has no room beside it, so it is
    // never drawn and never pushes the picture off the button's tap area.
    changeLanguage_->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    changeLanguage_->addAction(weak, &CycleContentViewController::changeLanguageAction);
    changeLanguage_->setHidden(!item_.hasLanguageSwitch());
    root->addSubview(changeLanguage_);
    placeFloatingButtons();

    setToolBarData();
}

void CycleContentViewController::setToolBarData() {
    fulllink_ = item_.fullLink;
    shareTitle_ = item_.itemName;
    index_ = item_.itemUID;
    shareGroupTitle_ = item_.itemGroupName;
    if (!index_.empty()) services::replyCache()->readDic(index_);
    isFav_ = services::hasFavoriteID(index_);
    toolBar_->favoritesView()->setSelected(isFav_);
}

void CycleContentViewController::resetScrollView() {
    auto root = view();
    const Size S = screenSize();
    const float W = S.width;
    std::weak_ptr<CycleContentViewController> weak = me();

    scrollView_ = MyScrollView::contentView({0, 0, W, S.height - 108});
    scrollView_->setUserInteractionEnabled(true);
    scrollView_->setDirectionalLockEnabled(true);
    scrollView_->setPagingEnabled(false);
    scrollView_->setPreventScrolling(true);
    scrollView_->setScrollEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(me()));
    root->addSubview(scrollView_);

    auto titleView = headerText(item_.itemName, font("TimesNewRomanPS-BoldMT", 18), {10, 0, W - 20, 0});
    auto authorsView = headerText(item_.author, font("TimesNewRomanPSMT", 14), {10, 0, W - 20, 0});
    // The journal's name takes at most a few lines: only what those lines can show is measured and drawn,
    // however long the name the reply gave.
    const float journalHeight = TextMetrics::sizeWithFont(item_.itemGroupName, font("TimesNewRomanPSMT", 14),
                                                          {W - 30, 0}, LineBreakMode::TruncateTail, kJournalNameLines)
                                    .height;
    const auto header =
        ArticleLayout::header(W, fittedHeight(titleView, W - 20), fittedHeight(authorsView, W - 20), journalHeight);
    titleView->setFrame(header.title);
    authorsView->setFrame(header.authors);
    scrollView_->addSubview(titleView);
    scrollView_->addSubview(authorsView);
    auto journal = Label::create(header.journal);
    journal->setNumberOfLines(kJournalNameLines);
    journal->setLineBreakMode(LineBreakMode::TruncateTail);
    journal->setTextColor(Color::gray());
    journal->setFont(font("TimesNewRomanPSMT", 13));
    journal->setText(item_.itemGroupName);
    scrollView_->addSubview(journal);
    auto date = Label::create(header.date);
    date->setTextColor(Color::gray());
    date->setFont(font("TimesNewRomanPSMT", 13));
    date->setText(item_.showDate);
    scrollView_->addSubview(date);
    auto divider = ImageView::create(header.divider);
    divider->setImage(ViewEnvironment::imageNamed("dash.png"));
    scrollView_->addSubview(divider);
    infoYValue_ = header.infoYValue;
    yValue_ = static_cast<int>(std::floor(infoYValue_));

    if (!item_.imageAttachPathArray.empty()) buildPictureStrip(infoYValue_ + 14);
    if (!item_.soundAttachPathArray.empty() || !item_.videoAttachPathArray.empty()) buildMediaBlock();
    outerHeight_ = 0;
    if (firstAd().is_object() || item_.outerData.is_object()) buildBanner();
    theouterHeight_ = static_cast<int>(60 * item_.outerAttachNameArray.size());
    if (!item_.outerAttachNameArray.empty()) buildLinks();

    if (!item_.PDFAttachNameArray.empty()) {
        fullText_ = FullTextController::create(std::static_pointer_cast<FullTextHost>(me()), item_.PDFAttachNameArray);
        PDFButton_ = fullText_->makeButton(ArticleLayout::fullTextButton(W, header.authorsBottom));
        if (PDFButton_) {
            PDFButton_->setAccessibilityLabel("全文");
            scrollView_->addSubview(PDFButton_);
        }
    }

    buildRows();

    if (item_.hasAbstract()) {
        EditMenu::sharedMenu().setMenuItems({{"翻译", "translation:"}});
        selectLanguage(item_.firstAbstractField());
    } else {
        if (item_.descriptionType != 0) EditMenu::sharedMenu().setMenuItems({{"翻译", "translation:"}});
        const auto n = ArticleLayout::noAbstract(W, scrollView_->bounds().size.width, static_cast<float>(yValue_),
                                                 static_cast<float>(outerHeight_), static_cast<float>(theouterHeight_));
        notice_ = Label::create(n.notice);
        notice_->setText(kNoAbstract);
        notice_->setAccessibilityLabel("无摘要");
        notice_->setNumberOfLines(2);
        notice_->setFont(font("TimesNewRomanPSMT", 18));
        notice_->setTextColor(Color::black());
        scrollView_->addSubview(notice_);
        yValue_ = static_cast<int>(n.yAfterNotice);
        placeBelow();
    }
}

void CycleContentViewController::buildPictureStrip(float top) {
    const float W = screenSize().width;
    AllImageView_ = View::create();
    scrollView_->addSubview(AllImageView_);
    auto picture = RemoteImageView::initWithPlaceholderImage(ViewEnvironment::imageNamed("loadingpic.png"),
                                                             std::static_pointer_cast<RemoteImageViewDelegate>(me()));
    picture->setBackgroundColor(Color::clear());
    picture->setFrame({(W - 200) / 2, 0, 200, 200});
    picture->setContentMode(ContentMode::ScaleAspectFit);
    picture->setTag(0);
    shareImageURL_ = item_.imageAttachPathArray.front();
    // Shown at most as wide as the page (a taller picture grows the page), so never decoded wider.
    picture->setLargestShownSize({W, W * kTallestPictureRatio});
    picture->setImageURL(mediumPictureAddress(item_.imageAttachPathArray.front()));
    float D = 200;
    if (picture->isHave() && picture->image()) {
        const Size s = picture->image()->size();
        if (s.width > 0) D = 200 * s.height / s.width;
        picture->setFrame({(W - 200) / 2, 0, 200, D});
    }
    if (auto spinner = picture->waitingView()) {
        spinner->setHidden(picture->isHave());
    }
    picture->setUserInteractionEnabled(true);
    AllImageView_->addSubview(picture);
    std::weak_ptr<CycleContentViewController> weak = me();
    picture->addGestureRecognizer(TapGestureRecognizer::create(weak, [weak](GestureRecognizer&) {
        if (auto p = weak.lock()) p->imageAction();
    }));
    yValue_ = static_cast<int>(std::floor(top + D + 10));
    shareImage_ = picture->image();
    AllImageView_->setFrame({0, top, view()->bounds().size.width, D + 10});
    picture->layer()->setBorderWidth(1);
    picture->layer()->setBorderColor(colorWithHexString("#CCCCCC"));

    const size_t count = item_.imageAttachPathArray.size();
    const Size size = picture->frame().size;
    const float badgeWidth = count == 1 ? 32 : 50;
    auto badge = View::create({size.width - badgeWidth, size.height - 32, badgeWidth, 32});
    badge->setBackgroundColor(Color::clear());
    auto shade = View::create({0, 0, badgeWidth, 32});
    shade->setBackgroundColor(Color::black());
    shade->setAlpha(0.5f);
    badge->addSubview(shade);
    auto icon = ImageView::create({0, 0, 32, 32});
    icon->setImage(ViewEnvironment::imageNamed(count == 1 ? "picIconSingle.png" : "picIconMultiple.png"));
    badge->addSubview(icon);
    if (count > 1) {
        auto number = Label::create({32, 5, 18, 20});
        number->setText(std::to_string(count));
        number->setFont(Font::systemFontOfSize(16));
        number->setTextColor(Color::white());
        number->setBackgroundColor(Color::clear());
        badge->addSubview(number);
    }
    badge->setTag(7001);
    picture->addSubview(badge);
    if (picture->isHave() && picture->image()) imageViewLoadedImage(*picture);
}

void CycleContentViewController::buildMediaBlock() {
    const float W = screenSize().width;
    const size_t sounds = item_.soundAttachPathArray.size();
    const size_t videos = item_.videoAttachPathArray.size();
    const float height = 60.f * static_cast<float>(sounds) + 100.f * static_cast<float>(videos);
    soundViedoView_ = View::create({0, static_cast<float>(yValue_), W, height});
    soundViedoView_->setBackgroundColor(Color::clear());
    std::weak_ptr<const void> owner =
        std::static_pointer_cast<const void>(std::static_pointer_cast<const ViewController>(me()));
    for (size_t i = 0; i < sounds; ++i) {
        auto player = soundView::initWithFrame({13, 60.f * static_cast<float>(i), W - 26, 54});
        player->setSoundattachPath(item_.soundAttachPathArray[i]);
        player->setOwnerPage(owner);
        player->setBackgroundColor(Color::clear());
        soundViedoView_->addSubview(player);
    }
    std::weak_ptr<CycleContentViewController> weak = me();
    for (size_t j = 0; j < videos; ++j) {
        auto button =
            Button::create({(W - 120) / 2, 60.f * static_cast<float>(sounds) + 100.f * static_cast<float>(j), 120, 90});
        button->setImage(ViewEnvironment::imageNamed("videopic.png"), StateNormal);
        button->setTag(static_cast<long>(j));
        button->setAccessibilityLabel("播放视频");
        button->addAction(weak, &CycleContentViewController::videoAction);
        soundViedoView_->addSubview(button);
        videoButtons_.push_back(button);
    }
    scrollView_->addSubview(soundViedoView_);
    yValue_ += static_cast<int>(height);
}

void CycleContentViewController::buildBanner() {
    const float W = screenSize().width;
    outerHeight_ = static_cast<int>(ArticleLayout::outerHeight(W));
    auto banner = ImageView::create({15, 0, W - 30, static_cast<float>(outerHeight_)});
    banner->setImage(ViewEnvironment::imageNamed("articlebanner_bg.png"));
    banner->setUserInteractionEnabled(true);
    auto picture = RemoteImageView::initWithPlaceholderImage(nullptr);
    picture->setFrame({5, 5, W - 40, (W - 40) / 7});
    picture->setUserInteractionEnabled(true);
    std::string address;
    if (item_.outerData.is_object()) {
        address = jsonText(item_.outerData, "attachpath").value_or("");
    } else {
        address = jsonText(firstAd(), "picUrl").value_or("");
    }
    picture->setImageURL(address);
    std::weak_ptr<CycleContentViewController> weak = me();
    picture->addGestureRecognizer(TapGestureRecognizer::create(weak, [weak](GestureRecognizer&) {
        if (auto p = weak.lock()) p->handleSingleTap();
    }));
    banner->addSubview(picture);
    outerView_ = banner;
    scrollView_->addSubview(banner);
}

const Json& CycleContentViewController::firstAd() const {
    static const Json none;
    if (!outerAttachData_.is_array() || outerAttachData_.empty()) return none;
    const Json& first = outerAttachData_[0];
    if (first.is_object()) return first;
    // The service answers with its list of advertisements, which the start-up keeps whole as the
    // list's one entry: the first advertisement of that list is the one shown.
    if (first.is_array()) {
        for (const auto& ad : first)
            if (ad.is_object()) return ad;
    }
    return none;
}

void CycleContentViewController::placeFloatingButtons() {
    if (!changeLanguage_ || !topButton_ || !scrollView_) return;
    auto root = view();
    const Size S = screenSize();
    // What the buttons must leave in sight: the picture's count badge and each player's total time.
    std::vector<Rect> keepClear;
    if (auto picture = pictureView())
        if (auto badge = picture->viewWithTag(7001))
            keepClear.push_back(badge->convertRectToView(badge->bounds(), root));
    for (const auto& player : soundViews())
        if (const auto& total = player->durationTime())
            keepClear.push_back(total->convertRectToView(total->bounds(), root));
    const float x = S.width - 60;
    const float languageTop = S.height - 260;
    const float column = (S.height - 210 + 44) - languageTop;  // the language button over the back-to-top one
    const auto clear = [&](float y) {
        const Rect buttons{x, y, 44, column};
        for (const auto& r : keepClear)
            if (buttons.intersects(r)) return false;
        return true;
    };
    float best = languageTop;
    if (!clear(languageTop)) {
        // The nearest place above or below what they would cover, inside the scrolling area.
        std::vector<float> candidates;
        for (const auto& r : keepClear) {
            candidates.push_back(r.minY() - column - 6);
            candidates.push_back(r.maxY() + 6);
        }
        const float lowest = scrollView_->frame().maxY() - column - 4;
        bool found = false;
        for (float y : candidates) {
            if (y < 4 || y > lowest || !clear(y)) continue;
            if (!found || std::fabs(y - languageTop) < std::fabs(best - languageTop)) best = y;
            found = true;
        }
    }
    changeLanguage_->setFrame({x, best, 44, 44});
    topButton_->setFrame({x, best + (S.height - 210) - languageTop, 44, 44});
}

void CycleContentViewController::buildLinks() {
    const float W = screenSize().width;
    TheouterView_ = View::create({0, 0, W, static_cast<float>(theouterHeight_)});
    std::weak_ptr<CycleContentViewController> weak = me();
    for (size_t i = 0; i < item_.outerAttachNameArray.size(); ++i) {
        auto button = Button::create({70, 60.f * static_cast<float>(i), W - 140, 50});
        button->setBackgroundImage(ViewEnvironment::imageNamed("outerbtn.png"), StateNormal);
        button->setBackgroundImage(ViewEnvironment::imageNamed("outerbtn-press.png"), StateSelected);
        button->setTag(static_cast<long>(i));
        button->addAction(weak, &CycleContentViewController::OpenOuterURL);
        TheouterView_->addSubview(button);
        linkButtons_.push_back(button);
    }
    scrollView_->addSubview(TheouterView_);
}

void CycleContentViewController::buildRows() {
    const float W = screenSize().width;
    const Font rowFont = font("TimesNewRomanPSMT", 14);
    auto make = [&](const std::string& text) {
        auto label = Label::create();
        label->setFont(rowFont);
        label->setTextColor(Color::gray());
        label->setText(text);
        scrollView_->addSubview(label);
        return label;
    };
    if (indexValue_) indexValue_->removeFromSuperview();
    if (sourceValue_) sourceValue_->removeFromSuperview();
    indexLabel_ = make("索引:");
    indexValue_ = make(item_.literaturereference);
    indexValue_->setAccessibilityLabel("文献索引");
    sourceLabel_ = make("中文摘要来源:");
    sourceValue_ = make(item_.abschnSource);
    sourceValue_->setAccessibilityLabel("来源");
    sourceValue_->setNumberOfLines(0);
    sourceValue_->setLineBreakMode(LineBreakMode::WordWrap);
    fromHeight_ =
        item_.abschnSource.empty()
            ? 0
            : TextMetrics::sizeWithFont(item_.abschnSource, rowFont, {ArticleLayout::sourceTextWidth(W), 0}).height;
}

void CycleContentViewController::selectLanguage(const std::string& field) {
    const float W = screenSize().width;
    scrollView_->setContentSize({scrollView_->bounds().size.width, 0});
    type_ = field;
    const std::string text = getStrFrom(item_.field(field), 0);
    if (textView_) textView_->removeFromSuperview();
    textView_ = TextView::create({8, static_cast<float>(yValue_), W - 16, 500});
    textView_->setEditable(false);
    textView_->setAccessibilityLabel("摘要");
    textView_->setScrollEnabled(false);
    TextAttributes attributes;
    attributes.font = font("BanglaSangamMN", font_ == 0 ? 18.f : 20.f);
    attributes.lineSpacing = 5.5f;
    attributes.alignment = field == "descriptionchn" ? TextAlignment::Justified : TextAlignment::Left;
    isChinese_ = field == "descriptionchn";
    textView_->setAttributedText(text, attributes);
    scrollView_->addSubview(textView_);
    const float height = textView_->sizeThatFits({W - 16, 100000}).height;
    Rect frame = textView_->frame();
    frame.size.height = height;
    textView_->setFrame(frame);
    placeBelow();
}

// The index and source rows, the links and the banner under the abstract (or the notice).
void CycleContentViewController::placeBelow() {
    // A picture already in the cache reports itself while the page is still being built.
    if (!indexLabel_) return;
    const float W = screenSize().width;
    const float scrollWidth = scrollView_->bounds().size.width;
    ArticleLayout::Below b;
    if (textView_ && !type_.empty()) {
        ArticleLayout::BelowInput in;
        in.W = W;
        in.scrollWidth = scrollWidth;
        in.abstract = textView_->frame();
        in.sourceShows = isChinese_ && !item_.abschnSource.empty();
        in.fromHeight = fromHeight_;
        in.outerHeight = static_cast<float>(outerHeight_);
        in.theouterHeight = static_cast<float>(theouterHeight_);
        b = ArticleLayout::belowAbstract(in);
    } else {
        const float noticeTop = notice_ ? notice_->frame().origin.y : static_cast<float>(yValue_) - 60;
        b = ArticleLayout::noAbstract(W, scrollWidth, noticeTop, static_cast<float>(outerHeight_),
                                      static_cast<float>(theouterHeight_))
                .below;
    }
    indexLabel_->setFrame(b.indexLabel);
    indexValue_->setFrame(b.indexText);
    sourceLabel_->setFrame(b.sourceLabel);
    sourceValue_->setFrame(b.sourceText);
    sourceLabel_->setHidden(b.sourceLabel.size.width == 0);
    sourceValue_->setHidden(b.sourceText.size.width == 0);
    if (TheouterView_) TheouterView_->setFrame(b.linkBlock);
    if (outerView_) outerView_->setFrame(b.banner);
    b.contentSize.height += ArticleLayout::kFloatingButtonsRoom;
    scrollView_->setContentSize(b.contentSize);
    placeFloatingButtons();
}

void CycleContentViewController::changeLanguageAction() {
    StatisticsEventWithType("中英文切换");
    analytics("CycleContent", "中英文切换");
    changeLanguage_->setSelected(!changeLanguage_->isSelected());
    // The abstract starts again where the blocks above it end.
    if (textView_) yValue_ = static_cast<int>(textView_->frame().origin.y);
    if (!changeLanguage_->isSelected()) {
        selectLanguage("descriptionchn");
        analytics("NCycleContent", "英中转换Btn_EnToCh");
    } else {
        selectLanguage("description");
        analytics("NCycleContent", "中英转换Btn_ChToEn");
    }
    // Scrolled down into a longer abstract, the reader would face the empty space past a shorter
    // one: the new abstract's beginning comes into view instead.
    if (textView_) {
        const float top = std::max(0.f, textView_->frame().origin.y - 10);
        if (scrollView_->contentOffset().y > top) scrollView_->setContentOffset({0, top});
    }
}

void CycleContentViewController::ControllerFontSizeWithSize(int size) {
    if (size == font_) return;
    font_ = size;
    if (type_.empty() || !textView_) return;
    yValue_ = static_cast<int>(textView_->frame().origin.y);
    selectLanguage(type_);
}

std::shared_ptr<RemoteImageView> CycleContentViewController::pictureView() const {
    if (!AllImageView_ || AllImageView_->subviews().empty()) return nullptr;
    return std::dynamic_pointer_cast<RemoteImageView>(AllImageView_->subviews().front());
}

std::vector<std::shared_ptr<soundView>> CycleContentViewController::soundViews() const {
    std::vector<std::shared_ptr<soundView>> out;
    if (!soundViedoView_) return out;
    for (const auto& v : soundViedoView_->subviews()) {
        if (auto s = std::dynamic_pointer_cast<soundView>(v)) out.push_back(s);
    }
    return out;
}

void CycleContentViewController::imageViewLoadedImage(RemoteImageView& loaded) {
    const std::string tag = std::to_string(loaded.tag());
    // A picture is placed once, however often its view reports it.
    if (std::find(hasImageArray_.begin(), hasImageArray_.end(), tag) == hasImageArray_.end())
        hasImageArray_.push_back(tag);
    shareImage_ = loaded.image();
    relayoutPictures();
}

void CycleContentViewController::relayoutPictures() {
    if (!AllImageView_) return;
    const float pageWidth = view()->bounds().size.width;
    float sum = 0;
    for (const auto& sub : AllImageView_->subviews()) {
        auto picture = std::dynamic_pointer_cast<RemoteImageView>(sub);
        if (!picture || !picture->image()) continue;
        const bool placed = picture->isHave() || std::find(hasImageArray_.begin(), hasImageArray_.end(),
                                                           std::to_string(picture->tag())) != hasImageArray_.end();
        if (!placed) continue;
        Size s = picture->image()->size();
        if (picture->isHave() && s.width > 0) {
            // A picture from the cache keeps the place and size the strip was built with.
            s = {200, 200 * s.height / s.width};
            picture->setFrame({picture->frame().origin.x, sum, s.width, s.height});
        } else {
            if (s.width > pageWidth && pageWidth > 0) {
                // Wider than the page: scaled down to fit, so neither side nor the badge is cut off.
                s = {pageWidth, s.height * pageWidth / s.width};
            }
            if (s.width == 200)
                picture->setFrame({60, sum, 200, s.height});
            else
                picture->setFrame({(pageWidth - s.width) / 2, sum, s.width, s.height});
        }
        if (auto badge = picture->viewWithTag(7001)) {
            // The badge follows the picture's bottom-right corner.
            Rect f = badge->frame();
            f.origin = {s.width - f.size.width, s.height - f.size.height};
            badge->setFrame(f);
        }
        sum += s.height + 10;
    }
    if (sum == 0) return;
    AllImageView_->setFrame({0, infoYValue_ + 14, pageWidth, sum});
    yValue_ = static_cast<int>(std::floor(infoYValue_ + 14 + sum));
    if (soundViedoView_) {
        soundViedoView_->setFrame({0, static_cast<float>(yValue_), pageWidth, soundViedoView_->frame().size.height});
        yValue_ += static_cast<int>(soundViedoView_->frame().size.height);
    }
    if (textView_ && !type_.empty()) {
        Rect f = textView_->frame();
        f.origin.y = static_cast<float>(yValue_);
        textView_->setFrame(f);
    } else if (notice_) {
        // Without an abstract the rows stay under the notice, which moves with the pictures.
        Rect f = notice_->frame();
        f.origin.y = static_cast<float>(yValue_);
        notice_->setFrame(f);
    }
    placeBelow();
}

void CycleContentViewController::imageAction() {
    StatisticsEventWithType("查看图片");
    analytics("NCycleContent", "查看图片Pictures_Article");
    analytics("CycleContent", "图片放大");
    if (!services::device()->isWiFiConnect()) {
        showEndText("关闭流量节省可查看原图");
        return;
    }
    Json args = {{"num", item_.imageAttachPathArray.size()},
                 {"imagename", item_.imageAttachNameArray},
                 {"imgs", item_.imageAttachPathArray},
                 {"shareContent", shareGroupTitle_ + "[" + shareTitle_ + "]"},
                 {"shareURL", ArticleAddresses::shareURL(uid_)}};
    pushScreen("pictures", args);
    StatisticsPageWithView("查看图片");
}

void CycleContentViewController::videoAction(long tag) {
    analytics("NCycleContent", "播放视频Play_Video");
    analytics("CycleContent", "视频");
    if (tag < 0 || static_cast<size_t>(tag) >= item_.videoAttachPathArray.size()) return;
    const std::string& url = item_.videoAttachPathArray[static_cast<size_t>(tag)];
    auto player = MoviePlayerViewController::initWithContentURL(url);
    presentViewController(player, true);
}

void CycleContentViewController::openInBrowser(const std::string& url) {
    // Only web addresses leave the application.
    if (!ArticleAddresses::isWebAddress(url)) return;
    Application::shared().openURL(url);
}

void CycleContentViewController::OpenOuterURL(long tag) {
    StatisticsEventWithType("页内链接");
    analytics("NCycleContent", "点击附件链接URL_Attachment");
    analytics("CycleContent", "页内链接");
    if (tag >= 0 && static_cast<size_t>(tag) < item_.outerAttachNameArray.size()) {
        openInBrowser(item_.outerAttachNameArray[static_cast<size_t>(tag)]);
    }
    StatisticsPageWithView("系统浏览器");
}

void CycleContentViewController::handleSingleTap() {
    std::string reported;
    if (item_.outerData.is_object()) {
        analytics("NCycleContent", "文献底部广告Banner_Article");
        openInBrowser(jsonText(item_.outerData, "attachlink").value_or(""));
        reported = jsonText(item_.outerData, "oid").value_or("");
    } else if (const Json& ad = firstAd(); ad.is_object()) {
        openInBrowser(jsonText(ad, "fullLink").value_or(""));
        reported = jsonText(ad, "itemID").value_or("");
    }
    Json params = {{"sessionKey", session().ensureSessionKey()}, {"m", "readOneBanner"}, {"idArr", reported}};
    // The report's answers change nothing.
    sync_ = SyncConnection::initWithParams(params, ServletAddress::messagePush(), me(), {});
    analytics("CycleContent", "页内链接");
}

void CycleContentViewController::linkAction() {
    StatisticsEventWithType("全文链接");
    StatisticsEventWithType("内部浏览器");
    analytics("NCycleContent", "原文URL_Article");
    analytics("Original", "请求全文");
    analytics("CycleContent", "原文");
    StatisticsEventName("全文链接");
    pushScreen("webpage", {{"url", ArticleAddresses::isWebAddress(fulllink_) ? fulllink_ : ""}, {"title", "文献原文"}});
}

void CycleContentViewController::feedbackActionAction() {
    StatisticsEventWithType("用户反馈");
    if (!services::device()->isConnect()) {
        showEndText("亲，好像未连接网络哦");
        return;
    }
    pushScreen("feedback",
               {{"title", "产品反馈"}, {"url", ArticleAddresses::feedbackURL(session().ensureSessionKey())}});
}

void CycleContentViewController::scrollViewDidScroll(ScrollView& s) {
    if (&s != scrollView_.get() || !topButton_) return;
    MyAnimation::animationImageView(topButton_);
    topButton_->setHidden(!(s.contentOffset().y > 400));
    placeFloatingButtons();
}

void CycleContentViewController::clickToTop() {
    StatisticsEventWithType("回到顶部");
    analytics("NCycleContent", "返回顶端Btn_BackToTop");
    analytics("CycleContent", "回到顶部");
    scrollView_->setPreventScrolling(false);
    scrollView_->setContentOffset({0, 0}, true);
    scrollView_->setPreventScrolling(true);
}

void CycleContentViewController::favoriteAction() {
    analytics("CycleContent", "收藏");
    if (favouriteRunning_) return;  // one request at a time: a second press would send the same change
    if (!passesWritingGate()) return;
    if (index_.empty()) {
        showEndText(isFav_ ? "取消收藏失败" : "收藏失败");
        return;
    }
    Json params = {{"sessionKey", session().ensureSessionKey()},
                   {"m", "SubmitUserFavData"},
                   {"groupName", "literature"},
                   {"uid", index_}};
    if (!isFav_) {
        StatisticsEventName("收藏");
        analytics("NCollec", "收藏");
        StatisticsEventWithType("收藏");
        showWaitViewWith("收藏中...");
    } else {
        params["type"] = "cancel";
        StatisticsEventName("取消收藏");
        analytics("GiveUpCollect", "取消收藏");
        StatisticsEventWithType("取消收藏");
        showWaitViewWith("取消收藏中...");
    }
    favouriteRunning_ = true;
    SyncAnswers answers;
    answers.succeeded = [this](const Json& reply) {
        favouriteFinished(jsonInt(jsonObject(reply, "resultObj"), "result") == 1, reply);
    };
    answers.failed = [this](const NetError&) {
        favouriteRunning_ = false;
        showEndText(isFav_ ? "取消收藏失败" : "收藏失败");
    };
    setSer_ = SetService::initWithParams(params, me(), std::move(answers));
}

void CycleContentViewController::favouriteFinished(bool success, const Json& reply) {
    favouriteRunning_ = false;
    // The reply's list is the user's favourites after the request, refused or not. A refusal without
    // a list says nothing about them, so the set stays as it was.
    const bool carriesList = reply.is_object() && reply.contains("obj") && reply["obj"].is_array();
    if (success || carriesList) {
        Json ids = Json::array();
        for (const auto& entry : jsonArray(reply, "obj")) {
            if (auto uid = jsonText(entry, "itemUID")) ids.push_back(*uid);
        }
        services::favorites()->favoriteArray(ids);
    }
    if (!success) {
        showEndText(isFav_ ? "取消收藏失败" : "收藏失败");
        return;
    }
    if (auto cell = tableCell_.lock()) {
        auto mark = cell->viewWithTag(10001);
        if (auto markImage = std::dynamic_pointer_cast<ImageView>(mark)) {
            if (toolBar_->favoritesView()->isSelected()) {
                markImage->setFrame({0, 0, 0, 0});
                markImage->setImage(nullptr);
            } else {
                markImage->setFrame({5, 13, 10, 10});
                markImage->setImage(ViewEnvironment::imageNamed("icon_content_sign_p.png"));
            }
        }
    }
    showEndText(isFav_ ? "取消收藏成功" : "收藏成功");
    isFav_ = !isFav_;
    toolBar_->favoritesView()->setSelected(!toolBar_->favoritesView()->isSelected());
    NotificationCenter::defaultCenter()->post(notifications::kFavoritesChanged);
}

bool CycleContentViewController::passesWritingGate() {
    const bool attached = servicesInstalled();
    if (!attached || !session().isLoggedIn()) {
        ArticleNavigation::showLoginPrompt(*this);
        return false;
    }
    const long long status = session().getUserStatus();
    // The account screens' white titles go on the lists' dark header, not on this page's light one.
    if (status == -1 || status == 0) useDarkBar(*this);
    if (status == -1) {
        pushScreen("selectidentity", {{"isNeedBack", true}});
        return false;
    }
    if (status == 0) {
        pushScreen("activate", Json::object());
        return false;
    }
    return true;
}

void CycleContentViewController::presentPdfViewer(const std::shared_ptr<PdfDocument>& document) {
    auto viewer = PdfViewController::initWithPdfDocument(document);
    if (!viewer) return;
    viewer->setCycTitle(item_.itemName);
    viewer->setDelegate(std::static_pointer_cast<PdfViewControllerDelegate>(me()));
    viewer->setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
    viewer->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    presentViewController(viewer, true);
}

void CycleContentViewController::dismissPdfViewController(PdfViewController& viewer) {
    viewer.dismissViewController(true);
}

std::shared_ptr<View> CycleContentViewController::firstWindow() {
    return ViewEnvironment::firstWindow();
}

void CycleContentViewController::shareAction() {
    StatisticsEventWithType("分享");
    analytics("NCycleContent", "分享Btn_Share");
    StatisticsEventName("分享");
    auto& menu = ShareMenu::shared();
    menu.registerWeChatAppId(ArticleAddresses::weChatAppId());
    ShareContent content;
    content.url = ArticleAddresses::shareURL(uid_);
    content.description = shareGroupTitle_ + "[" + shareTitle_ + "]";
    content.title = "MorvenleafPaperlark-" + item_.itemName;
    content.pictureUrl = shareImageURL_;
    content.hasPicture = shareImage_ != nullptr;
    std::weak_ptr<CycleContentViewController> weak = me();
    ShareListeners listeners;
    listeners.cancel = [] { Log::line("OnCancel: share is cancelled"); };
    listeners.failure = [weak](int code, const std::string& message) {
        if (auto p = weak.lock()) p->showEndText("分享失败" + message);
        Log::line("OnFailure: " + std::to_string(code) + "  " + message);
    };
    listeners.result = [weak](const std::string&) {
        if (auto p = weak.lock()) p->showEndText("分享成功");
    };
    menu.show(content, listeners);
}

void CycleContentViewController::commentListAction() {
    StatisticsEventName("评论列表");
    StatisticsEventWithType("查看评论");
    StatisticsEventWithType("评论列表");
    analytics("NCycleContent", "评论列表Btn_CommentList");
    analytics("CycleContent", "查看评论");
    const std::string count = formatObject(totalData_.contains("commentNum") ? &totalData_["commentNum"] : nullptr);
    pushScreen("comments",
               {{"title", "已有" + (totalData_.contains("commentNum") ? count : std::string("0")) + "条评论"},
                {"uid", item_.itemUID}});
}

std::string CycleContentViewController::getCommentNum() {
    return commentNumText(totalData_.contains("commentNum") ? totalData_["commentNum"] : Json());
}

void CycleContentViewController::backAction() {
    isGoBack_ = true;
    if (fullText_) fullText_->downLoadSetNull();
    analytics("NCycleContent", "返回Btn_Back");
    analytics("CycleContent", "返回");
    auto keep = me();
    ScreenBase::backAction();
    // Only this page's players stop.
    NotificationCenter::defaultCenter()->post(
        notifications::kArticlePageLeaving,
        std::any(std::static_pointer_cast<const void>(std::static_pointer_cast<const ViewController>(keep))));
}

void CycleContentViewController::rightBarSetAction() {
    if (navmore_) {
        navmore_->setHidden(!navmore_->isHidden());
        return;
    }
    navmore_ =
        NTNavMoreView::initOnTheWindowForTheNavWithDelegate(std::static_pointer_cast<NTNavMoreViewDelegate>(me()));
    navmore_->setAccessibilityLabel("更多选项");
    navmore_->showTheNavMoreView();
}

std::string CycleContentViewController::selectedText() const {
    return textView_ ? textView_->selectedText() : "";
}

bool CycleContentViewController::respondsToAction(const std::string& action) const {
    return action == "translation:" || ViewController::respondsToAction(action);
}

bool CycleContentViewController::canPerformAction(const std::string& action, const std::shared_ptr<Responder>&) const {
    return action == "translation:" && textView_ && textView_->selectedRange().length > 0;
}

void CycleContentViewController::performAction(const std::string& action, const std::shared_ptr<Responder>& sender) {
    if (action == "translation:") {
        translation();
        return;
    }
    ViewController::performAction(action, sender);
}

void CycleContentViewController::translation() {
    analytics("CycleContent", "翻译");
    pushScreen("translation", {{"url", ArticleAddresses::translationURL(selectedText())}});
}

void CycleContentViewController::UserInfoSucceedwithData(const Json&, int type) {
    if (type != 1024) return;
    Session::announceLoginChanged();
    // Without the application (a screen on its own in a test) there are no favourites to reload and no
    // log-in to record.
    const bool attached = servicesInstalled();
    if (attached) services::favorites()->NeedReloadFav();
    if (fullText_) fullText_->refreshAfterLogin();
    if (attached) session().setLogin();
}

void CycleContentViewController::StatisticsEventWithType(const std::string& event) {
    Statistics::insertEventWithEventController(std::string(kPageName), event);
}

void CycleContentViewController::StatisticsPageWithView(const std::string& next) {
    Statistics::pageWithCurrentView(std::string(kPageName), next);
}

void CycleContentViewController::StatisticsPageWithTime(const std::string& seconds) {
    Statistics::pageWithView(std::string(kPageName), seconds);
    NTLiteratureStatistics::pageWithViewID(uid_, begTime_);
}

void CycleContentViewController::StatisticsEventName(const std::string& name) {
    NTLiteratureStatistics::insertEventWithEventID(uid_, name, begTime_, std::nullopt);
}

void CycleContentViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    if (activity_) activity_->stopAnimating();
    if (auto nav = navigationController()) {
        nav->setToolbarHidden(false, true);
        nav->setNavigationBarHidden(false, true);
        if (auto bar = nav->toolbar()) {
            toolBar_->setFrame({0, 0, screenSize().width, 44});
            if (toolBar_->superview() != bar) bar->addSubview(toolBar_);
        }
        const bool seven = Screen::main().systemVersion() >= 7;
        nav->navigationBar()->setBackgroundImage(
            ViewEnvironment::imageNamed(seven ? "bg_header_content_2.png" : "bg_header_content_1.png"),
            BarMetrics::Default);
    }
    // Dark status bar text over the page's light header.
    if (Screen::main().systemVersion() >= 7 && Application::shared().statusBarStyle() != StatusBarStyle::Default)
        Application::shared().setStatusBarStyle(StatusBarStyle::Default);
    begTime_ = RunLoop::main().clock().wallTime();
}

void CycleContentViewController::viewWillDisappear(bool animated) {
    if (auto nav = navigationController()) {
        if (isGoBack_) {
            const bool seven = Screen::main().systemVersion() >= 7;
            nav->navigationBar()->setBackgroundImage(
                ViewEnvironment::imageNamed(seven ? "HeaderBg_7.png" : "HeaderBg.png"), BarMetrics::Default);
            // Back to the lists' dark header: light status bar text again.
            if (seven) Application::shared().setStatusBarStyle(StatusBarStyle::LightContent);
        }
        nav->setNavigationBarHidden(false, true);
        nav->setToolbarHidden(true, true);
        toolBar_->removeFromSuperview();
    }
    ScreenBase::viewWillDisappear(animated);
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%f", RunLoop::main().clock().wallTime() - begTime_);
    StatisticsPageWithTime(seconds);
}

void CycleContentViewController::pushScreen(const std::string& kind, const Json& arguments) {
    ArticleNavigation::push(*this, kind, arguments);
}

}  // namespace paperlark
