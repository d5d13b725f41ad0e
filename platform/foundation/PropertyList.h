#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Sandbox.h"

namespace platform {

// Property lists (XML or binary when read, XML when written) as nlohmann::json values:
// dict <-> object, array <-> array, string, integer, real, bool as themselves;
// a date reads as a number: seconds since 1970 (fractions kept);
// data reads as a string holding its standard Base64 text (it writes back as a string).
// A property list has no null: nulls are dropped (recursively: object members and array elements)
// before writing.
class PropertyList {
public:
    // The value in the file; nullopt when the file is missing, unreadable or not a property list.
    static std::optional<nlohmann::json> read(const std::string& path);
    // The same, for callers that expect a dictionary or an array: anything else reads as empty.
    static nlohmann::json readObject(const std::string& path);
    static nlohmann::json readArray(const std::string& path);

    // Parses property-list bytes (XML or binary).
    static std::optional<nlohmann::json> parse(const std::string& bytes);
    // XML text of value (nulls dropped); nullopt when nothing is left to write (value is null).
    static std::optional<std::string> toXml(const nlohmann::json& value);

    // Run on the finished temporary file before it takes the place of the old one (Sandbox::Prepare).
    using Prepare = std::function<void(const std::string& temporary)>;
    // Writes value as XML atomically into an owner-only (0600) file. False when value is null or the
    // file cannot be written; the old file then stays as it was. A write the main thread queues instead
    // (Sandbox::writeFileAtomic) tells its failure to queuedWriteFailed, when given, on the writer's thread.
    static bool write(const std::string& path, const nlohmann::json& value, const Prepare& prepare = {},
                      const Sandbox::Failed& queuedWriteFailed = {});
    // The same write done by the writer thread (Sandbox::writeFileAtomicLater): the caller never waits
    // for the disk, and read() gives the value until it is written. False when value is null.
    static bool writeLater(const std::string& path, const nlohmann::json& value, const Prepare& prepare = {});

    // value without nulls.
    static nlohmann::json withoutNulls(const nlohmann::json& value);
};

}  // namespace platform
