#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/views/AsyncImageView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace paperlark {

class AppContext;

// A collection's picture tile: the picture, a "new" sign in its top right corner (hidden until the
// owner shows it) and a dark title strip along the bottom. A touch that ends inside the tile sends
// the action to the target with the tile; one that ends outside sends nothing.
class ArchiveImageView : public platform::View {
public:
    using Action = std::function<void(ArchiveImageView&)>;

    // context: the owner's, handed to the tile's picture.
    static std::shared_ptr<ArchiveImageView> initWithFrame(AppContext& context, const platform::Rect& frame);
    std::string className() const override { return "ArchiveImageView"; }

    // The target is kept until the tile ends; the action runs with the tile.
    void setTarget(std::shared_ptr<void> target, Action action);

    const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
    const std::shared_ptr<AsyncImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<platform::View>& titleView() const { return titleView_; }
    // Made for the owner's use; placed in no view.
    const std::shared_ptr<platform::ImageView>& titleImageView() const { return titleImageView_; }

    // Texts kept for the owner.
    std::string archiveImageIndex;
    std::string archiveImageTitle;

    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

protected:
    using platform::View::View;

private:
    void build(AppContext& context);

    std::shared_ptr<platform::View> contentView_;
    std::shared_ptr<AsyncImageView> imageView_;
    std::shared_ptr<platform::ImageView> nImageView_;
    std::shared_ptr<platform::View> titleView_;
    std::shared_ptr<platform::Label> titleLable_;
    std::shared_ptr<platform::ImageView> titleImageView_;
    std::shared_ptr<void> target_;
    Action action_;
};

}  // namespace paperlark
