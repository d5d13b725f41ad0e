#include "platform/foundation/Json.h"
#include "platform/foundation/JsonLimits.h"

#include <charconv>
#include <limits>

namespace platform {

namespace {

const Json* member(const Json& dict, std::string_view key) {
    if (!dict.is_object()) return nullptr;
    auto it = dict.find(std::string(key));
    return it == dict.end() ? nullptr : &*it;
}

std::string numberText(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

long long clampToLongLong(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2233720368547758e18) return std::numeric_limits<long long>::max();
    if (v <= -9.2233720368547758e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(v);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Leading white space, then an optional sign; returns the position after them.
std::size_t skipToNumber(std::string_view text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    return i;
}

long long textToInt(std::string_view text) {
    bool negative;
    std::size_t i = skipToNumber(text, negative);
    unsigned long long value = 0;
    const unsigned long long limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value >= limit) {
            value = limit;  // saturates like the platform
            break;
        }
    }
    if (negative) return value == limit ? std::numeric_limits<long long>::min() : -static_cast<long long>(value);
    return static_cast<long long>(value);
}

double textToDouble(std::string_view text) {
    bool negative;
    std::size_t i = skipToNumber(text, negative);
    double value = 0;
    auto rest = text.substr(i);
    // Only plain decimal forms; words like "inf" and "nan" read as 0.
    if (rest.empty() || !((rest[0] >= '0' && rest[0] <= '9') || rest[0] == '.')) return 0;
    auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too big or too small: read the leading digits loosely.
        value = std::strtod(std::string(rest).c_str(), nullptr);
    } else if (result.ec != std::errc()) {
        return 0;
    }
    return negative ? -value : value;
}

bool textToBool(std::string_view text) {
    bool negative;
    std::size_t i = skipToNumber(text, negative);
    while (i < text.size() && text[i] == '0') ++i;
    if (i >= text.size()) return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

}  // namespace

std::optional<std::string> jsonTextValue(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return value.get_ref<const std::string&>();
        case Json::value_t::boolean:
            return std::string(value.get<bool>() ? "1" : "0");
        case Json::value_t::number_integer:
            return std::to_string(value.get<long long>());
        case Json::value_t::number_unsigned:
            return std::to_string(value.get<unsigned long long>());
        case Json::value_t::number_float:
            return numberText(value.get<double>());
        default:
            return std::nullopt;
    }
}

long long jsonIntValue(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return textToInt(value.get_ref<const std::string&>());
        case Json::value_t::boolean:
            return value.get<bool>() ? 1 : 0;
        case Json::value_t::number_integer:
            return value.get<long long>();
        case Json::value_t::number_unsigned: {
            auto v = value.get<unsigned long long>();
            return v > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                       ? std::numeric_limits<long long>::max()
                       : static_cast<long long>(v);
        }
        case Json::value_t::number_float:
            return clampToLongLong(value.get<double>());
        default:
            return 0;
    }
}

double jsonDoubleValue(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return textToDouble(value.get_ref<const std::string&>());
        case Json::value_t::boolean:
            return value.get<bool>() ? 1 : 0;
        case Json::value_t::number_integer:
            return static_cast<double>(value.get<long long>());
        case Json::value_t::number_unsigned:
            return static_cast<double>(value.get<unsigned long long>());
        case Json::value_t::number_float:
            return value.get<double>();
        default:
            return 0;
    }
}

bool jsonBoolValue(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return textToBool(value.get_ref<const std::string&>());
        case Json::value_t::boolean:
            return value.get<bool>();
        case Json::value_t::number_integer:
            return value.get<long long>() != 0;
        case Json::value_t::number_unsigned:
            return value.get<unsigned long long>() != 0;
        case Json::value_t::number_float:
            return value.get<double>() != 0;
        default:
            return false;
    }
}

bool jsonHas(const Json& dict, std::string_view key) {
    return member(dict, key) != nullptr;
}

std::optional<std::string> jsonText(const Json& dict, std::string_view key) {
    const Json* v = member(dict, key);
    return v ? jsonTextValue(*v) : std::nullopt;
}

long long jsonInt(const Json& dict, std::string_view key) {
    const Json* v = member(dict, key);
    return v ? jsonIntValue(*v) : 0;
}

double jsonDouble(const Json& dict, std::string_view key) {
    const Json* v = member(dict, key);
    return v ? jsonDoubleValue(*v) : 0;
}

bool jsonBool(const Json& dict, std::string_view key) {
    const Json* v = member(dict, key);
    return v ? jsonBoolValue(*v) : false;
}

const Json& jsonObject(const Json& dict, std::string_view key) {
    static const Json empty = Json::object();
    const Json* v = member(dict, key);
    return v && v->is_object() ? *v : empty;
}

const Json& jsonArray(const Json& dict, std::string_view key) {
    static const Json empty = Json::array();
    const Json* v = member(dict, key);
    return v && v->is_array() ? *v : empty;
}

std::string formatObject(const Json* value) {
    if (!value) return "(null)";
    if (value->is_null()) return "<null>";
    if (value->is_array() || value->is_object() || value->is_binary() || value->is_discarded())
        return value->dump(4, ' ', false, Json::error_handler_t::replace);
    return jsonTextValue(*value).value_or("");
}

std::string formatPlaceholders(std::string_view format, const std::vector<std::string>& texts) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '@') {
                out += next < texts.size() ? texts[next] : std::string("(null)");
                ++next;
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                out.push_back('%');
                ++i;
                continue;
            }
        }
        out.push_back(format[i]);
    }
    return out;
}

std::optional<Json> parseJson(std::string_view text) {
    try {
        // The parser keeps its own stack; what would overflow is a later walk of the value. A number
        // beyond a double (1e999) reads as an infinity that no writer can give back.
        Json value = Json::parse(text.begin(), text.end(), nullptr, false);
        if (value.is_discarded() || !jsonDepthWithin(value) || !jsonNumbersFinite(value)) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace platform
