#include "core/data/ApplicationConfig.h"

#include <atomic>
#include <mutex>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace paperlark {

using platform::Json;

namespace {
std::atomic<unsigned long long> writes{0};
// One read-change-write at a time, whatever the thread (a save's answer records its flag from a network
// worker): a change made beside another is never lost. The write only queues the file, so it is short.
std::mutex changing;

bool writeQueued(const Json& dictionary) {
    if (!dictionary.is_object()) return false;
    // Durable, written by the writer thread: reads meanwhile give what was queued.
    const bool written = platform::PropertyList::writeLater(ApplicationConfig::path(), dictionary);
    ++writes;
    return written;
}
}  // namespace

std::string ApplicationConfig::path() {
    return platform::Sandbox::documents() + "/applicationConfig.plist";
}

bool ApplicationConfig::exists() {
    return platform::Sandbox::fileExists(path());
}

ApplicationConfig::Contents ApplicationConfig::read() {
    Contents contents;
    if (!exists()) return contents;
    auto value = platform::PropertyList::read(path());
    if (!value || !value->is_object()) {
        contents.state = State::Unreadable;
        return contents;
    }
    contents.state = State::Readable;
    contents.dictionary = std::move(*value);
    return contents;
}

Json ApplicationConfig::value(const std::string& key) {
    const auto contents = read();
    const auto it = contents.dictionary.find(key);
    return it == contents.dictionary.end() ? Json() : *it;
}

bool ApplicationConfig::boolValue(const std::string& key) {
    return platform::jsonBoolValue(value(key));
}

bool ApplicationConfig::write(const Json& dictionary) {
    std::lock_guard lock(changing);
    return writeQueued(dictionary);
}

unsigned long long ApplicationConfig::writeCount() {
    return writes.load();
}

bool ApplicationConfig::update(const std::function<void(Json&)>& change, bool createWhenMissing) {
    std::lock_guard lock(changing);
    auto contents = read();
    if (contents.state == State::Unreadable) return false;
    if (contents.state == State::Missing && !createWhenMissing) return false;
    change(contents.dictionary);
    return writeQueued(contents.dictionary);
}

bool ApplicationConfig::set(const std::string& key, const Json& value, bool createWhenMissing) {
    return update(
        [&](Json& dictionary) {
            if (value.is_null()) {
                dictionary.erase(key);
            } else {
                dictionary[key] = value;
            }
        },
        createWhenMissing);
}

}  // namespace paperlark
