#pragma once

#include <string>

namespace platform {

// A failed transfer, as the platform reports it: a negative code in the URL error domain.
struct NetError {
    int code = 0;
    std::string domain;
    std::string description;

    static constexpr const char* kURLDomain = "NSURLErrorDomain";

    enum Code : int {
        Unknown = -1,
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        UnsupportedURL = -1002,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        HTTPTooManyRedirects = -1007,
        NotConnectedToInternet = -1009,
        BadServerResponse = -1011,
        CannotDecodeContentData = -1016,
        SecureConnectionFailed = -1200,
        CannotCreateFile = -3000,
        CannotWriteToFile = -3003,
        CannotMoveFile = -3005,
    };

    // An error in the URL domain with the platform's usual description for the code.
    static NetError make(int code);
    static NetError make(int code, std::string description);
};

}  // namespace platform
