#pragma once

namespace paperlark {

// Declared for the owners of single-sign-on requests; it has no operations and is never called.
class SSORequestDelegate {
public:
    virtual ~SSORequestDelegate() = default;
};

}  // namespace paperlark
