#include "library/NTMyViewController.h"

namespace paperlark {

std::shared_ptr<NTMyViewController> NTMyViewController::init() {
    struct Made : NTMyViewController {};
    return std::make_shared<Made>();
}

}  // namespace paperlark
