#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account/JsonRequest.h"
#include "core/net/NTDataServiceDelegate.h"
#include "core/net/NTSyncConnection.h"
#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"

namespace paperlark {

class AppContext;

// The list screens' request service: adds the login key, hands over the stored reply of the same query,
// sends the request, checks the reply envelope, stores the reply (lists slimmed, every item whole in its
// own file) and turns failures into short messages. One service object per request; main thread only.
// The caller's parameters are never changed: the login key goes into a copy.
class NTDataService : public NTSyncConnectionDelegate, public std::enable_shared_from_this<NTDataService> {
public:
    static constexpr const char* kOfflineMessage = "亲，好像未连接网络哦";
    static constexpr const char* kFailureMessage = "亲，网络连接不畅";
    static constexpr const char* kSyncFailureMessage = "网络连接不畅！";
    static constexpr double kSpecialtyTimeoutSeconds = 10.0;
    // The short message of a transport failure: offline, else a poor connection.
    static const char* failureMessage(int errorCode);
    // The short message of a refusal: the service's reason, or the failure words when it gave none.
    static std::string refusalMessage(const platform::Json& reply);

    // What a request ends with: the service's reply, or the short message of its failure.
    struct Outcome {
        platform::Json reply;
        std::optional<std::string> failure;
        // A refusal of the user's key: the session says so (the failure is ""), the screen says nothing.
        bool toldBySession = false;
        bool succeeded() const { return !failure.has_value(); }
    };
    using Completion = std::function<void(const Outcome&)>;
    // The stored reply of the query (null when none).
    using CachedReply = std::function<void(const platform::Json& cached)>;

    static std::shared_ptr<NTDataService> initTheService();
    ~NTDataService() override;

    // The asynchronous request with the reply cache: cached hears the stored reply once, first, then done
    // hears the outcome (both may come before this returns). requestCancel() silences both.
    void DataServiceWithParams(const platform::Json& params, const std::string& appURL, Completion done,
                               CachedReply cached = {});
    // The same, told to a delegate.
    void DataServiceWithParams(const platform::Json& params, const std::string& appURL,
                               std::weak_ptr<NTDataServiceDelegate> delegate);
    // The synchronous GET without cache, on the calling thread, which must not be the main one (the process
    // stops there); answers before it returns, with the key stored now ("null" when none).
    void DataSyncServiceWithParams(const platform::Json& params, const std::string& appURL,
                                   std::weak_ptr<NTDataServiceDelegate> delegate, std::any otherDel);
    // The same GET without holding the main thread: the delegate hears the same answers on the main loop
    // (offline: the failure at once, before this returns); a device without a login key has the request
    // wait for its registration in the background. requestCancel() silences it.
    void DataGetServiceWithParams(const platform::Json& params, const std::string& appURL,
                                  std::weak_ptr<NTDataServiceDelegate> delegate, std::any otherDel);
    // The choice of fields of medicine is ChoiceSave's; these hand it over (ChoiceSave::save, post,
    // isUnderWay, filePath, resendWaiting, sendWaiting). The save runs to its end whether or not the
    // caller keeps this service.
    void setPostSpecialtyWithData(const platform::Json& ids, const std::weak_ptr<SpecialtySaveDelegate>& delegate = {});
    static bool postSpecialtyInBackground(const platform::Json& ids,
                                          const std::weak_ptr<SpecialtySaveDelegate>& delegate = {},
                                          std::shared_ptr<void> keep = nullptr);
    static bool isSpecialtySaveUnderWay();
    static std::string specialtyFilePath();
    static void resendWaitingSpecialties(AppContext& context);
    static void sendWaitingSpecialties();

    // Stops the running request and forgets who hears it.
    void requestCancel();
    // For a list whose "obj" is the list whatever "result" says: a refusal carrying a list is delivered as
    // an answer (its items stored for the article page, the stored reply of the query left as it was).
    void setListWhateverTheFlag(bool on) { listWhateverTheFlag_ = on; }

    std::shared_ptr<NTDataServiceDelegate> delegate() const { return delegate_.lock(); }
    // Who hears the request from now on (a completion given with it is dropped).
    void setDelegate(std::weak_ptr<NTDataServiceDelegate> delegate);
    // The caller's parameters as handed over (without the login key).
    const platform::Json& dic() const { return dic_; }
    void setDic(platform::Json dic) { dic_ = std::move(dic); }
    const std::any& otherDel() const { return otherDel_; }
    void setOtherDel(std::any other) { otherDel_ = std::move(other); }
    // The key of the stored reply of the current parameters.
    std::string cacheKey() const;

    void urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<NTSyncConnection>& request,
                                                         const platform::Json& reply) override;
    void urlConnectionDidFinishLoadingError(const std::shared_ptr<NTSyncConnection>& request,
                                            const platform::NetError& error) override;
    void urlSyncConnectionDidFinishLoadingSuccessWithData(const platform::Json& reply) override;
    void urlSyncConnectionDidFinishLoadingError() override;

private:
    NTDataService() = default;
    // dic_ with the login key added.
    platform::Json withSessionKey(const std::string& key) const;
    // Sends dic_ with the login key once the session has one, through connect.
    using Connect = std::shared_ptr<NTSyncConnection> (*)(const platform::Json&, const std::string&,
                                                          std::weak_ptr<NTSyncConnectionDelegate>);
    void sendWithSessionKey(const std::string& appURL, Connect connect);
    // The delegate forms' start: the delegate, the caller's object and params taken over any request under
    // way; offline, the failure told and false.
    bool takeRequest(const platform::Json& params, std::weak_ptr<NTDataServiceDelegate> delegate, std::any otherDel);
    void dropRequest();
    void handOverCache();
    void fail(const std::string& message);
    void succeed(const platform::Json& reply);
    // Tells the completion, or else the delegate.
    void finish(const Outcome& outcome);

    std::weak_ptr<NTDataServiceDelegate> delegate_;
    Completion done_;
    CachedReply cached_;
    std::shared_ptr<NTSyncConnection> request_;
    // A request waiting for the login key; dropping it drops the request before it is sent.
    std::shared_ptr<int> sending_;
    platform::Json dic_ = platform::Json::object();
    // The stored reply's key, taken when the request was made.
    std::string replyKey_;
    std::any otherDel_;
    bool listWhateverTheFlag_ = false;
};

}  // namespace paperlark
