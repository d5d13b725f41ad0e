/*
 * Writes a JSON value as property-list XML by walking it once and appending to the caller's
 * string. writePlistXml() puts the header down, node() picks the form for the value's type, and
 * object() and array() call node() again one level deeper. A false from any level goes straight up
 * and ends as Elsewhere, which tells the caller to drop the text and use libplist. Values without
 * a property-list form are filtered by written() before node() sees them.
 */
#include "platform/foundation/PlistXml.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace platform {

using nlohmann::json;

namespace {

// Deeper values are left to libplist rather than to this writer's recursion.
constexpr int kDeepest = 256;

constexpr const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// Holds a reference to the caller's string, which must outlive the writer. After a false, that
// string is left with the part written so far.
class XmlWriter {
public:
    explicit XmlWriter(std::string& out) : out_(out) {}

    // False when the value needs libplist (see PlistXmlResult::Elsewhere).
    bool node(const json& value, int depth) {
        // The root has depth 0, so a value at depth 256 is still written and one at 257 is
        // refused.
        if (depth > kDeepest) return false;
        switch (value.type()) {
            case json::value_t::object:
                return object(value, depth);
            case json::value_t::array:
                return array(value, depth);
            case json::value_t::string:
                return text("string", value.get_ref<const std::string&>(), depth);
            case json::value_t::boolean:
                indent(depth);
                out_ += value.get<bool>() ? "<true/>\n" : "<false/>\n";
                return true;
            case json::value_t::number_integer:
                integer(value.get<std::int64_t>(), depth);
                return true;
            case json::value_t::number_unsigned: {
                // Above INT64_MAX the reader would see a negative number; the magnitude goes as a real.
                const auto number = value.get<std::uint64_t>();
                // For example 9223372036854775807 stays an integer, while 9223372036854775808 is
                // written as the real 9.2233720368547758e+18.
                if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                    real(static_cast<double>(number), depth);
                } else {
                    integer(static_cast<std::int64_t>(number), depth);
                }
                return true;
            }
            case json::value_t::number_float:
                real(value.get<double>(), depth);
                return true;
            default:
                return true;  // never reached: callers skip what has no property-list form
        }
    }

    // Must be asked before node(), for the root as well as for members and elements, because
    // node() would write nothing for such a value and still report success.
    static bool written(const json& value) { return !value.is_null() && !value.is_binary() && !value.is_discarded(); }

private:
    void indent(int depth) { out_.append(static_cast<std::size_t>(depth), '\t'); }

    // Copies the stretches between special characters whole. For "a<b" the loop stops at index 1,
    // appends "a" and "&lt;" and sets start to 2; the last append adds "b". Text with nothing to
    // escape is a single append.
    void escaped(const std::string& s) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char* entity = nullptr;
            switch (s[i]) {
                case '&':
                    entity = "&amp;";
                    break;
                case '<':
                    entity = "&lt;";
                    break;
                case '>':
                    entity = "&gt;";
                    break;
                default:
                    continue;
            }
            out_.append(s, start, i - start);
            out_ += entity;
            start = i + 1;
        }
        out_.append(s, start, std::string::npos);
    }

    // Used for dictionary keys too, so a NUL in a key sends the whole value to libplist just as
    // one in a string does.
    bool text(const char* tag, const std::string& s, int depth) {
        // libplist takes C strings and would cut the text at the NUL.
        if (s.find('\0') != std::string::npos) return false;
        indent(depth);
        out_ += '<';
        out_ += tag;
        out_ += '>';
        escaped(s);
        out_ += "</";
        out_ += tag;
        out_ += ">\n";
        return true;
    }

    void integer(std::int64_t number, int depth) {
        // The longest value, -9223372036854775808, takes 20 characters and the ending NUL, so the
        // text is never cut.
        char buffer[32];
        const int n = std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(number));
        indent(depth);
        out_ += "<integer>";
        out_.append(buffer, static_cast<std::size_t>(n));
        out_ += "</integer>\n";
    }

    // NaN and infinity are spelled out here, so the text does not depend on what printf makes of
    // them. Negative zero equals 0 and so also becomes "0.0". Otherwise 17 significant digits
    // bring back the same double: 0.1 is written as 0.10000000000000001, and 1.0 as plain 1.
    void real(double number, int depth) {
        char buffer[64];
        int n = 0;
        if (std::isnan(number)) {
            n = std::snprintf(buffer, sizeof buffer, "nan");
        } else if (std::isinf(number)) {
            n = std::snprintf(buffer, sizeof buffer, "%cinfinity", number > 0 ? '+' : '-');
        } else if (number == 0) {
            n = std::snprintf(buffer, sizeof buffer, "0.0");
        } else {
            n = std::snprintf(buffer, sizeof buffer, "%.17g", number);
            // Whatever the locale's decimal mark, the file has a point.
            for (int i = 0; i < n; ++i) {
                // A number has one decimal mark at most, so the loop ends at the first point,
                // whether found or just put in.
                if (buffer[i] == ',') buffer[i] = '.';
                if (buffer[i] == '.') break;
            }
        }
        indent(depth);
        out_ += "<real>";
        out_.append(buffer, static_cast<std::size_t>(n));
        out_ += "</real>\n";
    }

    // The opening tag waits for the first member that is written. With {"a": null} none is, any
    // stays false and close() writes "<dict/>"; with {"a": 1} the tag pair surrounds the key and
    // its value.
    bool object(const json& value, int depth) {
        bool any = false;
        for (const auto& [key, member] : value.items()) {
            // Tested before nulls are skipped, so at depth 256 an empty object is written but one
            // holding just a null is refused.
            if (depth + 1 > kDeepest) return false;
            if (!written(member)) continue;
            if (!any) {
                indent(depth);
                out_ += "<dict>\n";
                any = true;
            }
            if (!text("key", key, depth + 1) || !node(member, depth + 1)) return false;
        }
        close("dict", any, depth);
        return true;
    }

    // Skipped elements leave no gap: [1, null, 2] is written as two integers, and the 2 moves from
    // index 2 to index 1.
    bool array(const json& value, int depth) {
        bool any = false;
        for (const auto& element : value) {
            if (depth + 1 > kDeepest) return false;
            if (!written(element)) continue;
            if (!any) {
                indent(depth);
                out_ += "<array>\n";
                any = true;
            }
            if (!node(element, depth + 1)) return false;
        }
        close("array", any, depth);
        return true;
    }

    // When any is false no opening tag was written, so the self-closing tag here stands for the
    // whole container.
    void close(const char* tag, bool any, int depth) {
        indent(depth);
        out_ += any ? "</" : "<";
        out_ += tag;
        out_ += any ? ">\n" : "/>\n";
    }

    std::string& out_;
};

}  // namespace

PlistXmlResult writePlistXml(const json& value, std::string& out) {
    // Returns before the clear, so out keeps its old content on Nothing. On Elsewhere it holds
    // unfinished text that must not be used.
    if (!XmlWriter::written(value)) return PlistXmlResult::Nothing;
    out.clear();
    out.reserve(1024);
    out += kHeader;
    XmlWriter writer(out);
    if (!writer.node(value, 0)) return PlistXmlResult::Elsewhere;
    out += "</plist>\n";
    return PlistXmlResult::Written;
}

}  // namespace platform
