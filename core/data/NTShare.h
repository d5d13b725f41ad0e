#pragma once

#include <string>

namespace paperlark {

// The application delegate's settings flags and the read-history list.
class NTShare {
public:
    virtual ~NTShare() = default;

    virtual void writeVersionWith(bool hasNewVersion) = 0;
    virtual bool isHaveNewVersion() = 0;
    virtual void setLoadImageOn3GWith(bool wifiOnly) = 0;
    virtual bool isLoadImageOn3G() = 0;
    virtual void setGetMessageWith(bool messagesOff) = 0;
    virtual bool isGetMessage() = 0;
    virtual void writeReadHistoryWithID(const std::string& articleId, const std::string& listName) = 0;
};

}  // namespace paperlark
