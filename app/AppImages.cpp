/*
 * Asks the main bundle for the picture's path and loads that file; without a path no load is
 * tried.
 */
#include "app/AppImages.h"

#include "platform/foundation/Bundle.h"

namespace paperlark {

std::shared_ptr<platform::Image> appImage(const std::string& name) {
    auto path = platform::Bundle::main().pathForImage(name);
    return path ? platform::Image::imageWithContentsOfFile(*path) : nullptr;
}

}  // namespace paperlark
