#pragma once

#include <litehtml.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

typedef struct _cairo cairo_t;
typedef struct _PangoFontDescription PangoFontDescription;

namespace platform {

class WebImages;

// What litehtml asks of its host: fonts and text measured with pango (1 CSS pixel = 1 point, the
// same metrics as the rest of the screen), drawing with cairo (the hdc is a cairo_t*), pictures
// through WebImages. Scripts are never run: script elements stay inert.
class WebContainer : public litehtml::document_container {
public:
    explicit WebContainer(std::shared_ptr<WebImages> images);
    ~WebContainer();
    WebContainer(const WebContainer&) = delete;
    WebContainer& operator=(const WebContainer&) = delete;

    void setBaseURL(const std::string& url) { baseURL_ = url; }
    const std::string& baseURL() const { return baseURL_; }
    void setViewportSize(Size size) { viewport_ = size; }
    const std::string& caption() const { return caption_; }
    // Called with the raw href when litehtml reports a click on an anchor.
    void setAnchorHandler(std::function<void(const std::string&)> handler) { onAnchor_ = std::move(handler); }
    std::string resolve(const std::string& src, const char* baseurl) const;

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override {}
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    // Linked style sheets are not fetched: a page draws with its inline styles only.
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override {}
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                      const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;
    // Cuts a text into the words a line may break between: at spaces and around ideographs, as
    // litehtml does, but a closing mark (，。）」” ...) stays with the word before it and an opening
    // one (（「“ ...) with the word after it, by the characters' line-break classes.
    void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                    const std::function<void(const litehtml::tchar_t*)>& on_space) override;

    // A word as drawn: its text, its left edge and its baseline (page coordinates).
    struct DrawnWord {
        std::string text;
        int x = 0;
        int baseline = 0;
    };
    // While set, every word drawn is also written down in words.
    void recordDrawnWords(std::vector<DrawnWord>* words) { drawnWords_ = words; }

private:
    struct FontData {
        PangoFontDescription* desc = nullptr;
        unsigned decoration = 0;
        int ascent = 0;
        int descent = 0;
    };
    void applyClips(cairo_t* cr) const;
    const FontData* font(litehtml::uint_ptr handle) const;

    std::shared_ptr<WebImages> images_;
    std::string baseURL_;
    std::string caption_;
    Size viewport_{320, 480};
    std::function<void(const std::string&)> onAnchor_;
    std::map<litehtml::uint_ptr, FontData> fonts_;
    litehtml::uint_ptr nextFont_ = 1;
    std::vector<litehtml::position> clips_;
    std::vector<DrawnWord>* drawnWords_ = nullptr;
};

}  // namespace platform
