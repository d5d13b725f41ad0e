#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/Bundle.h"
#include "stand-in/Server.h"

namespace viewstest {

// Serves root over loopback with the built arrow and tip pictures under pics/ by the names given, and a
// pics/bad.png that is no picture. Call inside ASSERT_NO_FATAL_FAILURE.
inline void servePictures(const std::filesystem::path& root, const std::string& arrowName, const std::string& tipName,
                          std::shared_ptr<standin::Server>& server) {
    namespace fs = std::filesystem;
    fs::create_directories(root / "pics");
    for (auto [from, to] : {std::pair{"blueArrow", arrowName}, {"alertTip", tipName}}) {
        auto source = platform::Bundle::main().pathForImage(from);
        ASSERT_TRUE(source) << "pictures are drawn by the build";
        fs::copy_file(*source, root / "pics" / to);
    }
    std::ofstream(root / "pics" / "bad.png") << "not a picture";
    server = standin::Server::create(root);
    ASSERT_GT(server->start(0), 0);
}

}  // namespace viewstest
