#include "platform/net/NetError.h"

namespace platform {

namespace {
const char* describe(int code) {
    switch (code) {
        case NetError::Cancelled: return "cancelled";
        case NetError::BadURL: return "bad URL";
        case NetError::TimedOut: return "timed out";
        case NetError::UnsupportedURL: return "unsupported URL";
        case NetError::CannotFindHost: return "cannot find host";
        case NetError::CannotConnectToHost: return "cannot connect to host";
        case NetError::NetworkConnectionLost: return "network connection lost";
        case NetError::HTTPTooManyRedirects: return "too many HTTP redirects";
        case NetError::NotConnectedToInternet: return "not connected to the internet";
        case NetError::BadServerResponse: return "bad server response";
        case NetError::CannotDecodeContentData: return "cannot decode content data";
        case NetError::SecureConnectionFailed: return "secure connection failed";
        case NetError::CannotCreateFile: return "cannot create file";
        case NetError::CannotWriteToFile: return "cannot write to file";
        case NetError::CannotMoveFile: return "cannot move file";
        default: return "unknown error";
    }
}
}  // namespace

NetError NetError::make(int code) { return NetError{code, kURLDomain, describe(code)}; }

NetError NetError::make(int code, std::string description) {
    return NetError{code, kURLDomain, std::move(description)};
}

}  // namespace platform
