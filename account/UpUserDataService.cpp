/*
 * Updates the reference data in two requests. The check sends the installed version, and when its
 * reply says yes and names a version, the download asks for that one, stores the body as a zip and
 * passes it to UserDataPackage. The delegate callbacks tell the two steps apart by comparing the
 * connection with the one each step stored. The object owns itself through self_ from creation,
 * and end() drops that reference after success and failure alike.
 */
#include "account/UpUserDataService.h"

#include "account/NewShare.h"
#include "account/QDVDeviceSync.h"
#include "account/RecordBridge.h"
#include "account/UserDataPackage.h"
#include "account/UserRecord.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace paperlark {

std::shared_ptr<UpUserDataService> UpUserDataService::initWithUserData() {
    auto service = std::shared_ptr<UpUserDataService>(new UpUserDataService());
    // A deliberate ownership ring: the caller may drop the returned pointer and the update still
    // runs. Only end() breaks it, and isRunning() reads the same member, so it is already true
    // while a registration is awaited.
    service->self_ = service;
    service->checkData_.reserve(2048);
    // The main thread waits for no registration: a device without a key has the check wait for the one
    // in the background.
    const bool waits = platform::onExistingMainLoopThread() && !UserRecord::usableKey(UserRecord::readKey()) &&
                       NewShare::isConnect() && !QDVDeviceSync::unansweredInThisTurn();
    if (!waits) {
        service->checkConnection_ = service->startRequest("GetFileUpdatePacketIsNew", getDataVer());
        return service;
    }
    std::weak_ptr<UpUserDataService> weak = service;
    // The registration's result is ignored: the check goes out either way, and startRequest sends
    // "(null)" as the key if none is stored by then.
    QDVDeviceSync::whenRegistered([weak](bool) {
        if (auto self = weak.lock())
            self->checkConnection_ = self->startRequest("GetFileUpdatePacketIsNew", getDataVer());
    });
    return service;
}

std::string UpUserDataService::getDataVer() {
    const auto text = platform::Sandbox::readFile(platform::Sandbox::documents() + "/config.xml");
    if (!text) return "0";
    static const std::string open = "<fileVersion>";
    static const std::string close = "</fileVersion>";
    const auto start = text->find(open);
    if (start == std::string::npos) return "0";
    // The search begins after the opening tag, so a stray closing tag before it is not taken as
    // the end.
    const auto end = text->find(close, start + open.size());
    if (end == std::string::npos) return "0";
    // For "<fileVersion>12</fileVersion>" start is 0, the opening tag is 13 long and end is 15,
    // which leaves substr(13, 2), "12". An empty element gives an empty text, not "0".
    return text->substr(start + open.size(), end - start - open.size());
}

std::string UpUserDataService::servletAddress() {
    return platform::Settings::shared().updateHost() + "/QDVFileUpdateServlet/FileUpdateServlet";
}

std::string UpUserDataService::archivePath() {
    return platform::Sandbox::documents() + "/user_info.zip";
}

std::shared_ptr<platform::URLConnection> UpUserDataService::startRequest(const std::string& method,
                                                                         const std::string& version) {
    // Asked for like every request's key: off the main thread a device without one registers first (when
    // online); on it the key stored (the check waited for the registration).
    const auto key =
        platform::onExistingMainLoopThread() ? UserRecord::usableKey(UserRecord::readKey()) : NewShare::getSessionKey();
    // The key, and versions from a file and from the server, are escaped so they stay one parameter each.
    const std::string url = servletAddress() + "?m=" + method +
                            "&sessionKey=" + (key ? platform::percentEscape(*key) : std::string("(null)")) +
                            "&dataVer=" + platform::percentEscape(version) + "&typeInfo=" + kPackageKind;
    platform::URLRequest request = platform::URLRequest::requestWithURL(url, kTimeout);
    request.method = "POST";
    // The check must hear the server's present answer; a locally cached reply could hide a newer
    // package.
    request.cachePolicy = platform::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    // weak_from_this() is empty unless a shared_ptr already owns the object, so requests start
    // only after initWithUserData has wrapped it.
    return platform::URLConnection::start(request, weak_from_this());
}

void UpUserDataService::connectionDidReceiveData(const std::shared_ptr<platform::URLConnection>& connection,
                                                 const std::string& data) {
    // A body may come in several pieces, so each is appended to its own step's buffer. Data for a
    // connection that is no longer stored matches neither and is dropped.
    if (connection == checkConnection_) checkData_ += data;
    if (connection == downloadConnection_) downloadData_ += data;
    // A body beyond any package's size ends the update like a transport error.
    if (checkData_.size() > kMaxBodyBytes || downloadData_.size() > kMaxBodyBytes) end();
}

void UpUserDataService::connectionDidFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) {
    if (connection == checkConnection_)
        checkFinished();
    else if (connection == downloadConnection_)
        downloadFinished();
}

void UpUserDataService::connectionDidFailWithError(const std::shared_ptr<platform::URLConnection>&,
                                                   const platform::NetError&) {
    // A failure of either step ends the whole update; nothing is retried here.
    end();
}

void UpUserDataService::checkFinished() {
    // Dropped before the download starts, so that end() later cancels only a request still in
    // progress.
    checkConnection_.reset();
    const auto reply = platform::parseJson(checkData_);
    checkData_.clear();
    // A reply such as {"resultObj":{"result":true},"obj":"12"} leads to a download with
    // dataVer=12. A reply that does not parse, a false result or a missing obj ends the update.
    const auto version = reply ? platform::jsonText(*reply, "obj") : std::nullopt;
    if (!reply || !platform::jsonBool(platform::jsonObject(*reply, "resultObj"), "result") || !version) {
        end();
        return;
    }
    downloadData_.reserve(2048);
    downloadConnection_ = startRequest("DownloadFileUpdatePacket", *version);
}

void UpUserDataService::downloadFinished() {
    downloadConnection_.reset();
    const std::string archive = archivePath();
    // A download unpacked at once and then removed: written whole, without waiting for a flush.
    const bool written = platform::CacheFiles::write(archive, downloadData_);
    downloadData_.clear();
    if (written) {
        // The archive is removed once installed, and also when it is no zip at all; after Failed
        // it stays in Documents.
        switch (UserDataPackage::install(archive, RecordBridge::userDatabasePath())) {
            case UserDataPackage::Result::Installed:
                platform::log("解压成功");
                platform::Sandbox::removePath(archive);
                break;
            case UserDataPackage::Result::Failed:
                platform::log("解压失败");
                break;
            case UserDataPackage::Result::NotAnArchive:
                platform::Sandbox::removePath(archive);
                break;
        }
    }
    end();
}

// Also called while a request is still running, as when a body passes the size bound, hence the
// cancels.
void UpUserDataService::end() {
    if (checkConnection_) checkConnection_->cancel();
    if (downloadConnection_) downloadConnection_->cancel();
    checkConnection_.reset();
    downloadConnection_.reset();
    checkData_.clear();
    downloadData_.clear();
    // Must stay last: this may release the final reference and destroy the object, so neither this
    // method nor its callers may touch a member afterwards.
    self_.reset();
}

}  // namespace paperlark
