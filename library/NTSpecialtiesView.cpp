/*
 * Lays out a discipline chooser panel and makes the cell for an article row. initWithFrame makes
 * the panel and then calls build, which places the fixed controls, loads the discipline tree and
 * hands its rows to board_ to fill the scroll view. The choice itself lives in board_:
 * selectParent and selectOne only pass taps on to it, and selectArray() reads the result back. The
 * cell's factory creates the subviews with their fonts and colours but fills in no article data.
 */
#include "library/NTSpecialtiesView.h"

#include "core/views/MainButton.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

namespace paperlark {

using platform::Color;
using platform::Json;

std::shared_ptr<NTSpecialtiesView> NTSpecialtiesView::initWithFrame(const platform::Rect& frame) {
    auto panel = std::shared_ptr<NTSpecialtiesView>(new NTSpecialtiesView(frame));
    // Kept out of the constructor because build() asks sharedView() for a reference to the panel,
    // which needs a shared_ptr that already owns it.
    panel->build();
    return panel;
}

void NTSpecialtiesView::build() {
    const float W = frame().size.width;  // the chooser gives it the screen's width
    const float h = frame().size.height;
    setBackgroundColor(Color::white());
    auto heading = platform::Label::create({15, 30, 170, 40});
    heading->setText("选择感兴趣的专科\n与喜欢的文献不期而遇");
    heading->setFont(platform::Font::boldSystemFontOfSize(16));
    // The text contains a line break, so the label must not be held to a single line.
    heading->setNumberOfLines(0);
    addSubview(heading);

    // The buttons sit inside the panel, so a strong reference in their actions would form a cycle
    // and keep the panel alive after its removal.
    std::weak_ptr<NTSpecialtiesView> weak = std::static_pointer_cast<NTSpecialtiesView>(sharedView());
    auto login = platform::Button::buttonWithType(platform::ButtonType::Custom);
    login->setBackgroundColor(Color::gray());
    login->setTitle("登录账户", platform::StateNormal);
    // Leaves 15 points at the right edge: with W = 320 the button runs from 200 to 305, and the
    // heading ends at 185.
    login->setFrame({W - 120, 30, 105, 40});
    login->addAction(weak, &NTSpecialtiesView::loginAction);
    addSubview(login);

    scrollview_ = platform::ScrollView::create({0, 80, W, h - 80});
    scrollview_->setShowsVerticalScrollIndicator(false);
    scrollview_->setShowsHorizontalScrollIndicator(false);
    addSubview(scrollview_);

    auto start = platform::Button::buttonWithType(platform::ButtonType::Custom);
    start->setBackgroundColor(Color::clear());
    start->setTitle("开始使用", platform::StateNormal);
    applyMainButtonLook(*start, MainButtonPressed::None, 5);
    // The scroll view also reaches the bottom edge, so this button has to be added after it to lie
    // on top and get the taps.
    start->setFrame({0, h - 44, W, 44});
    start->addAction(weak, &NTSpecialtiesView::submitAction);
    addSubview(start);

    speDic_ = DisciplineTiles::loadTree();
    const auto rows = DisciplineTiles::rowsOf(speDic_);
    // The rows span the screen less 15 points each side; the panel sits at the left of the scroll view.
    board_.panelX = 0;
    board_.build(scrollview_, rows, 15);
    // Widens the rows that board_.build has just made, so it must come after that call. The cast
    // skips the scroll view's other children. Origin and height stay as built; with W = 375 a row
    // becomes 345 wide.
    for (const auto& child : scrollview_->subviews()) {
        if (auto row = std::dynamic_pointer_cast<NTLineParSpeView>(child)) {
            auto frame = row->frame();
            frame.size.width = W - 30;
            row->setFrame(frame);
        }
    }

    // selectParent passes the same OpenLook, so change the two together.
    board_.answerTaps(*this, weak, DisciplineBoard::OpenLook::BeforeClosing);
}

void NTSpecialtiesView::selectParent(NTParentSpeialtesButton& button) {
    board_.selectParent(button, DisciplineBoard::OpenLook::BeforeClosing);
}

void NTSpecialtiesView::selectOne(platform::Button& button) {
    board_.selectOne(button);
}

void NTSpecialtiesView::loginAction() {
    removeFromSuperview();
}

// The chosen ids go away with the panel, so a caller that still wants selectArray() after this
// must hold its own reference.
void NTSpecialtiesView::submitAction() {
    removeFromSuperview();
}

// --- The article row cell.

std::shared_ptr<ParentsTableViewCell> ParentsTableViewCell::initWithStyle(platform::TableViewCellStyle style,
                                                                          const std::string& reuseIdentifier) {
    auto cell = std::shared_ptr<ParentsTableViewCell>(new ParentsTableViewCell(style, reuseIdentifier));
    // Added first so that it lies behind the other views, whose clear backgrounds let it show
    // through.
    cell->bgImage = platform::ImageView::create({0, 0, 320, 90});
    cell->bgImage->setImage(ViewEnvironment::imageNamed("itemBg.png"));
    cell->bgImage->setUserInteractionEnabled(true);
    cell->addSubview(cell->bgImage);
    cell->headImage = platform::ImageView::create();
    cell->headImage->setBackgroundColor(Color::clear());
    cell->addSubview(cell->headImage);
    cell->titleLabel = platform::Label::create();
    cell->titleLabel->setNumberOfLines(2);
    cell->titleLabel->setTextColor(Color::rgba(0.2f, 0.2f, 0.2f));
    cell->titleLabel->setFont(platform::Font::boldSystemFontOfSize(16));
    cell->titleLabel->setBackgroundColor(Color::clear());
    cell->addSubview(cell->titleLabel);
    cell->supportLabel = platform::Label::create();
    cell->supportLabel->setFont(platform::Font::boldSystemFontOfSize(11));
    cell->supportLabel->setBackgroundColor(Color::clear());
    cell->supportLabel->setTextColor(Color::rgba(0.6f, 0.6f, 0.6f));
    cell->addSubview(cell->supportLabel);
    // This icon is the same for every row and is set here, while headImage and logoImage get no
    // picture until the owner gives them one.
    cell->pdfView = platform::ImageView::create();
    cell->pdfView->setBackgroundColor(Color::clear());
    cell->pdfView->setImage(ViewEnvironment::imageNamed("icon_content_sign_n_3.png"));
    cell->addSubview(cell->pdfView);
    cell->timeLabel = platform::Label::create();
    cell->timeLabel->setFont(platform::Font::boldSystemFontOfSize(11));
    cell->timeLabel->setBackgroundColor(Color::clear());
    cell->timeLabel->setTextColor(Color::rgba(0.4f, 0.4f, 0.4f));
    cell->addSubview(cell->timeLabel);
    cell->groupLabel = platform::Label::create();
    cell->groupLabel->setTextColor(Color::rgba(0.4f, 0.4f, 0.4f));
    cell->groupLabel->setBackgroundColor(Color::clear());
    cell->groupLabel->setFont(platform::Font::systemFontOfSize(11));
    cell->addSubview(cell->groupLabel);
    cell->logoImage = RemoteImageView::initWithFrame({});
    cell->logoImage->setBackgroundColor(Color::clear());
    cell->addSubview(cell->logoImage);
    cell->setBackgroundColor(Color::white());
    // Same size as bgImage; a change of the row height has to be made in both.
    auto selected = platform::View::create({0, 0, 320, 90});
    selected->setBackgroundColor(Color::rgba(0.85f, 0.85f, 0.85f));
    cell->setSelectedBackgroundView(selected);
    return cell;
}

}  // namespace paperlark
