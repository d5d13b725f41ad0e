#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// Bytes stored as a BLOB (a std::string binds as TEXT).
struct SqlBlob {
    std::vector<std::uint8_t> bytes;
};

// One value bound to a statement parameter: NULL, integer, real, text or blob.
class SqlValue {
public:
    using Storage = std::variant<std::monostate, std::int64_t, double, std::string, SqlBlob>;

    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(int v) : value_(std::int64_t{v}) {}
    SqlValue(long v) : value_(std::int64_t{v}) {}
    SqlValue(long long v) : value_(std::int64_t{v}) {}
    SqlValue(unsigned v) : value_(std::int64_t{v}) {}
    SqlValue(bool v) : value_(std::int64_t{v ? 1 : 0}) {}
    SqlValue(double v) : value_(v) {}
    SqlValue(const char* v) : value_(v ? Storage(std::string(v)) : Storage()) {}
    SqlValue(std::string v) : value_(std::move(v)) {}
    SqlValue(SqlBlob v) : value_(std::move(v)) {}

    const Storage& storage() const { return value_; }
    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }

private:
    Storage value_;
};

using SqlValues = std::vector<SqlValue>;

}  // namespace platform
