#include "library/NTArchivesViewController.h"

namespace paperlark {

std::shared_ptr<NTArchivesViewController> NTArchivesViewController::init() {
    struct Made : NTArchivesViewController {};
    return std::make_shared<Made>();
}

}  // namespace paperlark
