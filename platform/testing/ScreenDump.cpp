/*
 * Turns the visits of ViewQuery::visibleViews() into text that tests can compare: the depth gives
 * the indent, the frame goes through number() and the view's own text through escaped().
 */
#include "platform/testing/ScreenDump.h"

#include <cmath>
#include <cstdio>

#include "platform/testing/ViewQuery.h"

namespace platform {

namespace {
// Keeps a text with line breaks on one line of the dump; quotes and backslashes pass unchanged.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}
}  // namespace

std::string ScreenDump::number(float value) {
    double rounded = std::round(double(value) * 100) / 100;
    if (rounded == 0) rounded = 0;  // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", rounded);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The zeros go first, then the bare point: 12.00 gives "12." and then "12". The point stops
    // the loop, so 100 keeps its zeros.
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string ScreenDump::dump() {
    std::string out;
    for (auto& v : ViewQuery::visibleViews()) {
        const Rect& f = v.frameInWindow;
        out += std::string(std::size_t(v.depth) * 2, ' ');
        out += v.view->className() + " (" + number(f.x()) + "," + number(f.y()) + "," + number(f.width()) + "," +
               number(f.height()) + ")";
        if (auto text = v.view->dumpText(); !text.empty()) out += " '" + escaped(text) + "'";
        if (auto state = v.view->dumpState(); !state.empty()) out += " [" + state + "]";
        out += "\n";
    }
    return out;
}

}  // namespace platform
