/*
 * Asks the shared device service about the connection and assumes one without it.
 */
#include "browse/JournalAccount.h"

#include "core/data/Services.h"

namespace paperlark {

bool JournalAccount::isConnect() {
    auto share = services::device();
    return share ? share->isConnect() : true;
}

}  // namespace paperlark
