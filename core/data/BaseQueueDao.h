#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/QDVUserInitDataObject.h"
#include "platform/foundation/Json.h"

namespace paperlark {

// The host's older counterpart of the user centre's tree node.
using UserInitDataObject = QDVUserInitDataObject;

// The host's shipped literature database: keeps Caches/"literature.db" a copy of the bundle's file,
// renewed whenever the application's version changes. The version last seen is `Version` in the
// settings file. The older reference queries read that copy through BaseDao's queue, each a fixed
// statement with bound values; nothing in the application calls them.
class BaseQueueDao {
public:
    // Row dictionaries hold texts only (ids as decimal text), every key present (NULL reads as "").
    using Rows = std::vector<platform::Json>;
    using Nodes = std::vector<std::shared_ptr<UserInitDataObject>>;

    static std::shared_ptr<BaseQueueDao> init() { return std::make_shared<BaseQueueDao>(); }

    static std::string databasePath();
    void copyUserDB();

    // Reference queries (BaseQueueDaoQueries.cpp); nullopt when no row is found or the query cannot run.
    std::optional<Rows> getHospitalProvince();                            // name, Pid
    std::optional<Rows> getHospitalCityByKeyword(long long provinceId);   // name, Cid, PCName, ProvinceId
    std::optional<Rows> getHospital(long long cityId);                    // name, CityId, PCName, ProvinceId
    std::optional<Rows> getHospitalByKeyword(const std::string& text);    // id, name; "" gives nothing
    std::optional<Rows> getUniversity(long long provinceId);              // name, PCName, PCid
    std::optional<Rows> getUniversityByKeyword(const std::string& text);  // name, id; "" gives nothing
    // Wheel lists, each ordered by orderno; an empty list when nothing is found.
    Nodes getSpecials();
    Nodes getTitles();
    Nodes getSubjects();
    Nodes getRecords();
};

}  // namespace paperlark
