#pragma once

#include <memory>

#include "core/views/RemoteImageView.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace screenstest {

// A list row of the sample screen: a remote thumbnail, the title on up to two lines, and the journal
// with the date below.
class SampleArticleCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "article";
    static constexpr float kHeight = 76;

    // device: the screen's, whose network state lets the picture be fetched.
    static std::shared_ptr<SampleArticleCell> make(std::weak_ptr<paperlark::DeviceState> device);
    void show(const platform::Json& row);

    const std::shared_ptr<paperlark::RemoteImageView>& picture() const { return picture_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& sourceLabel() const { return sourceLabel_; }

private:
    SampleArticleCell();
    void build();

    std::shared_ptr<paperlark::RemoteImageView> picture_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> sourceLabel_;
};

}  // namespace screenstest
