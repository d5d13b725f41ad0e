/*
 * Builds a picture tile with a hidden "new" sign and a title strip, and turns a touch that ends
 * inside it into one call of the owner's action. The views are laid out once from the starting
 * frame, inside a content view that stretches with the tile. Touches do nothing until setTarget
 * has supplied both a target and an action.
 */
#include "library/ArchiveImageView.h"

#include "core/views/ViewEnvironment.h"
#include "platform/ui/Font.h"
#include "platform/ui/Touch.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<ArchiveImageView> ArchiveImageView::initWithFrame(AppContext& context, const Rect& frame) {
    // The constructor is protected; this local subclass gives make_shared a public one to call.
    struct Made : ArchiveImageView {
        explicit Made(const Rect& f) : ArchiveImageView(f) {}
    };
    auto tile = std::make_shared<Made>(frame);
    tile->build(context);
    return tile;
}

void ArchiveImageView::build(AppContext& context) {
    const float w = frame().width(), h = frame().height();
    contentView_ = View::create({0, 0, w, h});
    contentView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    contentView_->setBackgroundColor(Color::clear());
    addSubview(contentView_);

    imageView_ = AsyncImageView::initWithFrame(context, {0, 0, 160, h});
    imageView_->setBackgroundColor(Color::clear());
    imageView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    contentView_->addSubview(imageView_);

    nImageView_ = ImageView::createWithImage(ViewEnvironment::imageNamed("newSign.png"));
    nImageView_->setAccessibilityLabel("新");
    // 135 + 25 = 160, so the sign ends at the right edge of the picture's starting width, whatever
    // the tile's own width.
    nImageView_->setFrame({135, 0, 25, 25});
    nImageView_->setBackgroundColor(Color::clear());
    nImageView_->setHidden(true);
    contentView_->addSubview(nImageView_);

    // Fills the lowest 26 points: in a tile 120 high it starts at 94.
    titleView_ = View::create({0, h - 26, 160, 26});
    titleView_->setBackgroundColor(Color::black());
    titleView_->setAlpha(0.75f);
    titleView_->setUserInteractionEnabled(true);
    titleLable_ = Label::create({0, 0, 100, 22});
    titleLable_->setAccessibilityLabel("专辑名称");
    titleLable_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    titleLable_->setTextAlignment(TextAlignment::Center);
    titleLable_->setTextColor(Color::white());
    titleLable_->setFont(Font::boldSystemFontOfSize(14));
    titleLable_->setBackgroundColor(Color::clear());
    titleView_->addSubview(titleLable_);
    contentView_->addSubview(titleView_);

    titleImageView_ = ImageView::create();
    titleImageView_->setBackgroundColor(Color::clear());
}

// Replaces the earlier pair and lets go of its target. A null target or an empty action makes
// touchesEnded do nothing.
void ArchiveImageView::setTarget(std::shared_ptr<void> target, Action action) {
    target_ = std::move(target);
    action_ = std::move(action);
}

void ArchiveImageView::touchesEnded(const TouchSet& touches, const Event&) {
    // The tile takes its touches: they do not go on to a row below it.
    if (touches.empty() || !target_ || !action_) return;
    // Only the first touch is looked at, in the tile's own coordinates: in a tile of 160 by 120,
    // an end at (170, 60) sends nothing.
    const Point at = touches.front()->locationInView(sharedView());
    if (!bounds().contains(at)) return;
    // The action may drop the tile's last owner.
    auto keep = sharedView();
    // Runs a copy, because the action may call setTarget and so replace action_ while it is still
    // running.
    auto action = action_;
    action(*this);
}

}  // namespace paperlark
