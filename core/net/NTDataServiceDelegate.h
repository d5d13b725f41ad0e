#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

class NTDataService;

// The caller of the data service.
class NTDataServiceDelegate {
public:
    virtual ~NTDataServiceDelegate() = default;
    // The stored reply of the query (null when none); sent once by the asynchronous request, first.
    virtual void DataCacheswithData(const platform::Json& cached, const std::shared_ptr<NTDataService>& service) = 0;
    virtual void DataSucceedwithData(const platform::Json& reply, const std::shared_ptr<NTDataService>& service) {}
    virtual void DataFailWithMessage(const std::string& message, const std::shared_ptr<NTDataService>& service) {}
};

// The first-run specialty chooser's side of the specialty save. All optional.
class SpecialtySaveDelegate {
public:
    virtual ~SpecialtySaveDelegate() = default;
    virtual void setsuccess() {}
    virtual void setfailwithMessage(const std::string& message) {}
};

}  // namespace paperlark
