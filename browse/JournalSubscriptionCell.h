#pragma once

#include <memory>
#include <string>

#include "core/views/RemoteImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace paperlark {

// The table row of one journal (catalogue, journal search): cover, name, impact factor, subscribers,
// subscribe button and the new-journal badge. The cell only places and styles its views; the screen
// fills them for each row. Rows are 80 high.
class JournalSubscriptionCell : public platform::TableViewCell {
public:
    // Its labels span a screen screenWidth points wide.
    static std::shared_ptr<JournalSubscriptionCell> initTableCellWithStyle(platform::TableViewCellStyle style,
                                                                           const std::string& reuseIdentifier,
                                                                           float screenWidth);
    std::string className() const override { return "JournalSubscriptionCell"; }

    static constexpr float kRowHeight = 80;

    const std::shared_ptr<RemoteImageView>& journalPicture() const { return journalPicture_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& influenceNumber() const { return influenceNumber_; }
    const std::shared_ptr<platform::Label>& subscriptionLabel() const { return subscriptionLabel_; }
    const std::shared_ptr<platform::Button>& subscriptionButton() const { return subscriptionButton_; }
    // The new-journal badge, over the cover's upper right corner.
    const std::shared_ptr<platform::ImageView>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<platform::ImageView> view);
    // The subscribe button of row (its tag), its earlier actions gone: "免费订阅" on the button picture,
    // calling onTap while owner lives, or, when subscribed, "已订阅" in grey on subscribedColour.
    void showSubscription(long row, bool subscribed, const char* subscribedColour, const std::weak_ptr<void>& owner,
                          platform::Control::Handler onTap);

protected:
    JournalSubscriptionCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
        : TableViewCell(style, reuseIdentifier) {}

private:
    void build(float screenWidth);

    std::shared_ptr<RemoteImageView> journalPicture_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> influenceNumber_;
    std::shared_ptr<platform::Label> subscriptionLabel_;
    std::shared_ptr<platform::Button> subscriptionButton_;
    std::shared_ptr<platform::ImageView> backgroundImage_;
};

}  // namespace paperlark
