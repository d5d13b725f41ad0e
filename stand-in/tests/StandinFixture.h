#pragma once

#include "platform/testing/TempFolder.h"
#include "stand-in/Services.h"
#include "stand-in/servlets/Paths.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace standin::testing {

// A started stand-in on a free loopback port with its own data folder.
class StandinTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp);
        folder = temp.path();
        services = Services::start(folder);
        ASSERT_TRUE(services.server);
        server = services.server;
    }
    void TearDown() override {
        if (server) server->stop();
    }

    httplib::Client client() const {
        httplib::Client c("127.0.0.1", server->port());
        c.set_read_timeout(30, 0);
        return c;
    }
    // The usual request form: POST with the parameters in the query and an empty body.
    httplib::Result post(const std::string& path, const std::string& query) const {
        return client().Post((path + "?" + query).c_str(), "", "application/x-www-form-urlencoded");
    }
    static nlohmann::json parsed(const httplib::Result& result) {
        if (!result) return nullptr;
        return nlohmann::json::parse(result->body, nullptr, false);
    }

    platform::TempFolder temp{"paperlark-standin"};
    std::filesystem::path folder;
    Services services;
    std::shared_ptr<Server> server;
    const std::string literature = paths::kLiterature;
};

}  // namespace standin::testing
