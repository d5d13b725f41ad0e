#pragma once

#include <memory>
#include <string>

namespace paperlark {

// The host's shipped literature database: keeps Caches/"literature.db" a copy of the bundle's file,
// renewed whenever the application's version changes. The version last seen is `Version` in the
// settings file. (The older reference queries on this file have no caller and are not offered.)
class BaseQueueDao {
public:
    static std::shared_ptr<BaseQueueDao> init() { return std::make_shared<BaseQueueDao>(); }

    static std::string databasePath();
    void copyUserDB();
};

}  // namespace paperlark
