#include "browse/NTJournalViewController.h"

namespace paperlark {

std::shared_ptr<NTJournalViewController> NTJournalViewController::init() {
    struct Made : NTJournalViewController {};
    return std::make_shared<Made>();
}

}  // namespace paperlark
