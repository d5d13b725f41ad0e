#pragma once

#include "stand-in/Server.h"

#include <filesystem>
#include <optional>
#include <string>

namespace standin {

// The data-package update servlet: "GetFileUpdatePacketIsNew" answers the newer version as `obj`
// (result false when the caller's dataVer is current) and "DownloadFileUpdatePacket" the package's
// zip bytes. The package is the one published into the data folder, else the build's reference
// database zipped as userInfo.db under kDefaultVersion.
class FileUpdateServlet {
public:
    static constexpr const char* kPackageKind = "userinfo_db";
    static constexpr const char* kDefaultVersion = "2";

    struct Package {
        std::string version;
        std::string zip;
    };

    static void install(Server& server);
    // Publishes a package (any bytes, good or bad) for the next requests.
    static bool publish(const std::filesystem::path& dataFolder, const std::string& version, const std::string& zip);
    static std::optional<Package> package(const std::filesystem::path& dataFolder);
};

}  // namespace standin
