#pragma once

namespace paperlark {

// Where a picker search looks: every row, the rows of one province or the rows of one city.
struct PickerScope {
    enum class Kind { All, Province, City };
    Kind kind = Kind::All;
    long long id = 0;

    static PickerScope all() { return {Kind::All, 0}; }
    static PickerScope province(long long provinceId) { return {Kind::Province, provinceId}; }
    static PickerScope city(long long cityId) { return {Kind::City, cityId}; }
};

}  // namespace paperlark
