#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "TestServer.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/OnlineStatus.h"
#include "platform/net/TransferThreads.h"

// Virtual clock, a fresh loopback server and a scratch folder per test; every worker has left by the end.
class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RunLoop::reset(true);
        platform::OnlineStatus::setOnlineProvider(nullptr);
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("paperlark-net-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        server.releaseSlow();
        EXPECT_TRUE(platform::TransferThreads::waitUntilIdle(20));
        platform::RunLoop::main().runPending();
        platform::OnlineStatus::setOnlineProvider(nullptr);
        // Files still queued for the writer thread land before the folder is removed.
        platform::CacheFiles::settleForTesting();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Waits for the workers without running the loop, so nothing they posted has been delivered yet.
    static void waitForWorkersOnly() {
        for (int i = 0; i < 20000 && platform::TransferThreads::running() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(platform::TransferThreads::running(), 0);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string readFile(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void writeFile(const std::string& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    bool runUntil(const std::function<bool()>& condition) { return platform::RunLoop::main().runUntil(condition, 20); }

    TestServer server;
    std::filesystem::path dir_;
};
