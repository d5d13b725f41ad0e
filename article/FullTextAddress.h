#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/data/AppContext.h"
#include "core/net/NTDataService.h"
#include "platform/net/DownloadDelegate.h"

namespace paperlark {

// The request for a full text's file address, and the download its answer starts. It belongs to the
// downloads, not to the page that asked: the reader may leave the article while it waits, and the file
// still comes. It carries the reader it was asked for; its answer starts the download (and says its
// failure) only while that reader still reads. One request per reader and attachment is under way at a
// time; a page that opens meanwhile follows it.
class FullTextAddress : public NTDataServiceDelegate, public std::enable_shared_from_this<FullTextAddress> {
public:
    // What the page that asked hears, while it listens: a download runs (started), or none came of it,
    // with the words to show ("" for none).
    using Ended = std::function<void(bool started, const std::string& message)>;

    // Asks for the address of attachId's file for the reader userID; the download it starts reports to
    // receiver. Online only (the caller tells the reader when offline).
    static void ask(AppContext& context, const std::string& userID, const std::string& attachId,
                    std::weak_ptr<platform::DownloadDelegate> receiver, Ended ended);
    static bool isAsking(const std::optional<std::string>& userID, const std::string& attachId);
    // A page opened while the request waits follows it in the place of the one that asked.
    static void follow(const std::optional<std::string>& userID, const std::string& attachId,
                       std::weak_ptr<platform::DownloadDelegate> receiver, Ended ended);
    // The receiver stops listening (its page is left); the request goes on, and a failure is then said
    // over the window.
    static void detach(const std::weak_ptr<platform::DownloadDelegate>& receiver);

    void DataCacheswithData(const platform::Json&, const std::shared_ptr<NTDataService>&) override {}
    void DataSucceedwithData(const platform::Json& reply, const std::shared_ptr<NTDataService>& service) override;
    void DataFailWithMessage(const std::string& message, const std::shared_ptr<NTDataService>& service) override;

private:
    FullTextAddress() = default;
    // Whether the reader it was asked for is still the reader.
    bool forTheReader() const;
    // The request ends: out of the ones under way, the page (or the window) told.
    void end(bool started, const std::string& message);

    std::weak_ptr<AppContext> context_;
    std::string userID_;
    std::string attachId_;
    std::weak_ptr<platform::DownloadDelegate> receiver_;
    Ended ended_;
    std::shared_ptr<NTDataService> service_;
};

}  // namespace paperlark
