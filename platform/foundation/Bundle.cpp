#include "platform/foundation/Bundle.h"

#include <atomic>
#include <filesystem>
#include <unordered_map>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace platform {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::mutex rootMutex;
std::string resourceRootPath;
std::atomic<double> scale{2.0};

json defaultInfo() {
    return {
        {"CFBundleShortVersionString", "1.6.1"},
        {"CFBundleVersion", "1.6.1"},
        {"CFBundleDisplayName", "Paperlark"},
        {"CFBundleName", "Paperlark"},
        {"CFBundleIdentifier", "org.paperlark.Paperlark"},
    };
}

std::string textOf(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number() || value.is_boolean()) return value.dump();
    return {};
}

// The files below each resource folder by name (the first one the walk meets keeps the name), made
// at the first search that needs it: a name missing from the top of a folder would otherwise cost a
// walk of the whole folder, and the start-up looks up many pictures, several of them missing at one
// scale.
std::mutex indexMutex;
std::unordered_map<std::string, std::unordered_map<std::string, std::string>> folderIndexes;

void forgetIndexes() {
    std::lock_guard lock(indexMutex);
    folderIndexes.clear();
}

std::optional<std::string> findIn(const std::string& root, const std::string& fileName) {
    std::error_code ec;
    fs::path direct = fs::path(root) / fileName;
    if (fs::is_regular_file(direct, ec)) return direct.string();
    std::lock_guard lock(indexMutex);
    for (int pass = 0; pass < 2; ++pass) {
        auto index = folderIndexes.find(root);
        if (index == folderIndexes.end()) {
            index = folderIndexes.emplace(root, std::unordered_map<std::string, std::string>{}).first;
            fs::recursive_directory_iterator it(root, ec), end;
            for (; !ec && it != end; it.increment(ec)) {
                std::error_code fileError;
                if (it->is_regular_file(fileError))
                    index->second.emplace(it->path().filename().string(), it->path().string());
            }
        }
        auto found = index->second.find(fileName);
        if (found == index->second.end()) return std::nullopt;
        std::error_code fileError;
        if (fs::is_regular_file(found->second, fileError)) return found->second;
        folderIndexes.erase(index);  // removed since the folder was read: read it again
    }
    return std::nullopt;
}

}  // namespace

Bundle& Bundle::main() {
    static Bundle bundle;
    return bundle;
}

void Bundle::setResourceRoot(const std::string& path) {
    {
        std::lock_guard lock(rootMutex);
        resourceRootPath = path;
    }
    main().reload();
}

std::vector<std::string> Bundle::resourceRoots() {
    std::lock_guard lock(rootMutex);
    if (!resourceRootPath.empty()) return {resourceRootPath};
    return {PAPERLARK_BUILD_RESOURCES, PAPERLARK_SOURCE_RESOURCES};
}

// The folders' subfolders are read once, until reload() or a new folder: resources do not change while
// the program runs (a file removed since is noticed, and the folder read again).
std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type) {
    if (name.empty()) return std::nullopt;
    std::string fileName = type.empty() ? name : name + "." + type;
    for (const auto& root : resourceRoots()) {
        if (auto path = findIn(root, fileName)) return path;
    }
    return std::nullopt;
}

std::optional<std::string> Bundle::pathForImage(const std::string& name) {
    std::string stem = name;
    std::string type = "png";
    if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
        stem = name.substr(0, dot);
        type = name.substr(dot + 1);
    }
    if (stem.size() > 3 && stem.ends_with("@2x")) stem.resize(stem.size() - 3);
    std::string doubled = stem + "@2x";
    bool retina = screenScale() >= 2.0;
    if (auto path = pathForResource(retina ? doubled : stem, type)) return path;
    return pathForResource(retina ? stem : doubled, type);
}

void Bundle::setScreenScale(double value) {
    scale.store(value);
}
double Bundle::screenScale() {
    return scale.load();
}

json& Bundle::info() {
    if (!info_) {
        json values = defaultInfo();
        std::optional<json> file;
        if (auto path = pathForResource("Info", "json")) {
            if (auto text = Sandbox::readFile(*path)) {
                json parsed = json::parse(*text, nullptr, false);
                if (parsed.is_object()) file = parsed;
            }
        } else if (auto plistPath = pathForResource("Info", "plist")) {
            file = PropertyList::read(*plistPath);
        }
        if (file && file->is_object()) values.update(*file);
        info_ = values;
    }
    return *info_;
}

json Bundle::infoValue(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto& values = info();
    auto it = values.find(key);
    return it == values.end() ? json() : *it;
}

std::string Bundle::shortVersion() {
    return textOf(infoValue("CFBundleShortVersionString"));
}
std::string Bundle::version() {
    return textOf(infoValue("CFBundleVersion"));
}
std::string Bundle::displayName() {
    return textOf(infoValue("CFBundleDisplayName"));
}
std::string Bundle::bundleIdentifier() {
    return textOf(infoValue("CFBundleIdentifier"));
}

void Bundle::reload() {
    forgetIndexes();
    std::lock_guard lock(mutex_);
    info_.reset();
}

}  // namespace platform
