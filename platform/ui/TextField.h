#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Utf16.h"

namespace platform {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& field) { return true; }
    virtual void textFieldDidBeginEditing(TextField& field) {}
    virtual bool textFieldShouldEndEditing(TextField& field) { return true; }
    virtual void textFieldDidEndEditing(TextField& field) {}
    // range is in UTF-16 code units of the current text.
    virtual bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField& field) { return true; }
    virtual bool textFieldShouldReturn(TextField& field) { return true; }
};

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad
};
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };

// One line of editable text. Typing goes through the delegate's checks and sends editing-changed.
class TextField : public Control {
public:
    static std::shared_ptr<TextField> create(const Rect& frame = {});
    std::string className() const override { return "TextField"; }
    // Secure text shows as dots; an empty field shows its placeholder.
    std::string dumpText() const override;
    std::string dumpState() const override;

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& p) { placeholder_ = p; }
    const Font& font() const { return font_; }
    void setFont(const Font& f) { font_ = f; }
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& c) { textColor_ = c; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle s) { borderStyle_ = s; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool s) { secure_ = s; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType k) { keyboardType_ = k; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType r) { returnKeyType_ = r; }
    ViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(ViewMode m) { clearButtonMode_ = m; }
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool on) { clearsOnBeginEditing_ = on; }
    std::shared_ptr<View> leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> v);
    ViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(ViewMode m) { leftViewMode_ = m; }
    std::shared_ptr<View> rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> v);
    ViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(ViewMode m) { rightViewMode_ = m; }
    // A bar shown while the field edits: the keyboard is not drawn, so the bar lies along the window's
    // bottom edge, as wide as the window and as high as its own frame, over everything shown there, and
    // goes when editing ends.
    std::shared_ptr<View> inputAccessoryView() const { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> v);
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }
    bool isEditing() const { return editing_; }

    // The caret (length 0) or the selection, in UTF-16 units; the caret goes to the end when the text
    // is set.
    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange range);
    void selectAll() { setSelectedRange({0, utf16Length(text_)}); }
    // The selected text (empty for a caret).
    std::string selectedText() const;

    // Keyboard input at the caret (replacing the selection). Returns false if the delegate refused it.
    bool insertText(const std::string& text);
    // The selection, else the character before (backward) or after (forward) the caret.
    bool deleteBackward();
    bool deleteForward();
    // Caret keys: one character left or right (a selection collapses to its edge), or to the start or
    // the end of the text.
    void moveCaretBy(int characters);
    void moveCaretToStart() { setSelectedRange({0, 0}); }
    void moveCaretToEnd() { setSelectedRange({utf16Length(text_), 0}); }
    // Where the text is drawn: inside the border, between the left and right views.
    Rect textRect() const;
    // The x at which the shown text starts (a long text being edited keeps its end in view).
    float shownTextOriginX() const;
    // The caret place nearest point (in the field's coordinates), in UTF-16 units.
    std::size_t characterIndexAtPoint(Point point) const;
    // A general edit, asked of the delegate first.
    bool replaceRange(TextRange range, const std::string& replacement);
    // The return key: asks the delegate, sends editing-did-end-on-exit.
    void pressReturn();
    // The clear button: asks the delegate, empties the text.
    void clearText();

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;
    void layoutSubviews() override;
    // A tap on the field starts editing with the caret at the character tapped; pressing and moving
    // selects from where the press began.
    void touchesEnded(const TouchSet& touches, const Event& event) override;

protected:
    explicit TextField(const Rect& frame);
    void didResignFirstResponder() override;
    bool beginTracking(Point location) override;
    bool continueTracking(Point location) override;

private:
    void showInputAccessory();
    void hideInputAccessory();

    std::string text_;
    std::string placeholder_;
    Font font_ = Font::systemFontOfSize(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    ViewMode clearButtonMode_ = ViewMode::Never;
    ViewMode leftViewMode_ = ViewMode::Never;
    ViewMode rightViewMode_ = ViewMode::Never;
    std::shared_ptr<View> leftView_, rightView_, inputAccessoryView_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    TextRange selection_;
    std::size_t pressAnchor_ = 0;
    bool pressSelected_ = false;  // the press moved and selected
    bool secure_ = false;
    bool clearsOnBeginEditing_ = false;
    bool editing_ = false;
};

}  // namespace platform
