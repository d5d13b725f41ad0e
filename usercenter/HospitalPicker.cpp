/*
 * Moves a list of rows between levels as the user taps, types or goes back, and derives the
 * placeholder and button states from each move. The level isn't stored: it is read from the keys
 * of the first row, where Pid marks a province, Cid a city, CityId a hospital and PCid a school.
 * When a search leaves the list empty, the rows saved before it supply those keys. open starts a
 * session by resetting the lists, and confirm clears them again.
 */
#include "usercenter/HospitalPicker.h"

#include "account/UBaseQueueDao.h"

namespace paperlark {

using platform::Json;

namespace {

bool has(const Json& row, const char* key) {
    return row.is_object() && row.contains(key);
}

// Ids may arrive as text or as integers, and both come out as text: 12 and "12" give the same
// result. A missing key or a value of another kind gives an empty string.
std::string rowText(const Json& row, const char* key) {
    if (!has(row, key)) return {};
    const Json& value = row[key];
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    return {};
}

// Text that doesn't start with a number, or one too large for long long, makes stoll throw and
// counts as 0, just like a missing key.
long long number(const Json& row, const char* key) {
    const std::string value = rowText(row, key);
    try {
        return value.empty() ? 0 : std::stoll(value);
    } catch (...) {
        return 0;
    }
}

// A query without a result is treated like one that found no rows.
std::vector<Json> orEmpty(std::optional<std::vector<Json>> rows) {
    return rows ? std::move(*rows) : std::vector<Json>{};
}

}  // namespace

// An index past the end gives an empty name, which matters after confirm has emptied the rows
// while a table may still show them.
std::string HospitalPicker::rowName(std::size_t row) const {
    return row < rows_.size() ? rowText(rows_[row], "name") : "";
}

// The pointer leads into rows_ or saved_ and is invalid once that list is replaced, so callers
// copy the row before they query.
const Json* HospitalPicker::firstRow() const {
    if (!rows_.empty()) return &rows_.front();
    if (!saved_.empty()) return &saved_.front();
    return nullptr;
}

void HospitalPicker::list(Rows rows) {
    rows_ = std::move(rows);
}

void HospitalPicker::provinces() {
    list(orEmpty(UBaseQueueDao::init()->getHospitalProvince()));
}

void HospitalPicker::showPlace(const std::string& name) {
    leftShown_ = true;
    leftTitle_ = name;
    placeholder_ = mode_ == Mode::Hospital ? "搜索" + name + "的医院" : "搜索" + name + "的医学院";
}

void HospitalPicker::showLevel(const std::string& name) {
    showPlace(name);
    if (wording_ == Wording::DoctorProfile)
        placeholder_ = mode_ == Mode::Hospital ? "搜索" + name + "医院" : "搜索" + name + "医学院";
}

void HospitalPicker::hidePlace() {
    leftShown_ = false;
    placeholder_ = mode_ == Mode::Hospital ? "搜索医院" : "搜索医学院";
}

void HospitalPicker::open(const std::string& labelText) {
    auto dao = UBaseQueueDao::init();
    rows_.clear();
    saved_.clear();
    cityName_.clear();
    rightSelected_ = false;
    const bool chosen = !labelText.empty() && labelText != prompt();
    initialText_ = chosen ? labelText : std::string();
    if (!chosen) {
        provinces();
    } else if (mode_ == Mode::Hospital) {
        Rows found = orEmpty(dao->getHospitalByKeyword(labelText));
        // One match opens the whole level it lies on, named by PCName of the first row. Several
        // matches are listed as they are, with no place name and thus no left button; no match
        // falls back to the provinces.
        if (found.size() == 1) {
            list(orEmpty(dao->getHospital(number(found.front(), "id"))));
            if (!rows_.empty()) cityName_ = rowText(rows_.front(), "PCName");
        } else if (found.empty()) {
            provinces();
        } else {
            list(std::move(found));
        }
    } else {
        Rows found = orEmpty(dao->getUniversityByKeyword(labelText));
        if (found.size() == 1) {
            list(orEmpty(dao->getUniversity(number(found.front(), "id"))));
            if (!rows_.empty()) cityName_ = rowText(rows_.front(), "PCName");
        } else if (found.empty()) {
            provinces();
        } else {
            list(std::move(found));
        }
    }
    if (!cityName_.empty()) {
        showPlace(cityName_);
    } else {
        hidePlace();
        // The forms' school panel's first placeholder names no place.
        if (mode_ == Mode::University && wording_ == Wording::Forms) placeholder_ = "搜索的医学院";
    }
    // The search field starts with the label's text, but nothing is searched for: the list is the level
    // the label's place lies on (a city's hospitals, a province's schools), where the panel draws the
    // row of that name as the one already chosen.
}

void HospitalPicker::search(const std::string& typed, const Json& k) {
    auto dao = UBaseQueueDao::init();
    // An empty list must not overwrite the saved one. If "ab" finds nothing, rows_ is empty, and
    // typing "abc" still learns the level from saved_.
    if (!rows_.empty()) saved_ = rows_;
    Rows found;
    // The order of the tests sets the scope: a province row searches everywhere, a city row within
    // its province, and a hospital row within its city.
    if (has(k, "Pid")) {
        const std::string pid = rowText(k, "Pid");
        found = orEmpty(dao->searchHospitalOnHosList(PickerScope::all(), typed, pid, "Pid", pid, "Pid", "1", "search"));
    } else if (has(k, "Cid")) {
        found = orEmpty(dao->searchHospitalOnHosList(PickerScope::province(number(k, "ProvinceId")), typed,
                                                     rowText(k, "Cid"), "Cid", rowText(k, "ProvinceId"), "ProvinceId",
                                                     "1", "search"));
    } else {
        found =
            orEmpty(dao->searchHospitalOnHosList(PickerScope::city(number(k, "CityId")), typed, rowText(k, "CityId"),
                                                 "CityId", rowText(k, "ProvinceId"), "ProvinceId", "1", "search"));
    }
    list(std::move(found));
    rightSelected_ = rows_.empty();
}

void HospitalPicker::textChanged(const std::string& typed) {
    auto dao = UBaseQueueDao::init();
    const Json* first = firstRow();
    // A copy, because the queries below replace the lists that first points into.
    const Json k = first ? *first : Json();
    if (mode_ == Mode::Hospital) {
        if (typed.empty()) {
            // An emptied field offers no name to confirm, so the right button goes back to its
            // unselected state, and the level's full list returns.
            rightSelected_ = false;
            // A province row (Pid) lists the provinces again, whatever else it holds.
            if (!has(k, "Pid") && has(k, "Cid"))
                list(orEmpty(dao->getHospitalCityByKeyword(number(k, "ProvinceId"))));
            else if (!has(k, "Pid") && has(k, "CityId"))
                list(orEmpty(dao->getHospital(number(k, "CityId"))));
            else
                provinces();
            return;
        }
        if (has(k, "Pid") || has(k, "Cid") || has(k, "CityId")) {
            search(typed, k);
        } else {
            list(orEmpty(dao->getHospitalByKeyword(typed)));
            rightSelected_ = rows_.empty();
        }
        return;
    }
    if (typed.empty()) {
        rightSelected_ = false;
        // Schools have one level below the provinces, so PCid alone tells whether a province is
        // open.
        if (has(k, "PCid"))
            list(orEmpty(dao->getUniversity(number(k, "PCid"))));
        else
            provinces();
        return;
    }
    if (!rows_.empty()) saved_ = rows_;
    if (has(k, "PCid"))
        list(orEmpty(dao->SearchUniversity(PickerScope::province(number(k, "PCid")), typed)));
    else
        list(orEmpty(dao->getUniversityByKeyword(typed)));
    rightSelected_ = rows_.empty();
}

std::optional<std::string> HospitalPicker::choose(std::size_t index) {
    // Nothing is returned here as well, so a caller can't tell a bad index from a step down.
    if (index >= rows_.size()) return std::nullopt;
    // Copied, since openPlace replaces rows_ and still needs the tapped row's name.
    const Json row = rows_[index];
    auto dao = UBaseQueueDao::init();
    // A level without entries keeps the tapped place's own name for the left button.
    auto openPlace = [&](Rows rows) {
        list(std::move(rows));
        cityName_ = rows_.empty() ? rowText(row, "name") : rowText(rows_.front(), "PCName");
        if (!cityName_.empty()) showLevel(cityName_);
        return std::optional<std::string>();
    };
    if (mode_ == Mode::Hospital) {
        // A hospital row carrying "search" is a search result and is chosen by name, even if it
        // also holds a place key.
        if (!has(row, "search")) {
            if (has(row, "Pid")) return openPlace(orEmpty(dao->getHospitalCityByKeyword(number(row, "Pid"))));
            if (has(row, "Cid")) return openPlace(orEmpty(dao->getHospital(number(row, "Cid"))));
        }
    } else if (has(row, "Pid")) {
        return openPlace(orEmpty(dao->getUniversity(number(row, "Pid"))));
    }
    cityName_.clear();
    return rowText(row, "name");
}

// Goes up one level: from hospitals to the cities of their province, from cities to the provinces.
// Schools, or no row to judge by, lead straight to the provinces; a row with neither Cid nor
// CityId changes nothing.
void HospitalPicker::back() {
    const Json* first = firstRow();
    if (mode_ == Mode::University || !first) {
        provinces();
        hidePlace();
        if (mode_ == Mode::University && wording_ == Wording::DoctorProfile) placeholder_ = "搜索学医院";
        return;
    }
    const Json k = *first;
    if (has(k, "Cid")) {
        provinces();
        hidePlace();
    } else if (has(k, "CityId")) {
        list(orEmpty(UBaseQueueDao::init()->getHospitalCityByKeyword(number(k, "ProvinceId"))));
        if (!rows_.empty() && has(rows_.front(), "PCName")) showPlace(rowText(rows_.front(), "PCName"));
    }
}

std::optional<std::string> HospitalPicker::confirm(const std::string& searchText) {
    std::optional<std::string> typed;
    // The typed text counts only after a search without results; otherwise the caller gets nothing
    // and the label keeps its text.
    if (!searchText.empty() && rightSelected_) typed = searchText;
    rows_.clear();
    saved_.clear();
    cityName_.clear();
    return typed;
}

}  // namespace paperlark
