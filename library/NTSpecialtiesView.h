#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/views/RemoteImageView.h"
#include "library/DisciplineTiles.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace paperlark {

// A self-contained full-screen discipline chooser panel: heading, log-in button, the tile rows with
// their child panel, and a start button. It keeps its own chosen ids; either button removes the panel
// (nothing is saved or sent).
class NTSpecialtiesView : public platform::View {
public:
    static std::shared_ptr<NTSpecialtiesView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "NTSpecialtiesView"; }

    void selectParent(NTParentSpeialtesButton& button);
    void selectOne(platform::Button& button);
    void loginAction();
    void submitAction();

    const platform::Json& speDic() const { return speDic_; }
    const std::shared_ptr<platform::ScrollView>& scrollview() const { return scrollview_; }
    const std::vector<long long>& selectArray() const { return board_.selectArray(); }
    DisciplineBoard& board() { return board_; }

protected:
    explicit NTSpecialtiesView(const platform::Rect& frame) : platform::View(frame) {}

private:
    void build();
    platform::Json speDic_;
    std::shared_ptr<platform::ScrollView> scrollview_;
    DisciplineBoard board_;
};

// An article row cell whose views have no frames yet: an owner lays them out and fills them.
class ParentsTableViewCell : public platform::TableViewCell {
public:
    static std::shared_ptr<ParentsTableViewCell> initWithStyle(platform::TableViewCellStyle style,
                                                               const std::string& reuseIdentifier);
    std::string className() const override { return "ParentsTableViewCell"; }

    std::shared_ptr<platform::ImageView> bgImage, headImage, pdfView;
    std::shared_ptr<platform::Label> titleLabel, supportLabel, timeLabel, groupLabel;
    std::shared_ptr<RemoteImageView> logoImage;

protected:
    using platform::TableViewCell::TableViewCell;
};

}  // namespace paperlark
