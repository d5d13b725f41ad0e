#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/URLRequest.h"
#include "platform/ui/Geometry.h"

typedef struct _cairo cairo_t;

namespace litehtml {
class document;
}

namespace platform {

class WebContainer;
class WebImages;

// One parsed page: litehtml's document with its container and pictures. Coordinates are the
// page's own (1 CSS pixel = 1 point, origin at the top left of the page). Main thread only.
class WebDocument {
public:
    // onImagesChanged runs (on the main loop) when a picture of the page arrived.
    static std::unique_ptr<WebDocument> create(const std::string& html, const std::string& baseURL,
                                               std::function<void()> onImagesChanged);
    ~WebDocument();
    WebDocument(const WebDocument&) = delete;
    WebDocument& operator=(const WebDocument&) = delete;

    // Lays the page out for a viewport; returns the content size (at least the viewport's width).
    Size layout(Size viewport);
    Size contentSize() const { return contentSize_; }
    // Draws the part clip (page coordinates) with the page's origin at origin in cr's space.
    void draw(cairo_t* cr, Point origin, const Rect& clip) const;

    const std::string& baseURL() const;
    // The <title> text.
    std::string title() const;
    // The page's words, whitespace collapsed (for tests and dumps).
    std::string text() const;
    // The lines as the last layout draws them, from the top: the words of each line box in their
    // order, joined, spaces at the ends left out (for tests and dumps).
    std::vector<std::string> drawnLines() const;
    // The absolute address of the link under point, "" when none.
    std::string linkAt(Point point) const;
    // The absolute address of the first link whose words are text (whitespace collapsed), "" when none.
    std::string linkWithText(const std::string& text) const;
    // Every link's words, in page order.
    std::vector<std::string> linkTexts() const;
    // A text field of the page's forms: an <input> that takes a line of text, or a <textarea>; frame
    // is its box inside its border after the last layout (page coordinates).
    struct Field {
        std::string name;
        std::string value;  // what the page puts in it
        std::string placeholder;
        bool multiline = false;
        bool secret = false;  // a password: typed characters are not shown
        Rect frame;
        int form = -1;  // its form's place among the page's forms; -1 outside any
    };
    std::vector<Field> fields() const;
    // The form whose submit button (a <button> that submits, an <input type="submit">) lies under
    // point; -1 when none.
    int submitButtonAt(Point point) const;
    // The box (border included) of the first link or button whose words are text; empty when none.
    Rect boxOfText(const std::string& text) const;
    // What a form sends: its hidden fields and its text fields (values: what each field of fields()
    // holds now, in that order), to its action resolved against the page, as a GET query or a POST
    // body as its method says.
    URLRequest submission(int form, const std::vector<std::string>& values) const;

    std::size_t loadedImageCount() const;
    // Pixels held by the page's decoded pictures.
    std::size_t decodedImagePixels() const;

private:
    WebDocument() = default;
    std::string hrefOf(const void* element) const;

    std::shared_ptr<WebImages> images_;
    std::unique_ptr<WebContainer> container_;
    std::shared_ptr<litehtml::document> document_;
    Size contentSize_;
};

}  // namespace platform
