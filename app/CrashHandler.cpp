#include "app/CrashHandler.h"

#include <execinfo.h>
#include <cstdlib>
#include <memory>
#include <thread>
#include <typeinfo>

#include "core/data/AppContext.h"
#include "core/data/Session.h"
#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"
#include "core/net/SyncConnection.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"

namespace paperlark {

using platform::Json;

namespace {

std::terminate_handler previousTerminate = nullptr;
platform::Application::UncaughtExceptionHandler previousHandler;
bool installed = false;

// An exception that escapes everything ends in terminate: report it through the application, whose
// handler is ours while installed.
void onTerminate() {
    const auto exception = CrashHandler::describe(std::current_exception());
    platform::Application::shared().raiseUncaught(exception.name, exception.reason);
    if (previousTerminate) previousTerminate();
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

// Beside the log: present while a crash is logged that no accepting reply has acknowledged.
std::string pendingMarkPath() {
    return CrashLog::path() + ".unsent";
}

// Reads the report's reply: only an acceptance clears the mark.
void reportAnswered(const Json& reply) {
    if (RequestForm::succeeded(reply)) platform::Sandbox::removePath(pendingMarkPath());
}

// The report's answer belongs to the program, not to a screen: its owner lives as long as the program.
std::shared_ptr<void> programOwner() {
    static const auto owner = std::make_shared<int>(0);
    return owner;
}

// The report is one of the program's requests: it asks the request kit's context whether the device is
// online and for the key it carries.
bool isOnline() {
    return RequestForm::requestContext().device().isConnect();
}

}  // namespace

std::string CrashHandler::reportText(const std::string& logText) {
    std::string escaped = platform::percentEscape(logText);
    if (escaped.size() <= kMaxReportBytes) return escaped;
    // Back from the end, one UTF-8 sequence at a time, while the escaped part still fits.
    std::size_t start = logText.size();
    std::size_t size = 0;
    while (start > 0) {
        std::size_t previous = start - 1;
        while (previous > 0 && (static_cast<unsigned char>(logText[previous]) & 0xC0) == 0x80) --previous;
        const std::size_t more =
            platform::percentEscape(std::string_view(logText).substr(previous, start - previous)).size();
        if (size + more > kMaxReportBytes) break;
        size += more;
        start = previous;
    }
    // Whole entries where one starts within the part that fits.
    if (const auto entry = logText.find("异常名称：", start); entry != std::string::npos) start = entry;
    return platform::percentEscape(std::string_view(logText).substr(start));
}

bool CrashHandler::hasPendingReport() {
    return platform::Sandbox::fileExists(pendingMarkPath());
}

void CrashHandler::sendPendingReport() {
    if (!hasPendingReport() || !isOnline()) return;
    const std::string logText = CrashLog::read();
    if (logText.empty()) {
        platform::Sandbox::removePath(pendingMarkPath());
        return;
    }
    sendReport(logText);
}

CrashLog::Exception CrashHandler::describe(const std::exception_ptr& exception) {
    CrashLog::Exception description{"unknown", "", callStackSymbols()};
    if (!exception) return description;
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        description.name = typeid(error).name();
        description.reason = error.what();
    } catch (...) {
        // Not of a standard type: nothing names it.
        description.name = "unknown";
    }
    return description;
}

void CrashHandler::handleUncaughtException(const CrashLog::Exception& exception) {
    // The process ends after this: the log and its mark are on the disk before it goes on, written from a
    // thread of their own (the main thread flushes nothing itself).
    std::string logText;
    std::thread([&] {
        logText = CrashLog::append(exception);
        platform::Sandbox::writeFileAtomic(pendingMarkPath(), std::string());
    }).join();
    if (isOnline()) sendReport(logText);
}

void CrashHandler::sendReport(const std::string& logText) {
    const auto key = RequestForm::requestSession().storedSessionKey();
    const Json params{{"os", platform::Device::current().systemVersion()},
                      {"appName", "literature" + platform::Bundle::main().shortVersion()},
                      {"errorMsg", reportText(logText)},
                      {"m", "UpdateErrorLog"},
                      {"sessionKey", key && !key->empty() ? *key : std::string("null")}};
    const auto start = [params] {
        SyncConnection::initWithParams(params, ServletAddress::messagePush(), programOwner(),
                                       {.succeeded = reportAnswered});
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
    previousHandler = platform::Application::shared().setUncaughtExceptionHandler(
        [](const std::string& name, const std::string& reason, const std::vector<std::string>& stack) {
            handleUncaughtException({name, reason, stack});
        });
    previousTerminate = std::set_terminate(onTerminate);
    installed = true;
}

void CrashHandler::uninstall() {
    if (!installed) return;
    platform::Application::shared().setUncaughtExceptionHandler(std::move(previousHandler));
    previousHandler = nullptr;
    std::set_terminate(previousTerminate);
    previousTerminate = nullptr;
    installed = false;
}

}  // namespace paperlark
