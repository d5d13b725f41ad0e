#pragma once

#include <string_view>

#include "platform/ui/Color.h"

namespace paperlark {

// An opaque colour from "RRGGBB" text: blanks around it are ignored, letters may be of either case and
// a leading "0X" and then "#" are skipped. Any other length gives red, so a bad colour stands out.
platform::Color colorWithHexString(std::string_view text);

}  // namespace paperlark
