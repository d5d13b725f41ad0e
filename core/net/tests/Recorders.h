/*
 * Turns the callbacks of the network classes into plain lists of events that a test can compare in
 * one assertion. Recorder holds the list, and the classes derived from it implement the delegate
 * interfaces, each override adding one event under a short fixed name. A test passes a recorder to
 * a request, runs the main loop and then reads names() for the order and events for the contents.
 */
#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "core/net/DeleteService.h"
#include "core/net/NTDataService.h"
#include "core/net/SearchService.h"
#include "core/net/SetService.h"
#include "core/net/SyncConnection.h"

namespace paperlark::testing {

// One callback as a test sees it: its name and what it carried.
struct Event {
    // Short names chosen by the recorders below, such as "cache" or "success". Tests compare them
    // literally, so renaming one breaks those expectations.
    std::string name;
    platform::Json value;  // reply, cached reply, message text or error code
    std::any index;
};

// Usable on its own as well, for tests that pass callbacks instead of a delegate and call record
// themselves.
class Recorder {
public:
    // In the order the callbacks came, oldest first, and not cleared between requests that share a
    // recorder.
    std::vector<Event> events;
    // Builds a new vector on each call, so a result taken earlier does not grow with later events.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& event : events) out.push_back(event.name);
        return out;
    }
    // The defaults suit callbacks that carry nothing: the value becomes JSON null and the index an
    // empty std::any.
    void record(std::string name, platform::Json value = nullptr, std::any index = {}) {
        events.push_back({std::move(name), std::move(value), std::move(index)});
    }
};

// Records what a SyncConnection reports and ignores which connection reported it, so use one
// recorder per request where the events must be told apart.
class SyncRecorder : public SyncConnectionDelegate, public Recorder {
public:
    void urlConnectionDidFinishLoadingUseCatchWithData(const std::shared_ptr<SyncConnection>&,
                                                       const platform::Json& cached) override {
        record("cache", cached);
    }
    void urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<SyncConnection>&,
                                                         const platform::Json& reply) override {
        record("success", reply);
    }
    void urlConnectionDidFinishLoadingDidFailWithError(const std::shared_ptr<SyncConnection>&,
                                                       const platform::NetError& error) override {
        // Keeps the numeric code alone, which tests can compare directly with the constants of
        // NetError.
        record("fail", error.code);
    }
};

// One object serves as delegate for setting, searching and deleting. The names carry the operation
// as a prefix, so mixed events stay distinguishable. Each override adds to requests and events
// together, so requests[i] belongs to events[i]; a new override has to do both.
class WrapperRecorder : public SetDelegate, public SearchDelegate, public DeleteDelegate, public Recorder {
public:
    // The request each callback named as the one that carried it, in order.
    std::vector<std::shared_ptr<SyncConnection>> requests;

    void urlConnectionDidFinishLoadingSetSuccessWithData(const std::shared_ptr<SyncConnection>& request,
                                                         const platform::Json& reply) override {
        requests.push_back(request);
        record("setSuccess", reply);
    }
    void urlConnectionDidFinishLoadingSetFailWithErrro(const std::shared_ptr<SyncConnection>& request,
                                                       const platform::NetError& error) override {
        requests.push_back(request);
        record("setFail", error.code);
    }
    void urlConnectionDidFinishLoadingSearchWithCatch(const std::shared_ptr<SyncConnection>& request,
                                                      const platform::Json& cached) override {
        requests.push_back(request);
        record("searchCache", cached);
    }
    void urlConnectionDidFinishLoadingSearchSuccessWithData(const std::shared_ptr<SyncConnection>& request,
                                                            const platform::Json& reply) override {
        requests.push_back(request);
        record("searchSuccess", reply);
    }
    void urlConnectionDidFinishLoadingSearchFailWithErrro(const std::shared_ptr<SyncConnection>& request,
                                                          const platform::NetError& error) override {
        requests.push_back(request);
        record("searchFail", error.code);
    }
    void urlConnectionDidFinishLoadingDeleteSuccessWithDataWithIndex(const std::shared_ptr<SyncConnection>& request,
                                                                     const platform::Json& reply,
                                                                     const std::any& index) override {
        requests.push_back(request);
        // The one callback that carries an index. It is stored as std::any, so a test needs
        // std::any_cast with the exact type it handed in.
        record("deleteSuccess", reply, index);
    }
    void urlConnectionDidFinishLoadingDeleteFailWithErrro(const std::shared_ptr<SyncConnection>& request,
                                                          const platform::NetError& error) override {
        requests.push_back(request);
        record("deleteFail", error.code);
    }
};

// Takes the answers of the data service and of saving specialties in one list. Failures are
// recorded with their message text, not with a code as in the recorders above.
class DataRecorder : public NTDataServiceDelegate, public SpecialtySaveDelegate, public Recorder {
public:
    void DataCacheswithData(const platform::Json& cached, const std::shared_ptr<NTDataService>&) override {
        record("cache", cached);
    }
    void DataSucceedwithData(const platform::Json& reply, const std::shared_ptr<NTDataService>&) override {
        record("success", reply);
    }
    void DataFailWithMessage(const std::string& message, const std::shared_ptr<NTDataService>&) override {
        record("fail", message);
    }
    // The callback has no argument, so the event's value is null.
    void setsuccess() override { record("saved"); }
    void setfailwithMessage(const std::string& message) override { record("notSaved", message); }
};

}  // namespace paperlark::testing
