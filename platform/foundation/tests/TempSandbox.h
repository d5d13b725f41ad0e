#pragma once

#include <string>

#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/TempFolder.h"

// A fresh folder for one test, set as the sandbox root and removed afterwards.
class TempSandbox {
public:
    TempSandbox() { platform::Sandbox::setRoot(folder_.path()); }
    // Background work of the test (also what the fixture's objects start as they go) finishes first, or
    // it would make the folder anew after the removal; what the writer still holds below it is dropped.
    ~TempSandbox() {
        platform::BackgroundThreads::waitAll();
        platform::Sandbox::removePath(folder_.path());
    }
    TempSandbox(const TempSandbox&) = delete;
    TempSandbox& operator=(const TempSandbox&) = delete;

    const std::string& path() const { return folder_.path(); }

private:
    platform::TempFolder folder_;
};
