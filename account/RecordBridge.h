#pragma once

#include <optional>
#include <string>

namespace paperlark {

// What the statistics and the data-package updater take from the user record and the resource
// bundle, kept in one place so that each call names the one owner of that state (NewShare, the
// resource bundle, the backup mark).
class RecordBridge {
public:
    // The visit texts of the record; nullopt when the record file does not exist.
    struct VisitTexts {
        std::string startTime;
        std::string endTime;
        std::string channelName;
    };

    static std::optional<std::string> userID();
    static std::string currentTime();  // "yyyy-MM-dd HH:mm:ss"
    static void setEndTime(const std::string& time);
    static void setBeginTime();
    static std::optional<VisitTexts> visitTexts();
    static std::optional<std::string> sessionKey();

    static void copyUserDB();
    static std::string userDatabasePath();
    static std::optional<std::string> resourceBundle();
    static bool excludeFromBackup(const std::string& path);

    // The platform gives no system name of its own.
    static std::string systemName();
};

}  // namespace paperlark
