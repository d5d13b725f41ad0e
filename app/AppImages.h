#pragma once

#include <memory>
#include <string>

#include "platform/ui/Image.h"

namespace paperlark {

// A picture of the application's resources by name ("@2x" preferred on a 2x screen); null when the
// resources do not hold it.
std::shared_ptr<platform::Image> appImage(const std::string& name);

}  // namespace paperlark
