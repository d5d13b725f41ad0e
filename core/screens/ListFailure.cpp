#include "core/screens/ListFailure.h"

#include "core/views/ListFailureNotice.h"

namespace paperlark {

void followLoadFailure(platform::ScrollView& list, const ListSource& source, ListSource::Change change, float top) {
    switch (change) {
        case ListSource::Change::Rows:
            // Rows, or no failure to tell of any more (the list is asked for again).
            if (!source.rows().empty() || source.failure().empty()) ListFailureNotice::hide(list);
            return;
        case ListSource::Change::Loaded:
            ListFailureNotice::hide(list);
            return;
        case ListSource::Change::Failed:
        case ListSource::Change::Offline:
            if (source.rows().empty())
                ListFailureNotice::show(list, source.failure(), top);
            else
                ListFailureNotice::hide(list);
            return;
    }
}

}  // namespace paperlark
