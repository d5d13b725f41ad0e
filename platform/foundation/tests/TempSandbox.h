#pragma once

#include <filesystem>
#include <string>

#include <stdlib.h>

#include "platform/foundation/Sandbox.h"

// A fresh folder for one test, set as the sandbox root and removed afterwards.
class TempSandbox {
public:
    TempSandbox() {
        std::string pattern = (std::filesystem::temp_directory_path() / "paperlark-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        platform::Sandbox::setRoot(path_);
    }
    ~TempSandbox() { platform::Sandbox::removePath(path_); }
    TempSandbox(const TempSandbox&) = delete;
    TempSandbox& operator=(const TempSandbox&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
