#pragma once

#include <cstddef>

namespace paperlark {

// What interrupted writes of an earlier run left behind: the atomic writes' temporary files anywhere in
// the sandbox, the databases' copies made beside their target, the data package's extraction and the
// launch pictures' half-built sets. Run first at launch, before anything writes. Returns the count.
std::size_t removeInterruptedWrites();

}  // namespace paperlark
