#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// The XML text of a property list written straight from a JSON value, byte for byte what libplist
// writes for the same value (tab indentation, only &, < and > escaped, reals as libplist prints them),
// without building libplist's tree first. Nulls and binary values are left out as the converter does.
enum class PlistXmlResult {
    Written,   // out holds the text
    Nothing,   // the value itself is null (or binary): no property list
    Elsewhere  // text with a NUL character or nesting past the bound: libplist must write it
};
PlistXmlResult writePlistXml(const nlohmann::json& value, std::string& out);

}  // namespace platform
