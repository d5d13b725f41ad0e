/*
 * Compares the property-list XML writer with libplist, which serves as the reference. A JSON value
 * is turned into a libplist tree and printed by that library, and the text must equal
 * PropertyList::toXml exactly. Fixed cases cover the edges of each type, and seeded random values
 * cover combinations and reading back. Values without a property-list form give no text at the top
 * level and are left out inside containers.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cmath>
#include <limits>
#include <random>

#include "platform/foundation/PropertyList.h"

using nlohmann::json;
using platform::PropertyList;

namespace {

// libplist's own text for value, through its tree: what the property-list files have always held.
plist_t tree(const json& value) {
    switch (value.type()) {
        case json::value_t::object: {
            plist_t dict = plist_new_dict();
            for (const auto& [key, member] : value.items()) {
                // The dictionary takes ownership of the item, as the array does below, so freeing
                // the root later frees the whole tree. A null item means the member has no form
                // here and is skipped.
                if (plist_t item = tree(member)) plist_dict_set_item(dict, key.c_str(), item);
            }
            return dict;
        }
        case json::value_t::array: {
            plist_t array = plist_new_array();
            for (const auto& element : value) {
                if (plist_t item = tree(element)) plist_array_append_item(array, item);
            }
            return array;
        }
        case json::value_t::string:
            // Passing c_str() cuts the text at its first NUL character.
            return plist_new_string(value.get_ref<const std::string&>().c_str());
        case json::value_t::boolean:
            return plist_new_bool(value.get<bool>() ? 1 : 0);
        case json::value_t::number_integer:
            // A negative number goes in as its 64-bit pattern: -5 becomes 18446744073709551611.
            return plist_new_uint(static_cast<std::uint64_t>(value.get<std::int64_t>()));
        case json::value_t::number_unsigned: {
            const auto number = value.get<std::uint64_t>();
            // Above 9223372036854775807 an unsigned value would share its bits with a negative
            // integer, so it is stored as a real and loses its last digits.
            if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return plist_new_real(static_cast<double>(number));
            }
            return plist_new_uint(number);
        }
        case json::value_t::number_float:
            return plist_new_real(value.get<double>());
        // Null and binary values end up here.
        default:
            return nullptr;
    }
}

std::optional<std::string> libplistText(const json& value) {
    plist_t root = tree(value);
    if (!root) return std::nullopt;
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    // The text is copied with its length before libplist's buffer is released; the buffer and the
    // tree each need their own free call.
    std::string text(xml, length);
    plist_to_xml_free(xml);
    plist_free(root);
    return text;
}

// A random value: every kind, texts with the characters XML cares about, nulls to be left out.
json randomValue(std::mt19937& random, int depth) {
    // Kinds 7 and 8 are the containers. From depth 4 on they are not drawn, so at most four lie
    // inside one another and the recursion ends.
    const int kind = static_cast<int>(random() % (depth > 3 ? 7 : 9));
    auto text = [&] {
        // Each piece is complete UTF-8, since the callers trace with dump(), which throws on
        // broken text. Control characters and "]]>" are there to test the escaping.
        static const std::vector<std::string> pieces = {"a",    "Z",   "9",     " ",  "&",  "<",    ">",
                                                        "\"",   "'",   "\t",    "\n", "\r", "\x01", "\x1f",
                                                        "\x7f", "]]>", "&amp;", "心", "脏", "é",    "\xF0\x9F\x98\x80",
                                                        "%2F",  "\\",  "<!--",  "-->"};
        std::string s;
        for (int n = static_cast<int>(random() % 8); n > 0; --n) s += pieces[random() % pieces.size()];
        return s;
    };
    switch (kind) {
        case 0:
            return nullptr;
        case 1:
            return random() % 2 == 0;
        case 2:
            // The first part spans the signed 32-bit range; adding 0, 1 or 2 times 2^40 makes many
            // values need more than 32 bits.
            return static_cast<std::int64_t>(random()) - (1LL << 31) +
                   static_cast<std::int64_t>(random() % 3) * (1LL << 40);
        case 3:
            // These lie within 2 of the unsigned maximum, so they take the path that stores a
            // real.
            return std::numeric_limits<std::uint64_t>::max() - random() % 3;
        case 4: {
            std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
            return mantissa(random) * std::pow(10.0, static_cast<int>(random() % 40) - 20);
        }
        case 5:
        case 6:
            return text();
        case 7: {
            json object = json::object();
            // Two equal random keys collapse into one member, so an object may end up with fewer
            // than n.
            for (int n = static_cast<int>(random() % 5); n > 0; --n) object[text()] = randomValue(random, depth + 1);
            return object;
        }
        default: {
            json array = json::array();
            for (int n = static_cast<int>(random() % 5); n > 0; --n) array.push_back(randomValue(random, depth + 1));
            return array;
        }
    }
}

}  // namespace

TEST(PlistXml, TheTextIsLibplistsForEveryKindOfValue) {
    const json cases[] = {
        json::object(),
        json::array(),
        "",
        "a<&>\"' b",
        true,
        false,
        0,
        -5,
        std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::uint64_t>::max(),
        0.0,
        -0.0,
        1.0,
        0.1,
        1e20,
        1e-7,
        123456789.123,
        5e-324,
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::nan(""),
        json{{"list", json::array({1, nullptr, "x", json::object(), json::array(), json::array({nullptr})})},
             {"gone", nullptr},
             {"", "empty key"},
             {"nested", {{"deeper", {{"deepest", 2.5}}}}}},
        json::array({nullptr, nullptr}),
        json{{"only", nullptr}},
    };
    for (const auto& value : cases) {
        SCOPED_TRACE(value.dump());
        // Optionals are compared, so both sides must also agree on whether there is any text at
        // all.
        EXPECT_EQ(PropertyList::toXml(value), libplistText(value));
    }
    EXPECT_EQ(PropertyList::toXml(nullptr), std::nullopt);
    EXPECT_EQ(PropertyList::toXml(json::binary({1, 2})), std::nullopt);
}

TEST(PlistXml, RandomValuesGiveLibplistsTextAndReadBack) {
    // The fixed seed makes the generator repeat its sequence, so a failing value turns up again on
    // the next run.
    std::mt19937 random(20261214);
    for (int i = 0; i < 500; ++i) {
        const json value = randomValue(random, 0);
        SCOPED_TRACE(value.dump());
        const auto text = PropertyList::toXml(value);
        ASSERT_EQ(text, libplistText(value));
        // A null drawn at the top level has no text on either side, and there is nothing to read
        // back.
        if (!text) continue;
        // Reals outside what a 64-bit integer holds come back as reals; compare through the text.
        const auto back = PropertyList::parse(*text);
        ASSERT_TRUE(back);
        EXPECT_EQ(PropertyList::toXml(*back), text);
    }
}

TEST(PlistXml, TextWithANulCharacterIsCutThereAsBefore) {
    // The lengths are given because a plain literal would already stop at the NUL: 3 + 1 + 4 makes
    // 8 for the key and 5 + 1 + 4 makes 10 for the value.
    const json value = {{std::string("key\0tail", 8), std::string("value\0tail", 10)}, {"plain", "x"}};
    EXPECT_EQ(PropertyList::toXml(value), libplistText(value));
    const auto back = PropertyList::parse(*PropertyList::toXml(value));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (json{{"key", "value"}, {"plain", "x"}}));
}
