// paperlark-standin --port N --data DIR [--fail PATH[#M]=MODE[:ARG]]... [--ignore-range]
// Serves the sample services on 127.0.0.1 until killed.

#include "stand-in/Services.h"
#include "stand-in/servlets/ControlServlet.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

int usage() {
    std::cerr << "usage: paperlark-standin --port N --data DIR [--fail PATH[#M]=MODE[:ARG]]... [--ignore-range]\n"
                 "  MODE: delay:SECONDS (up to 3600), hang, drop, nonjson, 500, refuse[:REASON], body:TEXT\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string data;
    std::vector<std::string> failures;
    bool ignoreRange = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 0 || value > 65535) return usage();
            port = static_cast<int>(value);
        } else if (arg == "--data" && hasValue) {
            data = argv[++i];
        } else if (arg == "--fail" && hasValue) {
            failures.emplace_back(argv[++i]);
        } else if (arg == "--ignore-range") {
            ignoreRange = true;
        } else {
            return usage();
        }
    }
    if (data.empty()) return usage();

    // Clients that go away mid-reply must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);  // listener threads inherit the mask

    auto services = standin::Services::start(data, port);
    if (!services.server) {
        std::cerr << "paperlark-standin: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    for (const auto& rule : failures) {
        if (!standin::ControlServlet::applyFailureRule(*services.server, rule)) {
            std::cerr << "paperlark-standin: bad --fail " << rule << "\n";
            return usage();
        }
    }
    services.server->setIgnoreRange(ignoreRange);
    // A restart with the same data folder keeps who is logged in on which device and what users wrote.
    services.keepIn(data);
    std::cout << "paperlark-standin listening on " << services.server->baseUrl() << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    services.server->stop();
    return 0;
}
