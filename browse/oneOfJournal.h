#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/views/Mybutton.h"
#include "core/views/RemoteImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace paperlark {

class oneOfJournal;

// What a tile tells its grid.
class oneOfJournaDelegate {
public:
    virtual ~oneOfJournaDelegate() = default;
    virtual void gridItemDidClicked(oneOfJournal& item, long index) = 0;
    virtual void gridItemDidEnterEditingMode(oneOfJournal& item) = 0;
    // Whether a long press may start editing (only a logged-in reader's subscriptions are edited).
    virtual bool mayEditTiles() = 0;
    virtual void gridItemDidDeleted(oneOfJournal& item, long index) = 0;
    virtual void LookMoreJournalAction() = 0;
};

// One tile of the journal grid: a cover with the journal's name, a recommended mark and an update
// badge; or the last tile, which leads to the catalogue. Sizes scale with the screen width / 320 (the
// screen's width as the grid's owner gives it).
class oneOfJournal : public platform::View {
public:
    // A journal's tile. updateNum: the badge text; none hides the badge. The cover is fetched as device
    // (the grid owner's) allows, else only a cached copy shows.
    static std::shared_ptr<oneOfJournal> initWithTitle(const std::string& title, const std::string& imageName,
                                                       long index, std::optional<std::string> updateNum,
                                                       bool isRecommend, float screenWidth,
                                                       std::weak_ptr<DeviceState> device = {});
    // The more-journals tile.
    static std::shared_ptr<oneOfJournal> initWithTheLastMoreJournal(float screenWidth);
    std::string className() const override { return "oneOfJournal"; }

    // The badge rule: hidden for none, "0", "(null)" and "null"; the text itself below 10, else "N".
    static std::optional<std::string> badgeText(const std::optional<std::string>& text);

    long index() const { return index_; }
    void setIndex(long index) { index_ = index; }
    std::shared_ptr<oneOfJournaDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<oneOfJournaDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isMoreTile() const { return more_; }
    bool isEditing() const { return editing_; }
    const std::optional<std::string>& updateNum() const { return updateNum_; }

    const std::shared_ptr<platform::ImageView>& ImageView() const { return imageView_; }
    const std::shared_ptr<RemoteImageView>& Image() const { return image_; }
    const std::shared_ptr<Mybutton>& Btn() const { return btn_; }
    const std::shared_ptr<platform::Button>& deleBtn() const { return deleBtn_; }
    const std::shared_ptr<platform::ImageView>& UpdataNum() const { return updataNum_; }
    const std::shared_ptr<platform::Label>& UpadaLabel() const { return upadaLabel_; }
    const std::shared_ptr<platform::Label>& Label() const { return label_; }
    const std::shared_ptr<platform::ImageView>& recommendMark() const { return recommend_; }

    // Edit mode: shaking, delete button shown, cover tap off; and back.
    void enableEditing();
    void hiddenAction();
    // The buttons' actions.
    void dele();
    void didselect();
    void MoreJournalAction();

    static constexpr const char* kShakeKey = "shakeAnimation";

protected:
    oneOfJournal();

private:
    void buildBox();
    void buildJournal(std::weak_ptr<DeviceState> device, const std::string& title, const std::string& imageName,
                      bool isRecommend);
    void buildMore();
    void pressedLong(platform::GestureRecognizer& recognizer);

    long index_ = 0;
    std::weak_ptr<oneOfJournaDelegate> delegate_;
    bool more_ = false;
    float scale_ = 1;
    bool editing_ = false;
    std::optional<std::string> updateNum_;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<RemoteImageView> image_;
    std::shared_ptr<Mybutton> btn_;
    std::shared_ptr<platform::Button> deleBtn_;
    std::shared_ptr<platform::ImageView> updataNum_;
    std::shared_ptr<platform::Label> upadaLabel_;
    std::shared_ptr<platform::Label> label_;
    std::shared_ptr<platform::ImageView> recommend_;
};

}  // namespace paperlark
