#include "core/data/ApplicationLists.h"

#include "core/data/ReadPlist.h"

namespace paperlark::ApplicationLists {

bool contains(const std::string& name) {
    // Compared by file, so that any spelling that lands on a list's file counts as that list.
    const std::string file = ReadPlist::fileNameFor(name);
    for (const char* list : kAll) {
        if (file == ReadPlist::fileNameFor(list)) return true;
    }
    return false;
}

}  // namespace paperlark::ApplicationLists
