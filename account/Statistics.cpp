/*
 * Turns usage reports into rows of the statistics database. A public report copies its arguments
 * into a list on the calling thread and hands it to a detached thread, where a worker checks the
 * list's length, adds whatever user, network or time values its row needs and passes it to
 * UBaseQueueDao. Those added values are therefore read when the worker runs, not when the report
 * was made. Reading back is separate: getDataFromTable gathers the four tables on its caller's
 * thread.
 */
#include "account/Statistics.h"

#include "account/CarrierInfo.h"
#include "account/RecordBridge.h"
#include "account/UBaseQueueDao.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/DateFormat.h"

namespace paperlark {
namespace {

std::string userIdText() {
    return RecordBridge::userID().value_or("0");
}

// Only an absent result becomes ""; one that is present but holds no rows still goes through the
// Json conversion.
platform::Json listOrEmptyText(const std::optional<UBaseQueueDao::Rows>& rows) {
    if (!rows) return "";
    return platform::Json(*rows);
}

}  // namespace

Statistics::Arguments Statistics::pack(std::initializer_list<const Argument*> arguments) {
    Arguments packed;
    for (const Argument* argument : arguments) {
        // Stopping here leaves the list short, which is how the workers notice a gap: page "A"
        // with no label packs to one entry, and the worker that wants two returns.
        if (!*argument) break;
        packed.push_back(**argument);
    }
    return packed;
}

void Statistics::insertEventWithEventController(const Argument& page, const Argument& label) {
    platform::BackgroundThreads::detachReusingThread(
        "statistics-event", [arguments = pack({&page, &label})] { insertEventWithEvent(arguments); });
}

void Statistics::pageWithView(const Argument& page, const Argument& stay) {
    platform::BackgroundThreads::detachReusingThread(
        "statistics-stay", [arguments = pack({&page, &stay})] { pageWithViewwith(arguments); });
}

void Statistics::pageWithCurrentView(const Argument& page, const Argument& nextPage) {
    platform::BackgroundThreads::detachReusingThread(
        "statistics-move", [arguments = pack({&page, &nextPage})] { pageWithCurrentViewwith(arguments); });
}

void Statistics::errorWithRequrst(const Argument& request, const Argument& errorCode, const Argument& type) {
    platform::BackgroundThreads::detachReusingThread(
        "statistics-error", [arguments = pack({&request, &errorCode, &type})] { errorWithRequrstWith(arguments); });
}

void Statistics::eventCount(const Argument&) {}

void Statistics::insertEventWithEvent(const Arguments& arguments) {
    if (arguments.size() != 2) return;
    UBaseQueueDao::handleWriteOperationalForStatistics(
        {userIdText(), arguments[0], arguments[1], netWorking(), netType()});
}

void Statistics::pageWithViewwith(const Arguments& arguments) {
    if (arguments.size() != 2) return;
    // The user and page travel together as the row's key; the stay is passed apart from them.
    UBaseQueueDao::handleWriteOperationalForStatisticsPageView({userIdText(), arguments[0]}, arguments[1]);
}

void Statistics::pageWithCurrentViewwith(const Arguments& arguments) {
    if (arguments.size() != 2) return;
    UBaseQueueDao::handleWriteOperationalForStatisticsJumpPageView({arguments[0], arguments[1]});
}

void Statistics::errorWithRequrstWith(const Arguments& arguments) {
    if (arguments.size() != 3) return;
    // The order changes here: the list arrives as request, code, type, while the row starts with
    // the code and ends with the type.
    UBaseQueueDao::handleWriteOperationalForStatisticsError(
        {arguments[1], arguments[0], netWorking(), netType(), currentTime(), arguments[2]});
}

std::string Statistics::netType() {
    return CarrierInfo::netType();
}

std::string Statistics::netWorking() {
    // StatisticsService::netWorking takes a different CarrierInfo text, so the two are not
    // interchangeable.
    return CarrierInfo::recorderText();
}

std::string Statistics::currentTime() {
    static const platform::DateFormat format("yyyy-MM-dd_hh:mm:ss:SSS");
    return format.stringFromNow();
}

platform::Json Statistics::getDataFromTable() {
    // The tables are read one after another with no lock taken here, so keeping writers out
    // between the reads is up to the caller.
    platform::Json data = platform::Json::object();
    data["staticEventList"] = listOrEmptyText(UBaseQueueDao::getStatisticsEvent());
    data["staticErrorRequestList"] = listOrEmptyText(UBaseQueueDao::getStatisticsError());
    data["staticPageViewList"] = listOrEmptyText(UBaseQueueDao::getStatisticsPageView());
    data["staticPageViewSkipList"] = listOrEmptyText(UBaseQueueDao::getStatisticsJumpPageView());
    return data;
}

}  // namespace paperlark
