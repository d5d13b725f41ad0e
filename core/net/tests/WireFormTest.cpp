/*
 * Checks from one table how the net classes put their requests on the wire: HTTP method, place of
 * the parameters, time-out and cache policy. A row sends one request, which is then examined
 * twice, as the server received it and as the client set it. The rows run one after another, and
 * each starts with an empty server log and ends when its answer has been handled. Until then the
 * objects it made are held in a list, so an answer still finds them.
 */
#include "core/net/tests/NetFixture.h"
#include "core/net/tests/Recorders.h"

#include <functional>
#include <thread>

#include "core/net/DeleteService.h"
#include "core/net/DeviceSync.h"
#include "core/net/LoginSyncConnection.h"
#include "core/net/RequestForm.h"
#include "core/net/SearchService.h"
#include "core/net/ServletAddress.h"
#include "core/net/SetService.h"
#include "core/net/SyncConnection.h"
#include "stand-in/SentRequests.h"

namespace paperlark::testing {
namespace {

using platform::Json;

// One row of the table: how to send a request and what must then be seen of it. The pair of path
// and m finds the request in the server's log.
struct WireCase {
    const char* name;
    // Sends the request; what must live until its answer goes into keep.
    std::function<void(std::vector<std::shared_ptr<void>>& keep)> send;
    const char* path;
    const char* m;
    // The HTTP method. It is separate from m, the parameter that names the operation: DownloadPDF
    // goes as GET, the other rows as POST.
    const char* method;
    bool formBody;  // the pairs in a form-encoded body (else in the address, the body empty)
    double timeoutSeconds;
};

class WireFormTest : public NetTest {};

TEST_F(WireFormTest, EachRequestGoesWithItsMethodBodyAndTimeOut) {
    // A device the service registered (what carries the key waits for one otherwise).
    userCentre->storedKey = services().accounts->issueKey(0);
    using Keep = std::vector<std::shared_ptr<void>>;
    const std::string literature = ServletAddress::literature();
    // The lambdas refer to literature instead of copying it. They are called only inside this
    // function, while it still exists.
    const WireCase cases[] = {
        {"stored-reply request",
         [&](Keep& keep) {
             auto delegate = std::make_shared<SyncRecorder>();
             keep.push_back(delegate);
             keep.push_back(SyncConnection::initWithParams({{"m", "GetUserKeywordList"}, {"sessionKey", "K1"}},
                                                           literature, delegate));
         },
         standin::paths::kLiterature, "GetUserKeywordList", "POST", false, 15.0},
        {"list of the data service",
         [&](Keep& keep) {
             auto delegate = std::make_shared<DataRecorder>();
             auto service = NTDataService::initTheService();
             service->DataServiceWithParams({{"m", "GetLiteratureByUserOrDeviceID"}, {"pageIndex", 0}}, literature,
                                            delegate);
             keep.push_back(delegate);
             keep.push_back(service);
         },
         standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID", "POST", false, 15.0},
        {"write",
         [&](Keep& keep) {
             auto delegate = std::make_shared<WrapperRecorder>();
             keep.push_back(delegate);
             keep.push_back(SetService::initWithParams(
                 {{"m", "SubmitUserFavData"}, {"uid", "u1"}, {"groupName", "g"}, {"sessionKey", "K1"}}, delegate));
         },
         // A write runs to its answer.
         standin::paths::kLiterature, "SubmitUserFavData", "POST", false, RequestForm::kWriteTimeoutSeconds},
        {"search",
         [&](Keep& keep) {
             auto delegate = std::make_shared<WrapperRecorder>();
             keep.push_back(delegate);
             keep.push_back(
                 SearchService::initWithParams({{"m", "searchFromPubmed"}, {"keyword", "stroke"}}, delegate));
         },
         standin::paths::kLiterature, "searchFromPubmed", "POST", false, 15.0},
        {"deletion",
         [&](Keep& keep) {
             auto delegate = std::make_shared<WrapperRecorder>();
             keep.push_back(delegate);
             keep.push_back(DeleteService::initWithParams({{"m", "RemoveKeyword"}, {"keyword", "k"}}, delegate));
         },
         standin::paths::kLiterature, "RemoveKeyword", "POST", false, 15.0},
        {"full-text check",
         [&](Keep& keep) {
             auto delegate = std::make_shared<DataRecorder>();
             keep.push_back(delegate);
             auto service = NTDataService::initTheService();
             keep.push_back(service);
             // Blocking: from a thread of the caller's own.
             std::thread([&] {
                 // The join keeps send from returning before the blocking call is over, so the
                 // thread's references to the locals stay valid.
                 service->DataSyncServiceWithParams({{"m", "DownloadPDF"}, {"attachId", "1"}}, literature, delegate,
                                                    std::string());
             }).join();
         },
         standin::paths::kLiterature, "DownloadPDF", "GET", false, 15.0},
        {"full-text check without waiting",
         [&](Keep& keep) {
             auto delegate = std::make_shared<DataRecorder>();
             keep.push_back(delegate);
             auto service = NTDataService::initTheService();
             keep.push_back(service);
             // The same pairs as in the blocking row, but the call returns before the answer is
             // in. The delegate and the service therefore go into keep first.
             service->DataGetServiceWithParams({{"m", "DownloadPDF"}, {"attachId", "1"}}, literature, delegate,
                                               std::string());
         },
         standin::paths::kLiterature, "DownloadPDF", "GET", false, 15.0},
        {"specialty save",
         [&](Keep& keep) {
             auto delegate = std::make_shared<DataRecorder>();
             keep.push_back(delegate);
             // Only the delegate is kept: the row holds no pointer to the service once this
             // statement ends. The pairs of this request travel in the body, and it has 10 seconds
             // instead of 15.
             NTDataService::initTheService()->setPostSpecialtyWithData(Json::array({"1", "2"}), delegate);
         },
         standin::paths::kUserNew, "SaveSpecialtyByDeviceID", "POST", true, 10.0},
        {"specialty save without waiting",
         [&](Keep& keep) {
             auto delegate = std::make_shared<DataRecorder>();
             keep.push_back(delegate);
             // A failed ASSERT leaves just this lambda, not the test. The loop would go on and
             // then stop at its own wait, because no request arrives.
             ASSERT_TRUE(NTDataService::postSpecialtyInBackground(Json::array({"3"}), delegate));
         },
         standin::paths::kUserNew, "SaveSpecialtyByDeviceID", "POST", true, 10.0},
        {"account request (the web sign-in's)",
         [&](Keep& keep) {
             // The delegate's base class is enough here, since the row looks at the request and
             // not at the callbacks.
             auto delegate = std::make_shared<LoginSyncConnectionDelegate>();
             keep.push_back(delegate);
             keep.push_back(
                 LoginSyncConnection::initWithParams({{"m", "getUserInfo"}, {"sessionKey", "K1"}}, delegate));
         },
         standin::paths::kUserNew, "getUserInfo", "POST", false, 15.0},
        {"device registration", [&](Keep& keep) { keep.push_back(DeviceSync::initWithNotification()); },
         standin::paths::kUser, "DeviceRegister", "POST", false, 10.0},
    };

    for (const auto& c : cases) {
        // Adds the row's name to each failure message, as the checks below are shared by the whole
        // table.
        SCOPED_TRACE(c.name);
        // Two operations occur in two rows each, DownloadPDF and SaveSpecialtyByDeviceID. With the
        // old log still there, the wait for exactly one request could be met by the previous
        // row's.
        server->clearLog();
        // Made anew for each row and before the request is sent, so that the count of 1 below
        // covers this row alone.
        standin::SentRequests sent;
        // Lives to the end of the loop body, past the point where the answer is handled.
        Keep keep;
        c.send(keep);
        ASSERT_TRUE(waitFor([&] { return server->requestsFor(c.path, c.m).size() == 1; }));

        // As the service received it.
        const auto received = server->requestsFor(c.path, c.m)[0];
        EXPECT_EQ(received.method, c.method);
        if (c.formBody) {
            // Looks for the pair anywhere in the body, for example m=SaveSpecialtyByDeviceID, so
            // the order of the pairs is left open.
            EXPECT_NE(received.body.find("m=" + std::string(c.m)), std::string::npos);
        } else {
            EXPECT_EQ(received.body, "");
        }
        // As the client set it.
        const auto requests = sent.naming(c.m);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, c.method);
        // An exact comparison of doubles works because 10.0 and 15.0 have exact binary forms and
        // the write's time-out is compared with its own constant.
        EXPECT_EQ(requests[0].timeoutSeconds, c.timeoutSeconds);
        EXPECT_EQ(requests[0].cachePolicy, platform::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData);
        if (c.formBody) {
            // Without a question mark the address carries no pairs, so they are not sent twice, in
            // the address and in the body.
            EXPECT_EQ(requests[0].url.find('?'), std::string::npos) << requests[0].url;
            EXPECT_EQ(requests[0].valueForHeader("Content-Type"), "application/x-www-form-urlencoded");
        } else {
            EXPECT_NE(requests[0].url.find('?'), std::string::npos);
            EXPECT_EQ(requests[0].body, "");
        }
        // The answer comes before the next case starts.
        platform::TransferThreads::waitUntilIdle();
        // The order matters: the transfers end first, then the main loop runs what they left for
        // it. The other way round, an answer could still be waiting when keep is emptied and the
        // next row clears the log.
        platform::RunLoop::main().runPending();
    }
}

}  // namespace
}  // namespace paperlark::testing
