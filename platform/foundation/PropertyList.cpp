/*
 * Turns property lists into JSON values and back, and reads and writes them as files. Reading goes
 * from Sandbox::readFile() through parse(), where libplist builds a tree that toJson() copies into
 * JSON. Writing goes through toXml(), which tries the direct writer first and builds a libplist
 * tree with fromJson() when that writer declines. Both directions refuse values nested too deep,
 * and the recursive helpers rely on those checks. Trees from libplist are owned at the root, and
 * pointers to nodes inside them are borrowed.
 */
#include "platform/foundation/PropertyList.h"

#include <cstdint>
#include <limits>
#include <memory>

#include <openssl/evp.h>
#include <plist/plist.h>

#include "platform/foundation/JsonLimits.h"
#include "platform/foundation/PlistXml.h"
#include "platform/foundation/Sandbox.h"

namespace platform {

using nlohmann::json;

namespace {

// Property-list dates count from 2001-01-01; ours from 1970-01-01.
constexpr double referenceDateOffset = 978307200.0;

// plist_free() on the root releases the nodes below it too, so just the root goes into a PlistPtr.
// A child taken out of the tree must not be freed separately.
struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

std::string base64(const char* bytes, std::uint64_t length) {
    if (length == 0) return {};
    // Four characters for every three bytes or part of them, and one for the NUL that
    // EVP_EncodeBlock() adds. Five bytes need 4 * 2 + 1 = 9; the call returns 8, and the resize
    // drops the NUL.
    std::string out(4 * ((length + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(bytes),
                            static_cast<int>(length));
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

json toJson(plist_t node, int depth);

// Calls toJson() for the values, which calls back here for nested dictionaries. The depth grows by
// one on the way, so the limit in toJson() covers both functions.
json dictToJson(plist_t node, int depth) {
    json object = json::object();
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    if (!it) return object;
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, it, &key, &value);
        // A null value marks the end of the dictionary. The key is a copy that belongs to the
        // caller and is freed on every pass, this last one included; the value still belongs to
        // the tree.
        if (!value) {
            free(key);
            break;
        }
        if (key) object[key] = toJson(value, depth + 1);
        free(key);
    }
    free(it);
    return object;
}

json toJson(plist_t node, int depth) {
    // Deep nesting in a hostile file must not exhaust the stack; parse refuses what is cut here.
    if (!node || depth > kMaxNestingDepth) return nullptr;
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return value != 0;
        }
        case PLIST_UINT: {
            // Negative integers are stored as their two's complement.
            std::uint64_t value = 0;
            plist_get_uint_val(node, &value);
            // All 64 bits set, 18446744073709551615 as unsigned, comes out as -1.
            return static_cast<std::int64_t>(value);
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return value;
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            char* value = nullptr;
            // libplist has a separate getter for keys. Either one hands over an allocated copy,
            // which is freed once text has its own.
            if (plist_get_node_type(node) == PLIST_STRING) {
                plist_get_string_val(node, &value);
            } else {
                plist_get_key_val(node, &value);
            }
            std::string text = value ? value : "";
            free(value);
            return text;
        }
        case PLIST_ARRAY: {
            json array = json::array();
            std::uint32_t size = plist_array_get_size(node);
            // An element of an unhandled type is kept as null, so the ones after it keep their
            // indexes.
            for (std::uint32_t i = 0; i < size; ++i) array.push_back(toJson(plist_array_get_item(node, i), depth + 1));
            return array;
        }
        case PLIST_DICT:
            return dictToJson(node, depth);
        case PLIST_DATE: {
            std::int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // For example 86400 seconds and 500000 microseconds give 978307200 + 86400 + 0.5 =
            // 978393600.5.
            return referenceDateOffset + sec + usec / 1e6;
        }
        case PLIST_DATA: {
            char* bytes = nullptr;
            std::uint64_t length = 0;
            plist_get_data_val(node, &bytes, &length);
            std::string text = bytes ? base64(bytes, length) : std::string();
            free(bytes);
            return text;
        }
        case PLIST_UID: {
            std::uint64_t value = 0;
            plist_get_uid_val(node, &value);
            return value;
        }
        default:
            return nullptr;
    }
}

// Returns a tree the caller must free, or null for a value with no property-list form; containers
// leave such members out. Adding an item to a dictionary or array passes its ownership on, so
// freeing the root is enough. There is no depth check here: toXml() makes it before calling.
plist_t fromJson(const json& value) {
    switch (value.type()) {
        case json::value_t::object: {
            plist_t dict = plist_new_dict();
            for (const auto& [key, member] : value.items()) {
                if (plist_t item = fromJson(member)) plist_dict_set_item(dict, key.c_str(), item);
            }
            return dict;
        }
        case json::value_t::array: {
            plist_t array = plist_new_array();
            for (const auto& element : value) {
                if (plist_t item = fromJson(element)) plist_array_append_item(array, item);
            }
            return array;
        }
        case json::value_t::string:
            return plist_new_string(value.get_ref<const std::string&>().c_str());
        case json::value_t::boolean:
            return plist_new_bool(value.get<bool>() ? 1 : 0);
        case json::value_t::number_integer:
            // The cast keeps the bits, so -1 is stored as 18446744073709551615, and the cast in
            // toJson() turns it back into -1.
            return plist_new_uint(static_cast<std::uint64_t>(value.get<std::int64_t>()));
        case json::value_t::number_unsigned: {
            // Above INT64_MAX the reader would see a negative number; keep the magnitude as a real.
            auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return plist_new_real(static_cast<double>(number));
            }
            return plist_new_uint(number);
        }
        case json::value_t::number_float:
            return plist_new_real(value.get<double>());
        default:
            return nullptr;  // null, binary, discarded
    }
}

// Containers emptied by the removal stay: {"a": {"b": null}} becomes {"a": {}}. A null passed in
// directly is returned as it is, since the test is made on members and elements. Recursion is
// bounded by the caller's depth check.
json withoutNullsWithin(const json& value) {
    if (value.is_object()) {
        json object = json::object();
        for (const auto& [key, member] : value.items()) {
            if (!member.is_null()) object[key] = withoutNullsWithin(member);
        }
        return object;
    }
    if (value.is_array()) {
        json array = json::array();
        for (const auto& element : value) {
            if (!element.is_null()) array.push_back(withoutNullsWithin(element));
        }
        return array;
    }
    return value;
}

}  // namespace

// Values nested deeper than the reader takes are refused both ways: such a file reads as nothing, and
// such a value is never written (withoutNulls gives null for it).
json PropertyList::withoutNulls(const json& value) {
    if (!jsonDepthWithin(value)) return nullptr;
    return withoutNullsWithin(value);
}

std::optional<json> PropertyList::parse(const std::string& bytes) {
    // The length goes to libplist as a 32-bit number, so longer input is refused here rather than
    // cut short by the cast below.
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root) return std::nullopt;
    PlistPtr owner(root);
    json value = toJson(root, 0);
    // A root that toJson() has no form for arrives as null and is treated like input that cannot
    // be parsed.
    if (value.is_null() || !jsonDepthWithin(value)) return std::nullopt;
    return value;
}

// The depth check comes first because both writers recurse. A null value gives nullopt, but an
// object holding nothing but nulls is still written, as an empty dictionary.
std::optional<std::string> PropertyList::toXml(const json& value) {
    // The same bound as the reader: what could not be read back is not written.
    if (!jsonDepthWithin(value)) return std::nullopt;
    // Written directly, a few times faster than through libplist's tree and the same text.
    std::string direct;
    switch (writePlistXml(value, direct)) {
        case PlistXmlResult::Written:
            return direct;
        case PlistXmlResult::Nothing:
            return std::nullopt;
        case PlistXmlResult::Elsewhere:
            break;
    }
    // Starts again from value; whatever the direct writer left in its string is not used.
    plist_t root = fromJson(value);
    if (!root) return std::nullopt;
    PlistPtr owner(root);
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    if (!xml) return std::nullopt;
    // Copied with its explicit length, then the buffer goes back to libplist's own free function
    // because libplist allocated it.
    std::string text(xml, length);
    plist_to_xml_free(xml);
    return text;
}

std::optional<json> PropertyList::read(const std::string& path) {
    auto bytes = Sandbox::readFile(path);
    if (!bytes) return std::nullopt;
    return parse(*bytes);
}

// A missing file, bytes that do not parse and a value of another type all give the same empty
// object. A caller that must tell them apart uses read().
json PropertyList::readObject(const std::string& path) {
    auto value = read(path);
    return value && value->is_object() ? *value : json::object();
}

json PropertyList::readArray(const std::string& path) {
    auto value = read(path);
    return value && value->is_array() ? *value : json::array();
}

bool PropertyList::write(const std::string& path, const json& value, const Prepare& prepare,
                         const Sandbox::Failed& queuedWriteFailed) {
    // The text is complete before the file is touched, so a value that is refused leaves the
    // existing file alone.
    auto xml = toXml(value);
    if (!xml) return false;
    return Sandbox::writeFileAtomic(path, *xml, 0600, prepare, queuedWriteFailed);
}

// Conversion to XML happens on the calling thread, so the caller may change value once this
// returns. True means that the text was handed over, not that it is on disk.
bool PropertyList::writeLater(const std::string& path, const json& value, const Prepare& prepare) {
    auto xml = toXml(value);
    if (!xml) return false;
    Sandbox::writeFileAtomicLater(path, std::move(*xml), 0600, prepare);
    return true;
}

}  // namespace platform
