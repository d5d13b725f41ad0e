#include "browse/JournalAccount.h"

#include "core/data/SharedShare.h"

namespace paperlark {

bool JournalAccount::isConnect() {
    auto share = sharedShare();
    return share ? share->isConnect() : true;
}

}  // namespace paperlark
