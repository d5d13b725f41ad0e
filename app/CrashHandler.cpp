#include "app/CrashHandler.h"

#include <cstdlib>
#include <execinfo.h>
#include <memory>
#include <typeinfo>

#include "app/UserCentreBridge.h"
#include "core/data/SharedShare.h"
#include "core/net/ServletAddress.h"
#include "core/net/SyncConnection.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"

namespace paperlark {

using platform::Json;

namespace {

std::terminate_handler previousHandler = nullptr;
bool installed = false;

void onTerminate() {
    CrashHandler::handleUncaughtException(CrashHandler::describe(std::current_exception()));
    if (previousHandler) previousHandler();
    std::abort();
}

std::vector<std::string> callStackSymbols() {
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    std::vector<std::string> symbols;
    std::unique_ptr<char*, decltype(&std::free)> names(::backtrace_symbols(frames, count), &std::free);
    for (int i = 0; names && i < count; ++i) symbols.emplace_back(names.get()[i]);
    return symbols;
}

}  // namespace

CrashLog::Exception CrashHandler::describe(std::exception_ptr exception) {
    CrashLog::Exception description{"unknown", "", callStackSymbols()};
    if (!exception) return description;
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        description.name = typeid(error).name();
        description.reason = error.what();
    } catch (...) {
    }
    return description;
}

void CrashHandler::handleUncaughtException(const CrashLog::Exception& exception) {
    const std::string logText = CrashLog::append(exception);
    const auto share = sharedShare();
    const bool online = share ? share->isConnect() : platform::Reachability::shared().isReachable();
    if (online) sendReport(logText);
}

void CrashHandler::sendReport(const std::string& logText) {
    const auto key = UserCentreBridge::shared()->storedSessionKey();
    const Json params{{"os", platform::Device::current().systemVersion()},
                      {"appName", "literature" + platform::Bundle::main().shortVersion()},
                      {"errorMsg", platform::percentEscape(logText)},
                      {"m", "UpdateErrorLog"},
                      {"sessionKey", key && !key->empty() ? *key : std::string("null")}};
    const auto start = [params] {
        SyncConnection::initWithParams(params, ServletAddress::messagePush(), std::weak_ptr<SyncConnectionDelegate>());
    };
    // Requests start on the main loop; from another thread the start is handed over and not awaited.
    if (platform::RunLoop::main().isMainThread()) {
        start();
    } else {
        platform::RunLoop::main().post(start);
    }
}

void CrashHandler::install() {
    if (installed) return;
    previousHandler = std::set_terminate(onTerminate);
    installed = true;
}

void CrashHandler::uninstall() {
    if (!installed) return;
    std::set_terminate(previousHandler);
    previousHandler = nullptr;
    installed = false;
}

}  // namespace paperlark
