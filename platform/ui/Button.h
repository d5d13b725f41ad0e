/*
 * Declares a control whose title, colours and pictures are looked up by state each time they are
 * asked for, rather than held as one current value. The label and image view are working copies
 * filled from those maps, while font and line settings live on the label itself. The constructor
 * is protected, so callers get plain buttons from the two factories.
 */
#pragma once

#include <map>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform {

enum class ButtonType { Custom, RoundedRect, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

// A push button with a title, title colour, picture and background picture per control state. A
// value missing for the current state falls back to the normal state's. titleLabel() and imageView()
// carry the font and layout for drawing; they are not subviews, so the button is one item in dumps.
class Button : public Control {
public:
    // Passes the type on to the constructor and gives the disclosure, info and contact types a 22
    // by 22 frame; the others start with a default frame.
    static std::shared_ptr<Button> buttonWithType(ButtonType type);
    // Makes a Custom button, whose title is white until another colour is set.
    static std::shared_ptr<Button> create(const Rect& frame = {});
    std::string className() const override { return "Button"; }
    std::string dumpText() const override { return currentTitle(); }

    ButtonType buttonType() const { return type_; }

    void setTitle(const std::string& title, std::uint32_t state);
    std::string titleForState(std::uint32_t state) const;
    void setTitleColor(const Color& color, std::uint32_t state);
    Color titleColorForState(std::uint32_t state) const;
    void setTitleShadowColor(const Color& color, std::uint32_t state);
    Color titleShadowColorForState(std::uint32_t state) const;
    void setImage(std::shared_ptr<const Image> image, std::uint32_t state);
    std::shared_ptr<const Image> imageForState(std::uint32_t state) const;
    void setBackgroundImage(std::shared_ptr<const Image> image, std::uint32_t state);
    std::shared_ptr<const Image> backgroundImageForState(std::uint32_t state) const;

    std::string currentTitle() const { return titleForState(state()); }
    Color currentTitleColor() const { return titleColorForState(state()); }
    std::shared_ptr<const Image> currentImage() const { return imageForState(state()); }
    std::shared_ptr<const Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // Use this for font, alignment and line count. The label's text and colours are overwritten by
    // each refresh(), so those must be set through the button's own setters.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    // Shortcut for titleLabel()->setFont().
    void setTitleFont(const Font& font) { titleLabel_->setFont(font); }
    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    // The inset setters only store the value; it counts from the next measuring or layout.
    void setContentEdgeInsets(const EdgeInsets& e) { contentInsets_ = e; }
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& e) { titleInsets_ = e; }
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& e) { imageInsets_ = e; }
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool on) { adjustsImageWhenHighlighted_ = on; }
    bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
    void setShowsTouchWhenHighlighted(bool on) { showsTouchWhenHighlighted_ = on; }

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    // Where the title and the picture go for the current state (bounds coordinates).
    Rect titleRect() const;
    Rect imageRect() const;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;

protected:
    Button(const Rect& frame, ButtonType type);

private:
    // The template's body is in Button.cpp, so calls to it belong there as well.
    template <class T>
    static T lookup(const std::map<std::uint32_t, T>& values, std::uint32_t state, const T& fallback);
    void refresh();
    Size titleSize() const;
    Size contentSize() const;

    // Fixed at construction, where it picks the starting colours and border.
    ButtonType type_;
    std::map<std::uint32_t, std::string> titles_;
    // The constructor writes a normal entry for either kind of look, so the white fallback in
    // titleColorForState() is not reached.
    std::map<std::uint32_t, Color> titleColors_;
    // Starts empty, which gives a clear shadow until a colour is set.
    std::map<std::uint32_t, Color> shadowColors_;
    std::map<std::uint32_t, std::shared_ptr<const Image>> images_;
    std::map<std::uint32_t, std::shared_ptr<const Image>> backgrounds_;
    // Created in the constructor and not replaced later, as is the image view; refresh() uses both
    // without a null check.
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_, titleInsets_, imageInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    bool showsTouchWhenHighlighted_ = false;
};

}  // namespace platform
