#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/View.h"

namespace platform {

class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView& view) { return true; }
    virtual void textViewDidBeginEditing(TextView& view) {}
    virtual void textViewDidEndEditing(TextView& view) {}
    virtual bool shouldChangeTextInRange(TextView& view, TextRange range, const std::string& replacement) {
        return true;
    }
    virtual void textViewDidChange(TextView& view) {}
    virtual void textViewDidChangeSelection(TextView& view) {}
};

// Paragraph attributes of the whole text.
struct TextAttributes {
    Font font = Font::systemFontOfSize(12);
    Color color = Color::black();
    float lineSpacing = 0;  // extra space between lines
    TextAlignment alignment = TextAlignment::Left;
};

// Multi-line text, editable or read-only, with a selection (UTF-16 range) that can be copied through
// the edit menu to the pasteboard. In a selectable view a long press selects the word under the
// finger, moving on extends the selection, and letting go shows the edit menu above it.
class TextView : public View {
public:
    static std::shared_ptr<TextView> create(const Rect& frame = {});
    std::string className() const override { return "TextView"; }
    std::string dumpText() const override { return text_; }

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    // Text with paragraph attributes (line spacing, alignment, font, colour).
    void setAttributedText(const std::string& text, const TextAttributes& attributes);
    const TextAttributes& attributes() const { return attributes_; }
    void setFont(const Font& font) { attributes_.font = font; }
    const Font& font() const { return attributes_.font; }
    void setTextColor(const Color& c) { attributes_.color = c; }
    void setTextAlignment(TextAlignment a) { attributes_.alignment = a; }

    bool isEditable() const { return editable_; }
    void setEditable(bool on);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool on) { selectable_ = on; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }
    EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(const EdgeInsets& e) { inset_ = e; }
    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> d) { delegate_ = std::move(d); }
    bool isEditing() const { return editing_; }

    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange range);
    std::string selectedText() const;
    // Typing replaces the selection (or inserts at the caret).
    bool insertText(const std::string& text);

    // Where the text lies: the UTF-16 offset nearest a point (in the view's coordinates), the
    // boundaries of the word around an offset, and the rects (one a line) the selection covers.
    std::size_t characterIndexAtPoint(Point point) const;
    TextRange wordRangeAt(std::size_t offset) const;
    std::vector<Rect> selectionRects() const;

    // The lines drawn and the size the text needs at a width, line spacing included.
    std::vector<TextLine> layoutLines(float width) const;
    Size sizeThatFits(Size size) const override;

    // Application-wide edit-menu rule: when on, every text view offers copy (with a selection) and
    // refuses every other action, which then goes on to the next responder.
    static void setOnlyCopyInEditMenu(bool on);
    static bool onlyCopyInEditMenu();

    bool canBecomeFirstResponder() const override { return editable_ || selectable_; }
    bool becomeFirstResponder() override;
    // "copy:" with a selection, "selectAll:" when there is text; other actions as registered.
    bool respondsToAction(const std::string& action) const override;
    bool canPerformAction(const std::string& action, const std::shared_ptr<Responder>& sender) const override;
    void performAction(const std::string& action, const std::shared_ptr<Responder>& sender) override;

    // A tap in an editable view starts editing with the caret at the character under it.
    void touchesEnded(const TouchSet& touches, const Event& event) override;

protected:
    explicit TextView(const Rect& frame) : View(frame) {}
    void didResignFirstResponder() override;

private:
    // The long press: Began selects a word, Changed extends from it, Ended shows the edit menu.
    void pressedLong(GestureState state, Point point);
    // A drag from pressed to point: selects what lies between them; the edit menu shows at the end.
    void draggedOver(GestureState state, Point pressed, Point point);
    // Each drawn line's start (UTF-8 offset into the text), its text and its left edge.
    struct PlacedLine {
        std::size_t start = 0;
        std::string text;
        float x = 0, top = 0;
    };
    std::vector<PlacedLine> placedLines() const;

    std::string text_;
    TextRange pressAnchor_;
    TextAttributes attributes_;
    EdgeInsets inset_{8, 0, 8, 0};
    TextRange selection_;
    std::weak_ptr<TextViewDelegate> delegate_;
    bool editable_ = true;
    bool selectable_ = true;
    bool scrollEnabled_ = true;
    bool editing_ = false;
};

}  // namespace platform
