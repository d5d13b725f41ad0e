#include "library/TitlePicViewController.h"

#include <filesystem>

#include "core/data/ReadPlist.h"
#include "core/data/Session.h"
#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"
#include "core/screens/Navigator.h"
#include "core/screens/PictureSaving.h"
#include "core/screens/SyncListFetch.h"
#include "core/views/Mybutton.h"
#include "core/views/RemoteImageView.h"
#include "core/views/ViewEnvironment.h"
#include "library/MeRows.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Settings.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/ShareMenu.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace paperlark {

using platform::Color;
using platform::Json;

namespace Wallpapers {

namespace {
std::string extensionOf(const std::string& address) {
    const auto slash = address.find_last_of('/');
    const auto dot = address.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return address.substr(dot + 1);
}
}  // namespace

std::string thumbnailURL(const std::string& picUrl) {
    return picUrl + ".s." + extensionOf(picUrl);
}

std::string fullURL(const std::string& picUrl) {
    return MeRows::isTallScreen() ? picUrl + ".l." + extensionOf(picUrl) : picUrl;
}

}  // namespace Wallpapers

namespace {
std::string itemText(const Json& item, const char* key) {
    return platform::jsonText(item, key).value_or("");
}
Json storedWallpapers() {
    const Json stored = ReadPlist().getPlistList(Wallpapers::kListName);
    return stored.is_array() ? stored : Json::array();
}
}  // namespace

// --- The grid.

std::shared_ptr<TitlePicViewController> TitlePicViewController::init() {
    auto grid = make<TitlePicViewController>();
    grid->setHidesBottomBarWhenPushed(true);
    return grid;
}

float TitlePicViewController::rowHeight() const {
    const float W = platform::Screen::main().bounds().size.width;
    return W / 3 * 153 / 107;
}

void TitlePicViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    addBackButton();
    // Three pictures a row, in one section.
    rows_ = SectionRows::create(
        self(), nullptr, [] { return 1L; }, [this](long) { return gridRows(); });
    rows_->table()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    rows_->setAnimationEndsDrag(true);
    rows_->setRowHeight([this](const platform::IndexPath&) { return rowHeight(); });
    rows_->setCell([this](platform::TableView& table, const platform::IndexPath&) { return makeCell(table); });
    rows_->setCellShows(
        [this](platform::TableViewCell& cell, const platform::IndexPath& path) { fillCell(cell, path.row); });
    list_ = ListBinding::create(self(), rows_);
    const float tableHeight = rows_->table()->bounds().size.height;
    // A failed next page keeps the footer: pulling up again asks for that page again.
    list_->loadMore(rows_->table(), {0, tableHeight, view()->frame().size.width, tableHeight});
    auto source = ListSource::create([](long page) -> Json {
        return {{"m", Wallpapers::kMethod},
                {"sessionKey", session().ensureSessionKey()},
                {"pageSize", "21"},
                {"PaperType", MeRows::isTallScreen() ? "IPhone5" : "PicUrl"},
                {"pageIndex", std::to_string(page)}};
    });
    source->setRowsOfReply([](const Json& reply) -> Json {
        // A reply without a list has no rows to show or keep.
        if (!reply.is_object() || !reply.contains("obj") || !reply["obj"].is_array()) return nullptr;
        Json items = Json::array();
        for (const auto& item : platform::jsonArray(reply, "obj"))
            if (item.is_object()) items.push_back(item);
        return items;
    });
    const std::weak_ptr<ListSource> weakSource = source;
    source->setFetch(SyncListFetch::make(
        ServletAddress::literature(),
        [](const Json& reply) {
            return NTDataService::Outcome{
                reply, RequestForm::succeeded(reply) ? std::nullopt : std::optional<std::string>("")};
        },
        [](const platform::NetError&) { return std::string(); },
        // While the first page is on its way the list kept last time shows.
        [weakSource](const Json&) {
            auto list = weakSource.lock();
            return list && list->requestedPage() == 0 ? Json{{"obj", storedWallpapers()}} : Json();
        }));
    source->setKeptList(storedWallpapers, [](const Json& rows) {
        platform::PropertyList::write(ReadPlist().getListPath(Wallpapers::kListName), rows);
    });
    list_->setSource(std::move(source));
    list_->refresh();
}

void TitlePicViewController::viewWillAppear(bool animated) {
    setPageNames({title()});
    ScreenBase::viewWillAppear(animated);
    platform::AnalyticsClient::shared().event("wallpic");
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
}

long TitlePicViewController::gridRows() const {
    const long count = static_cast<long>(picData().size());
    return count / 3 + (count % 3 ? 1 : 0);
}

std::shared_ptr<platform::TableViewCell> TitlePicViewController::makeCell(platform::TableView& table) {
    if (auto reused = table.dequeueReusableCell("CellIdentify")) return reused;
    auto cell = platform::TableViewCell::initWithStyle(platform::TableViewCellStyle::Default, "CellIdentify");
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const float W = platform::Screen::main().bounds().size.width;
    const float slotWidth = W / 3, height = rowHeight();
    auto weak = weakSelf<TitlePicViewController>();
    for (int k = 0; k < 3; ++k) {
        auto slot = Mybutton::buttonWithType(platform::ButtonType::Custom);
        slot->setFrame({slotWidth * static_cast<float>(k), 0, slotWidth, height});
        slot->setTag(kSlotTags[k]);
        auto name = platform::Label::create({0, height - 20, slotWidth, 20});
        name->setTag(kNameTags[k]);
        name->setHidden(true);
        slot->addSubview(name);
        auto picture = RemoteImageView::initWithPlaceholderImage(ViewEnvironment::imageNamed(Wallpapers::kPlaceholder));
        picture->setFrame({0, 0, slotWidth, height});
        picture->setTag(kPictureTags[k]);
        picture->setUserInteractionEnabled(false);
        slot->addSubview(picture);
        std::weak_ptr<Mybutton> weakSlot = slot;
        slot->addHandler(
            weak,
            [weak, weakSlot, k](platform::Control&) {
                auto self = weak.lock();
                auto tapped = weakSlot.lock();
                if (!self || !tapped) return;
                auto label = std::dynamic_pointer_cast<platform::Label>(tapped->viewWithTag(kNameTags[k]));
                self->selectArchiveAction(tapped->number(), label ? label->text() : std::string());
            },
            platform::TouchUpInside);
        cell->contentView()->addSubview(slot);
    }
    return cell;
}

void TitlePicViewController::fillCell(platform::TableViewCell& cell, long row) {
    const long count = static_cast<long>(picData().size());
    const bool last = row == gridRows() - 1;
    for (int k = 0; k < 3; ++k) {
        auto slot = std::dynamic_pointer_cast<Mybutton>(cell.contentView()->viewWithTag(kSlotTags[k]));
        if (!slot) continue;
        auto picture = std::dynamic_pointer_cast<RemoteImageView>(slot->viewWithTag(kPictureTags[k]));
        auto name = std::dynamic_pointer_cast<platform::Label>(slot->viewWithTag(kNameTags[k]));
        const long item = 3 * row + k;
        slot->setNumber(item);
        slot->setHidden(false);
        slot->setUserInteractionEnabled(true);
        if (item < count) {
            const Json& entry = picData()[static_cast<std::size_t>(item)];
            picture->setPlaceholderImage(ViewEnvironment::imageNamed(Wallpapers::kPlaceholder));
            picture->setImageURL(Wallpapers::thumbnailURL(itemText(entry, "picUrl")));
            name->setText("壁纸" + itemText(entry, "itemName"));
        } else if (last) {
            // The empty slots of the last row show nothing.
            picture->setPlaceholderImage(nullptr);
            picture->setImageURL("");
            name->setText("");
        }
    }
}

void TitlePicViewController::selectArchiveAction(long number, const std::string& label) {
    if (number > static_cast<long>(picData().size()) - 1) return;
    platform::AnalyticsClient::shared().event("wallpic", label);
    auto pager = ScrollAllTitlePicViewController::init();
    pager->setIndex(static_cast<int>(number));
    pager->setImagePath(std::make_shared<Json>(picData()));
    navigator()->push(self<platform::ViewController>(), pager, true);
}

void TitlePicViewController::backAction() {
    ScreenBase::backAction();
    list_->source()->stop();
}

// --- The pager.

std::shared_ptr<ScrollAllTitlePicViewController> ScrollAllTitlePicViewController::init() {
    auto pager = make<ScrollAllTitlePicViewController>();
    pager->setHidesBottomBarWhenPushed(true);
    return pager;
}

int ScrollAllTitlePicViewController::itemCount() const {
    return imagePath_ && imagePath_->is_array() ? static_cast<int>(imagePath_->size()) : 0;
}

void ScrollAllTitlePicViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(Color::black());
    const float W = platform::Screen::main().bounds().size.width;
    const float V = root->bounds().size.height;
    const int count = itemCount();
    scrollView_ = platform::ScrollView::create({0, 0, W, V});
    scrollView_->setContentSize({W * static_cast<float>(count), V});
    scrollView_->setPagingEnabled(true);
    scrollView_->setBounces(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setDelegate(weakSelf<ScrollAllTitlePicViewController>());
    root->addSubview(scrollView_);
    auto weak = weakSelf<ScrollAllTitlePicViewController>();
    for (int i = 0; i < count; ++i) {
        auto picture = RemoteImageView::initWithFrame({W * static_cast<float>(i), 0, W, V});
        picture->setContentMode(platform::ContentMode::ScaleAspectFit);
        picture->setUserInteractionEnabled(true);
        picture->addGestureRecognizer(
            platform::TapGestureRecognizer::create(weak, [weak](platform::GestureRecognizer&) {
                if (auto self = weak.lock()) self->hiddenOrshow();
            }));
        scrollView_->addSubview(picture);
        picture->setImageURL(Wallpapers::fullURL(itemText((*imagePath_)[static_cast<std::size_t>(i)], "picUrl")));
    }
    index_ = std::clamp(index_, 0, std::max(count - 1, 0));
    scrollView_->setContentOffset({W * static_cast<float>(index_), 0}, true);

    addBackButton();
    auto share = platform::Button::buttonWithType(platform::ButtonType::Custom);
    share->setFrame({276, 0, 44, 44});
    const bool seven = platform::Screen::main().systemVersion() >= 7;
    share->setImage(ViewEnvironment::imageNamed(seven ? "icon_header_share_n-7.png" : "icon_header_share_n.png"),
                    platform::StateNormal);
    share->addHandler(
        weak,
        [weak](platform::Control&) {
            if (auto self = weak.lock()) self->shareAction();
        },
        platform::TouchUpInside);
    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withCustomView(share));
    setTitle(std::to_string(index_ + 1) + "/" + std::to_string(count));
    page_ = index_;
    isDele_ = false;
}

void ScrollAllTitlePicViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    if (!scrollView_) return;
    const float W = platform::Screen::main().bounds().size.width;
    const float V = view()->bounds().size.height;
    if (scrollView_->frame().size.height == V) return;
    const int shown = page_;
    scrollView_->setFrame({0, 0, W, V});
    int i = 0;
    for (const auto& child : scrollView_->subviews())
        if (std::dynamic_pointer_cast<RemoteImageView>(child)) child->setFrame({W * static_cast<float>(i++), 0, W, V});
    scrollView_->setContentSize({W * static_cast<float>(itemCount()), V});
    scrollView_->setContentOffset({W * static_cast<float>(shown), 0});
}

int ScrollAllTitlePicViewController::shownPage() const {
    const float width = scrollView_ ? scrollView_->bounds().size.width : 0;
    if (width <= 0) return page_;
    return std::clamp(static_cast<int>(scrollView_->contentOffset().x / width), 0, std::max(itemCount() - 1, 0));
}

void ScrollAllTitlePicViewController::scrollViewDidEndDecelerating(platform::ScrollView&) {
    page_ = shownPage();
    setTitle(std::to_string(page_ + 1) + "/" + std::to_string(itemCount()));
}

void ScrollAllTitlePicViewController::hiddenOrshow() {
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(!navigation->isNavigationBarHidden(), true);
}

void ScrollAllTitlePicViewController::shareAction() {
    auto sheet = platform::ActionSheet::create("", weakSelf<ScrollAllTitlePicViewController>(), "取消", "",
                                               {"分享给朋友", "保存到相册"});
    sheet->showInView(view());
}

void ScrollAllTitlePicViewController::clickedButtonAtIndex(platform::ActionSheet&, int index) {
    // The picture on screen now, whether or not a deceleration has ended.
    const int shown = shownPage();
    if (index == 1) savePicture(shown);
    if (index == 0) sharePicture(shown);
}

void ScrollAllTitlePicViewController::savePicture(int shown) {
    std::shared_ptr<const platform::Image> image;
    const auto& pages = scrollView_->subviews();
    std::vector<std::shared_ptr<RemoteImageView>> pictures;
    for (const auto& child : pages)
        if (auto picture = std::dynamic_pointer_cast<RemoteImageView>(child)) pictures.push_back(picture);
    if (shown >= 0 && static_cast<std::size_t>(shown) < pictures.size())
        image = pictures[static_cast<std::size_t>(shown)]->image();
    if (!image) {
        showEndText("图片保存失败");
        return;
    }
    savePictureToAlbum(self(), image);
}

void ScrollAllTitlePicViewController::sharePicture(int shown) {
    std::shared_ptr<RemoteImageView> picture;
    int i = 0;
    for (const auto& child : scrollView_->subviews()) {
        auto candidate = std::dynamic_pointer_cast<RemoteImageView>(child);
        if (candidate && i++ == shown) picture = candidate;
    }
    auto& menu = platform::ShareMenu::shared();
    menu.registerWeChatAppId(platform::Settings::shared().weChatAppId());
    platform::ShareContent content;
    content.url = picture ? picture->imageURL() : std::string();
    content.title = "MorvenleafPaperlark分享";
    content.description = " 分享自MorvenleafPaperlark:";
    content.pictureUrl = content.url;
    content.hasPicture = picture && picture->image();
    auto weak = weakSelf<ScrollAllTitlePicViewController>();
    platform::ShareListeners listeners;
    listeners.cancel = [] { platform::Log::line("OnCancel: share is cancelled"); };
    listeners.failure = [weak](int code, const std::string& message) {
        platform::Log::line("OnFailure: " + std::to_string(code) + "  " + message);
        if (auto self = weak.lock()) self->showEndText("分享失败" + message);
    };
    listeners.result = [weak](const std::string& response) {
        platform::Log::line("OnResult: " + response);
        if (auto self = weak.lock()) self->showEndText("分享成功");
    };
    menu.show(content, listeners);
}

void ScrollAllTitlePicViewController::backAction() {
    isDele_ = true;
    imagePath_.reset();
    ScreenBase::backAction();
}

void ScrollAllTitlePicViewController::viewDidDisappear(bool animated) {
    ScreenBase::viewDidDisappear(animated);
    if (!isDele_ || !scrollView_) return;
    for (const auto& child : std::vector<std::shared_ptr<platform::View>>(scrollView_->subviews()))
        if (auto picture = std::dynamic_pointer_cast<RemoteImageView>(child)) picture->cancelImageLoad();
    scrollView_->removeFromSuperview();
    scrollView_.reset();
}

// --- The single picture page.

std::shared_ptr<ShowTitlePicViewController> ShowTitlePicViewController::init() {
    auto page = make<ShowTitlePicViewController>();
    page->setHidesBottomBarWhenPushed(true);
    return page;
}

void ShowTitlePicViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    auto root = view();
    const float W = platform::Screen::main().bounds().size.width;
    const float extra = MeRows::isTallScreen() ? 88 : 0;
    imageView_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
    imageView_->setFrame({0, 0, W, root->bounds().size.height + extra});
    auto weak = weakSelf<ShowTitlePicViewController>();
    imageView_->addHandler(
        weak,
        [weak](platform::Control&) {
            auto self = weak.lock();
            auto navigation = self ? self->navigationController() : nullptr;
            if (navigation) navigation->setNavigationBarHidden(!navigation->isNavigationBarHidden(), true);
        },
        platform::TouchUpInside);
    root->addSubview(imageView_);
    auto save = platform::Button::buttonWithType(platform::ButtonType::Custom);
    save->setFrame({260, 10, 50, 50});
    save->setImage(ViewEnvironment::imageNamed("downLoadDeskPicBtn.png"), platform::StateNormal);
    save->setImage(ViewEnvironment::imageNamed("downLoadDeskPicBtn.png"), platform::StateSelected);
    save->setAccessibilityLabel(kSaveLabel);
    save->addHandler(
        weak,
        [weak](platform::Control&) {
            if (auto self = weak.lock()) self->saveAction();
        },
        platform::TouchUpInside);
    root->addSubview(save);
    addBackButton();
}

void ShowTitlePicViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    imageView_->setImage(image_, platform::StateNormal);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
}

void ShowTitlePicViewController::saveAction() {
    if (!image_) {
        showEndText("图片保存失败");
        return;
    }
    showWaitViewWith("正在保存图片");
    auto weak = weakSelf<ShowTitlePicViewController>();
    platform::PhotoAlbum::shared().saveImage(image_, [weak](const std::string& error) {
        if (!error.empty()) {
            if (auto self = weak.lock()) self->showEndText("图片保存失败");
        } else if (auto self = weak.lock()) {
            self->showEndText(pictureSavedText(), kPictureSavedSeconds);
        }
    });
}

}  // namespace paperlark
