#pragma once

namespace standin::paths {

// The services' servlet paths, as the application addresses them.
inline constexpr const char* kLiterature = "/MorvenleafWirelessServiceForLiterature/LiteratureDataServlet";
inline constexpr const char* kDownload = "/MorvenleafWirelessServiceForLiterature/DownloadDataServlet";
inline constexpr const char* kUserNew = "/UserService/UserDataNewServlet";
inline constexpr const char* kUser = "/UserService/UserDataServlet";
inline constexpr const char* kReview = "/ReviewService/ReviewDataServlet";
inline constexpr const char* kMessagePush = "/MessageService/MessagePushServlet";
inline constexpr const char* kMessageBaidu = "/MessageService/MessageBaiduServlet";
// The application store's version lookup (the default of the storeLookupUrl setting).
inline constexpr const char* kStoreLookup = "/lookup";
inline constexpr const char* kStatistics = "/Api/What.do";
inline constexpr const char* kFileUpdate = "/QDVFileUpdateServlet/FileUpdateServlet";
// The stand-in's own control endpoint (failure modes from outside the process).
inline constexpr const char* kControl = "/standin/control";

}  // namespace standin::paths
