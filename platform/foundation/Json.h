#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

using Json = nlohmann::json;

// Reading reply dictionaries the way the platform's value accessors do. None of these throws, whatever
// the shape of the value: a missing key, null or an unexpected type gives the empty answer.

// Value-level coercions.
std::optional<std::string> jsonTextValue(const Json& value);  // string as is, 2.5 -> "2.5", true -> "1"
long long jsonIntValue(const Json& value);                    // "12abc" -> 12, 2.9 -> 2, true -> 1
double jsonDoubleValue(const Json& value);
bool jsonBoolValue(const Json& value);  // true, non-zero number, text starting "Y"/"y"/"T"/"t"/1-9

// The same on dict[key]; a dict that is not an object has no keys.
bool jsonHas(const Json& dict, std::string_view key);
std::optional<std::string> jsonText(const Json& dict, std::string_view key);
long long jsonInt(const Json& dict, std::string_view key);
double jsonDouble(const Json& dict, std::string_view key);
bool jsonBool(const Json& dict, std::string_view key);
// dict[key] when it is an object (array); otherwise a shared empty object (array).
const Json& jsonObject(const Json& dict, std::string_view key);
const Json& jsonArray(const Json& dict, std::string_view key);

// The "%@" text of a value: nullptr -> "(null)", JSON null -> "<null>", numbers as jsonTextValue,
// strings as is, arrays and objects as an indented dump.
std::string formatObject(const Json* value);
// Replaces each "%@" in order with the next text ("(null)" when they run out); "%%" gives "%".
std::string formatPlaceholders(std::string_view format, const std::vector<std::string>& texts);

// Parses JSON text; nullopt when it is not valid JSON.
std::optional<Json> parseJson(std::string_view text);

}  // namespace platform
