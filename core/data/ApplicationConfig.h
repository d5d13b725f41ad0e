#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

// The settings file Documents/"applicationConfig.plist": one dictionary, always read and written whole
// (the write is atomic). A missing file holds no keys; a file that exists but is not a dictionary is
// "unreadable": readers see no keys and writers leave it alone.
class ApplicationConfig {
public:
    enum class State { Missing, Unreadable, Readable };
    struct Contents {
        State state = State::Missing;
        platform::Json dictionary = platform::Json::object();
    };

    static std::string path();
    static bool exists();
    static Contents read();
    // The value under key; null when the file or the key is missing.
    static platform::Json value(const std::string& key);
    static bool boolValue(const std::string& key);  // the platform's yes/no reading; no when missing

    static bool write(const platform::Json& dictionary);
    // Counts the writes of this process (each write, update and set moves it), so a reader that keeps a
    // value of the file knows when to read it again.
    static unsigned long long writeCount();
    // Reads the file, lets change edit the dictionary and writes it back, as one step on any thread (another
    // update or write waits for it; change must not update the file itself). A missing file starts from an
    // empty dictionary only when createWhenMissing; an unreadable one is never written. Returns whether
    // the file was written.
    static bool update(const std::function<void(platform::Json&)>& change, bool createWhenMissing);
    // update() that sets (or, with null, removes) one key.
    static bool set(const std::string& key, const platform::Json& value, bool createWhenMissing);
};

}  // namespace paperlark
