#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"

namespace paperlark {

// The class-level recorder of how the host's screens are used. Each report packs its arguments and
// records on a detached thread of its own (the screen never waits for the database); the records meet
// on the statistics queue, so concurrent records of one row are all counted.
class Statistics {
public:
    // A report with a missing argument records nothing: the packed list ends at the first one.
    using Argument = std::optional<std::string>;
    using Arguments = std::vector<std::string>;

    static void insertEventWithEventController(const Argument& page, const Argument& label);
    static void pageWithView(const Argument& page, const Argument& stay);
    static void pageWithCurrentView(const Argument& page, const Argument& nextPage);
    static void errorWithRequrst(const Argument& request, const Argument& errorCode, const Argument& type);
    static void eventCount(const Argument& argument);

    // Workers; each ignores a list of the wrong length.
    static void insertEventWithEvent(const Arguments& arguments);
    static void pageWithViewwith(const Arguments& arguments);
    static void pageWithCurrentViewwith(const Arguments& arguments);
    static void errorWithRequrstWith(const Arguments& arguments);

    static std::string netType();
    static std::string netWorking();
    static std::string currentTime();  // "yyyy-MM-dd_hh:mm:ss:SSS"

    // The four tables for a visit file: "staticEventList", "staticErrorRequestList", "staticPageViewList",
    // "staticPageViewSkipList", each the rows or "" when there are none.
    static platform::Json getDataFromTable();

private:
    static Arguments pack(std::initializer_list<const Argument*> arguments);
};

}  // namespace paperlark
