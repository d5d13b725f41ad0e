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
// A file is deleted only after a 2xx answer (or after kMaxRefusedRuns refusals in a row); a file the
// service turns down or fails on is kept and the run goes on to the next; a file that cannot be read is set aside in
// Statistics/"Unreadable" and the run goes on.
class StatisticsService {
public:
    static std::shared_ptr<StatisticsService> init();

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
    // runs in a row (the count kept in refusalsFile()) is removed.
    static constexpr int kMaxRefusedRuns = 5;
    static std::string refusalsFile();

private:
    StatisticsService() = default;
    void setAside(const std::string& path);

    platform::Json content_;
    std::vector<std::string> entries_;
    std::size_t index_ = 0;
    std::optional<RecordBridge::VisitTexts> texts_;
};

}  // namespace paperlark
