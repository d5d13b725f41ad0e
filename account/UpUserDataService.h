#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/net/URLConnection.h"
#include "platform/net/URLConnectionDelegate.h"

namespace paperlark {

// Checks the update service for a newer reference-data package and, when there is one, downloads
// and installs it (UserDataPackage). Runs on the main loop and keeps itself alive until it ends.
// Nothing in the application starts it: the reference database comes from the resources.
class UpUserDataService : public platform::URLConnectionDelegate,
                          public std::enable_shared_from_this<UpUserDataService> {
public:
    static constexpr const char* kPackageKind = "userinfo_db";
    static constexpr double kTimeout = 15.0;
    // The largest reply body taken (the package is a zipped database of a few MiB).
    static constexpr std::size_t kMaxBodyBytes = std::size_t{32} * 1024 * 1024;

    // The updater, with its check request started (on the main thread without a key: once the device's
    // registration in the background has ended).
    static std::shared_ptr<UpUserDataService> initWithUserData();

    // The installed data version: the text between "<fileVersion>" and "</fileVersion>" in
    // Documents/"config.xml", "0" when the file or a tag is missing.
    static std::string getDataVer();
    static std::string servletAddress();
    static std::string archivePath();  // Documents/user_info.zip

    bool isRunning() const { return self_ != nullptr; }

    void connectionDidReceiveData(const std::shared_ptr<platform::URLConnection>& connection,
                                  const std::string& data) override;
    void connectionDidFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) override;
    void connectionDidFailWithError(const std::shared_ptr<platform::URLConnection>& connection,
                                    const platform::NetError& error) override;

private:
    UpUserDataService() = default;
    std::shared_ptr<platform::URLConnection> startRequest(const std::string& method, const std::string& version);
    void checkFinished();
    void downloadFinished();
    void end();

    std::shared_ptr<platform::URLConnection> checkConnection_;
    std::shared_ptr<platform::URLConnection> downloadConnection_;
    std::string checkData_;
    std::string downloadData_;
    std::shared_ptr<UpUserDataService> self_;
};

}  // namespace paperlark
