#pragma once

#include <string>

namespace paperlark {

// What the reading panels hand back to the article page's bar controller. Every method is optional.
class NTNavMoreViewDelegate {
public:
    virtual ~NTNavMoreViewDelegate() = default;
    virtual void ControllerFontSizeWithSize(int size) {}
    // The reader moved the brightness slider (the screen already follows it).
    virtual void brightnessChosen() {}
    virtual void shareAction() {}
    virtual void feedbackActionAction() {}
};

// What the toolbar hands to the article page's bar controller (ArticleToolbarController); its share
// panel talks to the same delegate.
class ToolBarViewDelegate : public NTNavMoreViewDelegate {
public:
    virtual void favoriteAction() {}
    virtual void linkAction() {}
    virtual void commentListAction() {}
    virtual std::string getCommentNum() { return {}; }
};

}  // namespace paperlark
