/*
 * Uploads the visit files waiting in the statistics folder, one blocking form post at a time,
 * under a lock shared by the whole process. A run takes the visit texts, lists the files,
 * completes each record with app, device and network values, sends it, and lets the answer decide
 * whether the file is removed, kept for later or set aside. Refusals are counted per file and
 * saved between runs, so a record that keeps being turned down is dropped in the end. The current
 * file and record live in members (entries_, index_, content_) that the steps share, so the steps
 * depend on the order in which getTableData calls them.
 */
#include "account/StatisticsService.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <utility>

#include "account/CarrierInfo.h"
#include "account/StatisticsVisit.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace paperlark {
namespace {

// One lock for all instances, because they work on the same folder and the same refusals file. It
// is held across the network requests, so a second caller waits for the whole run, and a run must
// not start another on its own thread.
std::mutex& runLock() {
    static std::mutex lock;
    return lock;
}

// An empty value leaves the record untouched, so whatever the visit file already held under that
// key stays.
void setIfAvailable(platform::Json& record, const char* key, const std::string& value) {
    if (!value.empty()) record[key] = value;
}

}  // namespace

std::shared_ptr<StatisticsService> StatisticsService::init(std::string launch) {
    return std::shared_ptr<StatisticsService>(new StatisticsService(std::move(launch)));
}

// The process mark keeps names from repeating when the counter starts again at 1 in a new process:
// with the mark "17-42" the launches are "17-42-1", "17-42-2" and so on. RefusalCounts compares
// these names across runs.
std::string StatisticsService::newLaunch() {
    // This process's own mark, then the launch's number within it.
    static const std::string process = [] {
        std::random_device device;
        return std::to_string(device()) + "-" + std::to_string(device());
    }();
    static std::atomic<unsigned long> launches{0};
    return process + "-" + std::to_string(++launches);
}

std::string StatisticsService::address() {
    return platform::Settings::shared().statisticsHost() + "/Api/What.do";
}

std::string StatisticsService::unreadableFolder() {
    return StatisticsVisit::folder() + "/Unreadable";
}

std::string StatisticsService::refusalsFile() {
    return StatisticsVisit::folder() + "/Kept/refusals.plist";
}

void StatisticsService::UpdataStatistics() {
    std::lock_guard guard(runLock());
    // The texts must be taken before the uploads, which copy them into each record, and before
    // setBeginTime below. The begin time is set even when the run stopped early for want of an
    // answer.
    startTime();
    getTableData();
    RecordBridge::setBeginTime();
}

void StatisticsService::startTime() {
    texts_ = RecordBridge::visitTexts();
}

std::vector<std::string> StatisticsService::getPlistData() {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code error;
    // The error-code overloads keep a missing folder from throwing: the loop is skipped and the
    // list is empty. Subfolders are not entered, so files set aside and the refusals file are not
    // taken for visits.
    for (fs::directory_iterator it(StatisticsVisit::folder(), error), end; !error && it != end; it.increment(error)) {
        std::error_code statError;
        // is_regular_file follows links, so a link to a regular file would pass without the second
        // test.
        if (it->is_regular_file(statError) && !it->is_symlink(statError) && it->path().extension() == ".plist") {
            files.push_back(it->path().string());
        }
    }
    // Directory order is unspecified; sorting makes each run try the files in the same order by
    // path.
    std::sort(files.begin(), files.end());
    return files;
}

namespace {
// How many launches in a row turned each waiting file down, by file name, with the launch that last
// counted: Statistics/Kept/refusals.plist, out of the folder's listing of visit files.
class RefusalCounts {
public:
    explicit RefusalCounts(std::string path) : path_(std::move(path)) {
        const auto stored = platform::PropertyList::read(path_);
        if (stored && stored->is_object()) counts_ = *stored;
    }
    // This launch turned name down: counted once a launch (every run when the launch has no name).
    int add(const std::string& name, const std::string& launch) {
        // Indexing creates a null entry for a new name, which the next step turns into a count of
        // 0.
        platform::Json& entry = counts_[name];
        // A count kept as a bare number (before launches were named) goes on from that number.
        if (!entry.is_object())
            entry = platform::Json{{"refusals", entry.is_null() ? 0 : platform::jsonIntValue(entry)}};
        const int count = static_cast<int>(platform::jsonInt(entry, "refusals"));
        // With 2 refusals stored for launch "a-1", another refusal in "a-1" returns 2 and changes
        // nothing, while one in "a-2" stores and returns 3.
        if (!launch.empty() && platform::jsonText(entry, "launch").value_or("") == launch) return count;
        entry["refusals"] = count + 1;
        entry["launch"] = launch;
        changed_ = true;
        return count + 1;
    }
    // The erase stands first so that it runs even when changed_ is already true; the other way
    // round, || would skip it.
    void forget(const std::string& name) { changed_ = counts_.erase(name) > 0 || changed_; }
    // Drops the counts of files gone by other ways (set aside, removed).
    void keepOnly(const std::vector<std::string>& paths) {
        std::set<std::string> names;
        for (const auto& path : paths) names.insert(std::filesystem::path(path).filename().string());
        for (auto it = counts_.begin(); it != counts_.end();) {
            if (names.contains(it.key())) {
                ++it;
            } else {
                // erase hands back the next entry, so the iterator is advanced only in the other
                // branch.
                it = counts_.erase(it);
                changed_ = true;
            }
        }
    }
    void save() const {
        // A run that changed no count leaves the file alone, and one that emptied the counts
        // removes it.
        if (!changed_) return;
        std::error_code error;
        if (counts_.empty()) {
            std::filesystem::remove(path_, error);
            return;
        }
        if (!platform::Sandbox::ensureDirectory(std::filesystem::path(path_).parent_path().string())) return;
        platform::PropertyList::write(path_, counts_);
    }

private:
    std::string path_;
    platform::Json counts_ = platform::Json::object();
    bool changed_ = false;
};

// An answer whose envelope says the record was not taken.
bool refused(const std::string& body) {
    const auto reply = platform::parseJson(body);
    if (!reply || !reply->is_object()) return false;
    const auto envelope = reply->find("resultObj");
    if (envelope == reply->end() || !envelope->is_object() || !envelope->contains("result")) return false;
    return !platform::jsonBool(*envelope, "result");
}
}  // namespace

void StatisticsService::getTableData() {
    entries_ = getPlistData();
    RefusalCounts counts(refusalsFile());
    // The loop runs on the member index_ because removePlist deletes the entry it points at.
    for (index_ = 0; index_ < entries_.size(); ++index_) {
        const std::string name = std::filesystem::path(entries_[index_]).filename().string();
        const auto visit = platform::PropertyList::read(entries_[index_]);
        if (!visit || !visit->is_object()) {
            setAside(entries_[index_]);
            continue;
        }
        // UpdataStatisticsRequest encodes content_, so it has to be filled first.
        content_ = uploadRecord(*visit);
        const auto result = UpdataStatisticsRequest();
        // This test comes before the status is looked at, since a status of 0 is read below as a
        // record that could not be encoded.
        if (result.error) {
            // No answer at all: the next files would fare no better.
            platform::log("Something wrong: %@", result.error->description);
            break;
        }
        const int status = result.response.statusCode;
        if (status == 0) {
            // The record could not be encoded: the file can never be sent as it is.
            setAside(entries_[index_]);
            continue;
        }
        if (status >= 500) {
            // The service is failing, not this record: kept for a later run, the next file still tried.
            platform::log("Statistics upload answered %@", status);
            continue;
        }
        if (status < 200 || status >= 300 || refused(result.body)) {
            // The service turned this record down: kept for a later run while the others go on. A record
            // turned down at kMaxRefusedLaunches launches in a row is one the service will never take.
            platform::log("Statistics upload refused (%@)", status);
            // A 404 and a 200 whose body says false count alike. If the file cannot be deleted its
            // count stays, so the next refusal reaches the limit again and retries the removal.
            if (counts.add(name, launch_) >= kMaxRefusedLaunches) {
                platform::log("Statistics: %@ dropped after refusals at %@ launches", name, kMaxRefusedLaunches);
                if (removePlist()) counts.forget(name);
            }
            continue;
        }
        if (removePlist()) counts.forget(name);
    }
    // The folder is listed again because entries_ still names files that were removed or set
    // aside. Files not reached after an early stop are still in the folder and keep their counts.
    counts.keepOnly(getPlistData());
    counts.save();
}

platform::URLConnection::Result StatisticsService::UpdataStatisticsRequest() {
    const auto body = encodeDictionary(content_);
    // The empty result carries neither an error nor a status, which is how getTableData tells an
    // unencodable record from a failed connection.
    if (!body) return {};
    return platform::URLConnection::sendSynchronous(platform::URLRequest::formPost(address(), *body, kTimeout));
}

bool StatisticsService::removePlist() {
    if (index_ >= entries_.size()) return false;
    std::error_code error;
    std::filesystem::remove(entries_[index_], error);
    // Removing a file that is already gone sets no error and so counts as success.
    return !error;
}

void StatisticsService::setAside(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string folder = unreadableFolder();
    // When the folder cannot be made, or the move fails, the file stays where it is and is met
    // again on the next run.
    if (!platform::Sandbox::ensureDirectory(folder)) return;
    std::error_code error;
    fs::rename(path, fs::path(folder) / fs::path(path).filename(), error);
    if (error) platform::log("Statistics: cannot set aside %@", fs::path(path).filename().string());
}

platform::Json StatisticsService::uploadRecord(const platform::Json& visit) const {
    // Works on a copy, so the tables in the visit stay and the keys set below replace any of the
    // same name. Without visit texts the three fields hold the word "null" as text, not a JSON
    // null.
    platform::Json record = visit;
    record["startTime"] = texts_ ? texts_->startTime : "null";
    record["endTime"] = texts_ ? texts_->endTime : "null";
    record["channelName"] = texts_ ? texts_->channelName : "null";
    record["netType"] = netType();
    record["netWorking"] = netWorking();
    auto& bundle = platform::Bundle::main();
    auto& device = platform::Device::current();
    setIfAvailable(record, "appVersion", bundle.shortVersion());
    setIfAvailable(record, "appName", bundle.displayName());
    const std::string systemName = RecordBridge::systemName();
    const std::string systemVersion = device.systemVersion();
    setIfAvailable(record, "systName", systemName);
    setIfAvailable(record, "systVersion", systemVersion);
    setIfAvailable(record, "deviceID", device.identifierForVendor());
    setIfAvailable(record, "deviceBrand", device.model());
    // The order and both commas are part of the digested text: name "A" and version "1" give
    // "A,1," followed by the password. An empty name or version still keeps its comma, though its
    // own field is then not set.
    record["ticket"] =
        md5HexDigest(systemName + "," + systemVersion + "," + platform::Settings::shared().cipherPassword());
    return record;
}

std::optional<std::string> StatisticsService::encodeDictionary(const platform::Json& record) {
    const auto json = toJSONString(record);
    if (!json) return std::nullopt;
    return platform::formEncode({{"data", *json}, {"m", "record"}});
}

// A value that dump cannot serialise makes it throw; returning nullopt instead lets the run set
// that one file aside and go on.
std::optional<std::string> StatisticsService::toJSONString(const platform::Json& value) {
    try {
        return value.dump(2);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string StatisticsService::md5HexDigest(const std::string& text) {
    return platform::md5Hex(text);
}

std::string StatisticsService::netType() {
    return CarrierInfo::netType();
}

std::string StatisticsService::netWorking() {
    return CarrierInfo::uploadText();
}

}  // namespace paperlark
