/*
 * Creates the button on the heap, since its constructor is protected.
 */
#include "core/views/Mybutton.h"

namespace paperlark {

std::shared_ptr<Mybutton> Mybutton::buttonWithType(platform::ButtonType type) {
    return std::shared_ptr<Mybutton>(new Mybutton(type));
}

}  // namespace paperlark
