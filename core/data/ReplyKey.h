#pragma once

#include <string>
#include <string_view>

namespace paperlark {

// A query text "a=1&sessionKey=K&b=2" without its sessionKey pairs ("a=1&b=2"), so that a login key
// never becomes part of a cache key, a user-defaults key or a file name.
std::string queryWithoutSessionKey(std::string_view query);

}  // namespace paperlark
