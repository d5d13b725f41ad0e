#pragma once

#include <chrono>
#include <map>
#include <string>

namespace standin {

// One request as a handler and the request log see it. Parameters from the query and from a
// form-encoded body are merged; a body value wins over a query value of the same name.
struct Request {
    std::string method;  // HTTP method, "GET" or "POST"
    std::string path;    // servlet or file path, without the query
    std::map<std::string, std::string> params;
    std::string body;
    std::multimap<std::string, std::string> headers;  // names as sent
    std::chrono::system_clock::time_point time;

    // The parameter's value, or `fallback` when it is absent.
    std::string param(const std::string& name, const std::string& fallback = {}) const;
    // The parameter read as a whole decimal number, or `fallback` when absent or not a number.
    long long intParam(const std::string& name, long long fallback) const;
    // First header of that name (case-insensitive), or "".
    std::string header(const std::string& name) const;
};

}  // namespace standin
