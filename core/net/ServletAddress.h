/*
 * Holds the servlet paths and joins them to the services host, so that callers name a servlet and
 * never the host.
 */
#pragma once

#include <string>

namespace paperlark {

// The maker's servlets, each addressed on the services host (a setting).
struct ServletAddress {
    // Each path starts with a slash because url adds no separator of its own.
    static constexpr const char* kLiterature = "/MorvenleafWirelessServiceForLiterature/LiteratureDataServlet";
    static constexpr const char* kDownload = "/MorvenleafWirelessServiceForLiterature/DownloadDataServlet";
    static constexpr const char* kUserNew = "/UserService/UserDataNewServlet";
    static constexpr const char* kDevice = "/UserService/UserDataServlet";
    static constexpr const char* kReview = "/ReviewService/ReviewDataServlet";
    static constexpr const char* kMessagePush = "/MessageService/MessagePushServlet";
    static constexpr const char* kMessageBaidu = "/MessageService/MessageBaiduServlet";

    // The services host followed by path.
    static std::string url(const std::string& path);
    // The address is built on every call, so a changed host setting reaches the next request but
    // not one already sent.
    static std::string literature() { return url(kLiterature); }
    static std::string userNew() { return url(kUserNew); }
    static std::string device() { return url(kDevice); }
    static std::string messagePush() { return url(kMessagePush); }
};

}  // namespace paperlark
