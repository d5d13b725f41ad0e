#pragma once

#include <string>

#include "platform/foundation/Sandbox.h"
#include "platform/testing/TempFolder.h"

// A fresh folder for one test, set as the sandbox root and removed afterwards.
class TempSandbox {
public:
    TempSandbox() { platform::Sandbox::setRoot(folder_.path()); }
    // The sandbox's own removal first: it lets the cache writer finish.
    ~TempSandbox() { platform::Sandbox::removePath(folder_.path()); }
    TempSandbox(const TempSandbox&) = delete;
    TempSandbox& operator=(const TempSandbox&) = delete;

    const std::string& path() const { return folder_.path(); }

private:
    platform::TempFolder folder_;
};
