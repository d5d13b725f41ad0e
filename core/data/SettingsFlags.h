#pragma once

#include <string>

#include "platform/foundation/Json.h"

namespace platform {
class UserDefaults;
}

namespace paperlark {

// The settings flags kept in the settings file (each setter creates the file when it is missing, each
// reader answers no when the file or key is), the brightness store, whether the specialties were saved, and the small
// flags and values kept in memory for the life of the process.
//
// The memory flags are touched by the main thread only (request starts, screens), which they assert.
class SettingsFlags {
public:
    void writeVersionWith(bool hasNewVersion);
    bool isHaveNewVersion();
    void setLoadImageOn3GWith(bool wifiOnly);
    bool isLoadImageOn3G();
    void setGetMessageWith(bool messagesOff);
    bool isGetMessage();
    // Toggles "isgetMessage" and binds or unbinds the push channel to match.
    void setgetMessage();
    bool getMessage();

    // The screen's brightness under key, when the settings file exists.
    void setBrightness(const std::string& key);
    // -1 without a settings file, else the stored number (0 when missing).
    double getBrightness(const std::string& key);

    bool isSpecialtySuccess();

    // Memory flags and values.
    void setWarnIsNotConnected(bool shown);
    bool warnIsNotConnected();
    bool hasCycleContentHelp();
    void setCycleContentHelp(bool flag);
    void setLiteratureIdArray(const platform::Json& list);
    platform::Json literatureIdArray();
    void setJournalCurrentSeg(long long index);
    long long journalCurrentSeg();  // a stored 0 reads as 2
    bool isSKNULL();
    platform::UserDefaults& userDefaults();

private:
    bool isNotConnectWarn_ = false;
    bool cycleContentHelpFlag_ = false;
    bool isSKNULL_ = false;
    platform::Json literatureIdArray_ = platform::Json::array();
    long long currentJournalSegIndex_ = 0;
};

}  // namespace paperlark
