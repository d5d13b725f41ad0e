#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/RecordBridge.h"
#include "platform/foundation/Json.h"
#include "platform/net/URLConnection.h"

namespace paperlark {

// Uploads the waiting visit files to the statistics service, one synchronous request per file, on
// the thread that calls UpdataStatistics. Runs are serialised process-wide, so no file is sent twice.
// A file is deleted only after a 2xx answer (or once refused at kMaxRefusedLaunches launches in a row);
// a file the service turns down or fails on is kept and the run goes on to the next; a file that cannot
// be read is set aside in Statistics/"Unreadable" and the run goes on.
class StatisticsService {
public:
    // launch names the application's launch the run belongs to (newLaunch()): every return to the
    // foreground runs again, but a file's refusals count once a launch, so a refusal lasting minutes
    // loses nothing. A run of no named launch counts as a launch of its own.
    static std::shared_ptr<StatisticsService> init(std::string launch = {});
    // A name for a new launch of the application, unlike any other.
    static std::string newLaunch();

    void UpdataStatistics();

    // Steps of a run.
    void startTime();
    void getTableData();
    // The top-level regular ".plist" files of the folder, in name order.
    std::vector<std::string> getPlistData();
    platform::URLConnection::Result UpdataStatisticsRequest();
    bool removePlist();

    // The upload record: the visit file's dictionary with the device and visit fields added.
    platform::Json uploadRecord(const platform::Json& visit) const;
    static std::optional<std::string> encodeDictionary(const platform::Json& record);
    static std::optional<std::string> toJSONString(const platform::Json& value);
    static std::string md5HexDigest(const std::string& text);
    static std::string netType();
    static std::string netWorking();
    static std::string address();

    static constexpr double kTimeout = 60.0;
    static std::string unreadableFolder();
    // A file the service turns down is kept and the run goes on to the next; one turned down at this many
    // launches in a row (the count kept in refusalsFile()) is removed.
    static constexpr int kMaxRefusedLaunches = 5;
    static std::string refusalsFile();

private:
    explicit StatisticsService(std::string launch) : launch_(std::move(launch)) {}
    void setAside(const std::string& path);

    platform::Json content_;
    std::vector<std::string> entries_;
    std::size_t index_ = 0;
    std::optional<RecordBridge::VisitTexts> texts_;
    std::string launch_;
};

}  // namespace paperlark
