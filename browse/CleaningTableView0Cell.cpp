/*
 * Builds the home lists' row cell in two steps: initTableCellWithStyle constructs the bare cell,
 * then build fills its content view with every label, picture and button a row might need,
 * whatever kind of row it will be. Pictures and screen sizes come from the context, which is used
 * only while building. Nearly all views are left without a frame, and the texts stay empty until
 * the accessors are used to fill them.
 */
#include "browse/CleaningTableView0Cell.h"

#include "core/data/AppContext.h"
#include "core/data/Services.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"

namespace paperlark {

using namespace platform;

namespace {

// A resource picture picked by hand: the double-resolution file when the delegate's screen check says so.
std::shared_ptr<const Image> cellPicture(AppContext& context, const std::string& stem) {
    const bool large = context.device().deviceBounds();
    return ViewEnvironment::imageAtResourcePath(stem + (large ? "@2x.png" : ".png"));
}

// The clear background lets the content view's colour show behind the text. Line count and
// alignment are left to the caller.
std::shared_ptr<Label> makeLabel(const Font& font, const std::string& colour) {
    auto label = Label::create();
    label->setFont(font);
    label->setTextColor(colorWithHexString(colour));
    label->setBackgroundColor(Color::clear());
    return label;
}

}  // namespace

// The constructor is protected, so the cell is created with new here rather than through
// make_shared. build must run before the cell is handed out, since until then every accessor
// returns a null pointer.
std::shared_ptr<CleaningTableView0Cell> CleaningTableView0Cell::initTableCellWithStyle(
    TableViewCellStyle style, const std::string& reuseIdentifier, AppContext& context) {
    auto cell = std::shared_ptr<CleaningTableView0Cell>(new CleaningTableView0Cell(style, reuseIdentifier));
    cell->build(context);
    return cell;
}

void CleaningTableView0Cell::build(AppContext& context) {
    const auto& content = contentView();

    headImage_ = ImageView::create();
    headImage_->setBackgroundColor(Color::clear());
    content->addSubview(headImage_);

    HeaderLabel_ = makeLabel(Font::systemFontOfSize(14), "#AAAAAA");
    HeaderLabel_->setNumberOfLines(1);
    content->addSubview(HeaderLabel_);

    titleLabel_ = makeLabel(Font::boldSystemFontOfSize(16), "#333333");
    titleLabel_->setNumberOfLines(2);
    content->addSubview(titleLabel_);

    // This picture is chosen once for the life of the cell, while headImage_ and collectImage_
    // start without one.
    groupView_ = ImageView::create();
    groupView_->setBackgroundColor(Color::clear());
    groupView_->setImage(cellPicture(context, "icon_content_sign_n_3"));
    content->addSubview(groupView_);

    timeLabel_ = makeLabel(Font::systemFontOfSize(11), "#AAAAAA");
    content->addSubview(timeLabel_);

    groupLabel_ = makeLabel(Font::systemFontOfSize(11), "#AAAAAA");
    content->addSubview(groupLabel_);

    logoImage_ = RemoteImageView::initWithPlaceholderImage(cellPicture(context, "picplaceholder"));
    logoImage_->setDevice(context.stores().device);
    logoImage_->setBackgroundColor(Color::clear());
    content->addSubview(logoImage_);

    // The only view here with a frame of its own: 15 points square, 7 from the left and 10 from
    // the top, until a page moves it.
    collectImage_ = ImageView::create({7, 10, 15, 15});
    collectImage_->setBackgroundColor(Color::clear());
    content->addSubview(collectImage_);

    collectNumLabel_ = makeLabel(Font::systemFontOfSize(13), "#AAAAAA");
    collectNumLabel_->setTextAlignment(TextAlignment::Center);
    content->addSubview(collectNumLabel_);

    lastTime_ = makeLabel(Font::systemFontOfSize(11), "#AAAAAA");
    content->addSubview(lastTime_);

    lastPerson_ = makeLabel(Font::systemFontOfSize(11), "#AAAAAA");
    content->addSubview(lastPerson_);

    lineView_ = View::create();
    lineView_->setBackgroundColor(colorWithHexString("#DDDDDD"));
    content->addSubview(lineView_);

    ShowMoreBtn_ = Button::buttonWithType(ButtonType::Custom);
    content->addSubview(ShowMoreBtn_);

    content->setBackgroundColor(colorWithHexString("#FFFFFF"));
    // The width is the screen's, but the height is the one the cell has at this moment, before a
    // page has placed anything in it.
    auto selected = View::create({0, 0, ViewDisplay::of(context).screenSize().width, bounds().height()});
    selected->setBackgroundColor(colorWithHexString("#F3F3F3"));
    setSelectedBackgroundView(selected);
}

}  // namespace paperlark
