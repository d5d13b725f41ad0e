/*
 * Supplies the base CSS for HTML elements as one constant string, with no parsing or state of its
 * own. The text hides elements that have nothing to show, gives many others a display type, and
 * sets margins, fonts, lists, tables and form controls. Where two of its rules match an element,
 * the more specific one wins, and between equals the later one, so both the selectors and the
 * order of the rules matter.
 */
#include "platform/web/WebStyleSheet.h"

namespace platform {

// The pointer is to a string literal, which lives as long as the program: callers need not copy it
// and must not free it.
const char* webDefaultStyleSheet() {
    // Margins in em follow the element's own font size: inside 16px text an h1 becomes 32px, and
    // its 0.67em margins 21.44px. Widths and heights are those of the content, so padding and
    // border come on top: an input takes 160 + 2*2 + 2*1 = 166px across. Hidden inputs stay hidden
    // because input[type=hidden] is more specific than the plain input rules that give a box and a
    // size.
    return R"CSS(
html { display: block; height: 100%; width: 100%; position: relative; }
head, meta, title, link, style, script, template, noscript { display: none; }
body { display: block; margin: 8px; height: 100%; width: auto; }
p { display: block; margin-top: 1em; margin-bottom: 1em; }
b, strong { display: inline; font-weight: bold; }
i, em, cite, var, dfn { display: inline; font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: smaller; }
big { font-size: larger; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
center { text-align: center; display: block; }
a:link { text-decoration: underline; color: #0000ee; cursor: pointer; }
h1, h2, h3, h4, h5, h6, div, section, article, header, footer, nav, aside, main, figure, figcaption,
address, form, fieldset, legend, hgroup { display: block; }
h1 { font-weight: bold; margin-top: 0.67em; margin-bottom: 0.67em; font-size: 2em; }
h2 { font-weight: bold; margin-top: 0.83em; margin-bottom: 0.83em; font-size: 1.5em; }
h3 { font-weight: bold; margin-top: 1em; margin-bottom: 1em; font-size: 1.17em; }
h4 { font-weight: bold; margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { font-weight: bold; margin-top: 1.67em; margin-bottom: 1.67em; font-size: 0.83em; }
h6 { font-weight: bold; margin-top: 2.33em; margin-bottom: 2.33em; font-size: 0.67em; }
br { display: block; }
hr { display: block; margin: 0.5em auto; border-style: inset; border-width: 1px; border-color: #cccccc; height: 0; }
blockquote { display: block; margin: 1em 40px; }
pre, xmp, listing, plaintext { display: block; white-space: pre; margin: 1em 0; font-family: monospace; }
code, tt, kbd, samp { font-family: monospace; }
ul, menu, dir { display: block; list-style-type: disc; margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ol { display: block; list-style-type: decimal; margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
li { display: list-item; }
ul ul, ol ul { list-style-type: circle; }
ol ol ul, ol ul ul, ul ol ul, ul ul ul { list-style-type: square; }
ul ul, ol ol, ul ol, ol ul { margin-top: 0; margin-bottom: 0; }
dl { display: block; margin: 1em 0; }
dt { display: block; }
dd { display: block; margin-left: 40px; }
img { display: inline-block; }
table { display: table; border-collapse: separate; border-spacing: 2px; border-color: gray; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { font-weight: bold; text-align: center; }
caption { display: table-caption; text-align: center; }
input, textarea, select, button { display: inline-block; border: 1px solid #999999; padding: 2px; }
input { width: 160px; height: 20px; background-color: #ffffff; }
textarea { width: 280px; height: 80px; vertical-align: top; background-color: #ffffff; }
input[type=hidden] { display: none; }
button { padding: 4px 12px; background-color: #eeeeee; }
iframe, object, embed, video, audio, canvas { display: none; }
)CSS";
}

}  // namespace platform
