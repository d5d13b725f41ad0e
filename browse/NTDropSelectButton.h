#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"

namespace paperlark {

// The specialty drop-down's bar button: remembers which entry is chosen, for the drop-down to select
// it again when it opens.
class NTDropSelectButton : public platform::Button {
public:
    static std::shared_ptr<NTDropSelectButton> buttonWithType(platform::ButtonType type = platform::ButtonType::Custom);
    std::string className() const override { return "NTDropSelectButton"; }

    // The chosen entry is a second-level specialty.
    bool hasChild() const { return hasChild_; }
    void setHasChild(bool on) { hasChild_ = on; }
    // The chosen entry's id (its parent's for a second-level entry); 0 for the recommended entry.
    long selectID() const { return selectID_; }
    void setSelectID(long id) { selectID_ = id; }
    // Row of the chosen entry (or of its parent) in the first-level list.
    long selectRow() const { return selectRow_; }
    void setSelectRow(long row) { selectRow_ = row; }
    const std::optional<platform::IndexPath>& selectIndexPath() const { return selectIndexPath_; }
    void setSelectIndexPath(std::optional<platform::IndexPath> path) { selectIndexPath_ = path; }

protected:
    explicit NTDropSelectButton(platform::ButtonType type) : Button({}, type) {}

private:
    bool hasChild_ = false;
    long selectID_ = 0;
    long selectRow_ = 0;
    std::optional<platform::IndexPath> selectIndexPath_;
};

}  // namespace paperlark
