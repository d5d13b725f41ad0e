/*
 * Keeps a size-limited text log of exceptions in the caches folder. append() reads the whole log,
 * adds the new entry at the end, lets capped() drop the oldest text and writes the result back
 * whole.
 */
#include "core/data/CrashLog.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"

namespace paperlark {

namespace {

// Must stay equal to the start of the format in entryFor, since capped() finds the beginning of an
// entry by it.
const char* const kEntryStart = "异常名称：";

// The platform's description of a list of texts: "(\n    a,\n    b\n)".
std::string describeList(const std::vector<std::string>& items) {
    std::string text = "(\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += "    " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
    }
    return text + ")";
}

}  // namespace

std::string CrashLog::path() {
    return platform::Sandbox::caches() + "/log.txt";
}

std::string CrashLog::entryFor(const Exception& exception) {
    return platform::formatPlaceholders("异常名称：%@\n异常原因：%@\n异常堆栈信息：%@",
                                        {exception.name, exception.reason, describeList(exception.callStackSymbols)});
}

// A missing file reads as empty, so the first append starts a new log.
std::string CrashLog::read() {
    return platform::Sandbox::readFile(path()).value_or("");
}

// With a limit of 10 bytes, a text of 25 is searched from byte 15; an entry starting at 18 leaves
// the last 7 bytes.
std::string CrashLog::capped(const std::string& text) {
    if (text.size() <= kMaxBytes) return text;
    std::size_t start = text.size() - kMaxBytes;
    const auto entry = text.find(kEntryStart, start);
    if (entry != std::string::npos) return text.substr(entry);
    // One huge entry: keep its tail, starting on a whole UTF-8 character.
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
    return text.substr(start);
}

std::string CrashLog::append(const Exception& exception) {
    std::string text = capped(read() + entryFor(exception) + "\n");
    platform::Sandbox::writeFileAtomic(path(), text);
    return text;
}

}  // namespace paperlark
