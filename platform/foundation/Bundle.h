#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

// The application's bundle: its Info values and its resource files.
class Bundle {
public:
    static Bundle& main();

    // Info values: built-in defaults, overridden by "Info.json" or "Info.plist" among the resources.
    nlohmann::json infoValue(const std::string& key);
    std::string shortVersion();      // CFBundleShortVersionString
    std::string version();           // CFBundleVersion
    std::string displayName();       // CFBundleDisplayName
    std::string bundleIdentifier();  // CFBundleIdentifier

    // The resource folder. Without one set (or after setting ""), the build's resources folder is
    // searched first, then the source tree's resources/.
    static void setResourceRoot(const std::string& path);
    std::vector<std::string> resourceRoots();

    // A file named "name.type" (or just name when type is empty) in a resource folder or below it.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type);
    // A picture by name, with or without extension (".png" when none): on a 2x screen "name@2x" is
    // preferred, else the plain one; either falls back to the other.
    std::optional<std::string> pathForImage(const std::string& name);

    // The screen scale the picture lookup uses (2 unless the screen says otherwise).
    static void setScreenScale(double scale);
    static double screenScale();

    // Forgets the cached Info values.
    void reload();

private:
    Bundle() = default;
    nlohmann::json& info();

    std::mutex mutex_;
    std::optional<nlohmann::json> info_;
};

}  // namespace platform
