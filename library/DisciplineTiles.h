#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace paperlark {

// The pieces the discipline choosers are built of: a row of parent tiles, a tile with its button and
// count, the panel of one parent's children and a child's button. Tiles and child buttons report
// taps as the actions "selectParent:" and "selectOne:" up the responder chain, to the chooser that
// holds them.
namespace DisciplineTiles {
inline constexpr const char* kSelectParent = "selectParent:";
inline constexpr const char* kSelectOne = "selectOne:";
inline constexpr long kFirstRowTag = 1024;
inline constexpr long kFirstTileTag = 2046;
inline constexpr float kRowWidth = 290;
// The tree shipped as the resource "allspeciality"; an object without rows when it is missing or bad.
platform::Json loadTree();
// The rows of a tree (`obj`), only the arrays among them; empty when there are none.
std::vector<platform::Json> rowsOf(const platform::Json& tree);
// A resource picture stretched with caps of 5 points; null when it is missing.
std::shared_ptr<const platform::Image> stretched(const std::string& name);
// An id as an integer, whether it came as a number or as text; nullopt when it is neither.
std::optional<long long> idValue(const platform::Json& value);
}  // namespace DisciplineTiles

// The button over a whole parent tile.
class NTParentSpeialtesButton : public platform::Button {
public:
    static std::shared_ptr<NTParentSpeialtesButton> create(const platform::Rect& frame);
    std::string className() const override { return "NTParentSpeialtesButton"; }

    long MyTag = 0;
    long SonNum = 0;
    platform::Json SonDic;

protected:
    explicit NTParentSpeialtesButton(const platform::Rect& frame)
        : platform::Button(frame, platform::ButtonType::Custom) {}
};

// One parent tile: its button, the count of chosen children and the caption.
class NTParentSpeialtesView : public platform::View {
public:
    static std::shared_ptr<NTParentSpeialtesView> initWithFrame(const platform::Rect& frame, const platform::Json& data,
                                                                long tag);
    std::string className() const override { return "NTParentSpeialtesView"; }

    const platform::Json& SpeDic() const { return speDic_; }
    int selectNum() const { return selectNum_; }
    // Never below 0: a count cannot go negative however the taps fall.
    void setSelectNum(int count) { selectNum_ = count < 0 ? 0 : count; }

    void changeNum();
    void changelabelColor();
    void NoSelect();
    void BeginSelect();
    // The look the tile shows: "plain", "open" or "chosen" (tests and dumps).
    std::string look() const;
    std::string dumpState() const override { return look(); }

protected:
    explicit NTParentSpeialtesView(const platform::Rect& frame) : platform::View(frame) {}

private:
    void resetView();
    platform::Json speDic_;
    std::shared_ptr<NTParentSpeialtesButton> selectBtn_;
    std::shared_ptr<platform::Label> numLabel_, nameLabel_;
    int selectNum_ = 0;
    bool open_ = false;
};

// A child's button and the room around it.
class NTSpecialtiesOneView : public platform::View {
public:
    static std::shared_ptr<NTSpecialtiesOneView> initWithData(const platform::Json& data);
    std::string className() const override { return "NTSpecialtiesOneView"; }
    const std::shared_ptr<platform::Button>& button() const { return button_; }
    float currentWidth() const { return width_; }

protected:
    NTSpecialtiesOneView() : platform::View({}) {}

private:
    std::shared_ptr<platform::Button> button_;
    float width_ = 0;
};

// The panel of one parent's children, laid out in lines no wider than a row.
class NTSpecialtiesCell : public platform::View {
public:
    static std::shared_ptr<NTSpecialtiesCell> init();
    std::string className() const override { return "NTSpecialtiesCell"; }

    void creatViewWithData(const platform::Json& parent, const std::vector<long long>& selectAry);
    // The panel's height after a fill (the last line's y + 37); asked once per fill.
    float currentHeight();
    void removeSonView();
    long parentTag() const { return parentTag_; }
    void setParentTag(long tag) { parentTag_ = tag; }
    long lineTag() const { return lineTag_; }
    void setLineTag(long tag) { lineTag_ = tag; }

protected:
    NTSpecialtiesCell() : platform::View({}) {}

private:
    float width_ = 0, height_ = 0;
    long parentTag_ = 0, lineTag_ = 0;
};

// One row of parent tiles.
class NTLineParSpeView : public platform::View {
public:
    static std::shared_ptr<NTLineParSpeView> initWithFrame(const platform::Rect& frame, const platform::Json& row,
                                                           long tag);
    std::string className() const override { return "NTLineParSpeView"; }
    const platform::Json& LineArray() const { return lineArray_; }
    std::shared_ptr<NTParentSpeialtesView> tile(long tag);

protected:
    explicit NTLineParSpeView(const platform::Rect& frame) : platform::View(frame) {}

private:
    void resetView();
    platform::Json lineArray_;
};

// What both choosers do with their rows, panel and chosen ids: the shared moves of the algorithm.
class DisciplineBoard {
public:
    // Fills scroll with one row per tree row at x (rows 100 points apart) and the hidden panel.
    void build(const std::shared_ptr<platform::ScrollView>& scroll, const std::vector<platform::Json>& rows, float x);

    const std::vector<long long>& selectArray() const { return selectArray_; }
    // Moves id to the end (adding it when absent).
    void addSelectDataWith(long long id);
    void removeSelectData(long long id);

    const std::shared_ptr<NTSpecialtiesCell>& sonView() const { return sonView_; }
    bool panelOpen() const;
    // Every view of the scroll view tagged above tag moves by dy; the content height follows.
    void shiftBelow(long tag, float dy);
    void creatviewWithData(const platform::Json& parent, float y);
    void removeView();
    std::shared_ptr<NTParentSpeialtesView> tileAt(long rowTag, long tileTag) const;

    // The child button tapped in the open panel: toggles it and updates the ids and the tile's count.
    void selectOne(platform::Button& child);

    // When a tapped tile takes its open look: the first-run panel gives it before closing an open panel
    // (which gives the plain look back), the chooser screen after.
    enum class OpenLook { BeforeClosing, AfterClosing };
    // A parent tile tapped: closes an open panel, opens the parent's children when it has several, or
    // toggles its one child.
    void selectParent(NTParentSpeialtesButton& button, OpenLook look);
    // The taps the tiles and child buttons send up the responder chain to owner come to this board,
    // which owner holds, while alive (owner itself) lives.
    void answerTaps(platform::Responder& owner, std::weak_ptr<const void> alive, OpenLook look);

    float panelX = 0;

private:
    std::weak_ptr<platform::ScrollView> scroll_;
    std::shared_ptr<NTSpecialtiesCell> sonView_;
    std::vector<long long> selectArray_;
};

}  // namespace paperlark
