#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

// The user record Documents/"TheNewUser.plist" and the login key. Every read-modify-write of the file
// and every access to the key runs under one lock, so writers on different threads keep each other's
// keys. A value that is missing, null or the text "(null)" counts as absent.
class UserRecord {
public:
    // The lock held across several steps: its operations are the class's own, run without taking the
    // lock again. A thread holds at most one at a time (asserted: a second would wait for itself).
    class Held {
    public:
        Held();
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

        platform::Json read() const;
        bool update(const std::function<void(platform::Json& record)>& change);
        std::optional<std::string> readKey();
        // False when the key could not be written (it is kept in memory meanwhile, the store's file keeps
        // no former key, and a record on the disk that names a user goes too, kept in memory for the
        // visit). A log-in's key (logIn) has the reader told when the disk refuses it.
        bool saveKey(const std::optional<std::string>& key, bool logIn = false);

    private:
        std::lock_guard<std::mutex> guard_;
    };

    static std::string path();
    static bool exists();
    // The whole record; an empty object when the file is missing or unreadable. Read from memory
    // while the file is the one last read or written here.
    static platform::Json read();
    // Reads the record (empty when missing), lets change edit it and writes it back atomically,
    // owner-only and excluded from backup. A null member removes its key. False when the file could not
    // be written (full or read-only storage); the change is then kept in memory for the visit, as the
    // credential store keeps its items (unless it logs a user in and was refused at once: that log-in
    // fails), and a change of who is logged in leaves the disk naming nobody (neither the former user's
    // record nor a key is left on it). A record that names a user is written only while the disk holds a
    // login key (or has one queued); without one it is kept in memory for the visit (true; a log-in kept so
    // is told), and the disk names nobody. The same user's later changes stay in memory too while the disk
    // names another user or nobody: a log-in the reader was told could not be kept never reaches the disk.
    static bool update(const std::function<void(platform::Json& record)>& change);
    // The same for a change whose writing nobody waits for: the write goes to the writer thread (as
    // durable, and excluded from backup once written); reads meanwhile give the record changed. A
    // failure to write reaches StorageFailure.
    static void updateLater(const std::function<void(platform::Json& record)>& change);

    static std::optional<std::string> text(const platform::Json& record, const char* key);
    static long long integer(const platform::Json& record, const char* key);
    static bool isAbsent(const platform::Json& value);

    // Sets the user fields from a server user object (nulls dropped first) and marks the user logged in.
    // False when the record could not be written.
    static bool writeUser(const platform::Json& user);
    // The user of an accepted reply with the key it carried (when it carried one: `replyKey` set, its
    // value none when the key could not be read), under one hold of the lock. The key is stored before
    // the record, so a write cut off between the two never leaves a record that says logged in beside
    // the key it had before (a device key, at a log-in). A reply to a request sent with a key that is no
    // longer stored (`sentWith`, unless `takeOver`: a log-in always takes over) was overtaken by a
    // renewal, a log-out or another log-in: it is about a key that is no longer this device's, and
    // changes nothing.
    // False when the record could not be written, or when the key could not be: a record that says logged
    // in is never written beside a key that would not outlive the process.
    static bool writeUserReply(const platform::Json& user, const std::optional<std::optional<std::string>>& replyKey,
                               const std::optional<std::string>& sentWith, bool takeOver);
    // A user handed over whole with its key (the quick log-in's account on file, a web page's sign-in):
    // under one hold of the lock the key is stored, then the record takes the user's fields in place of
    // the former user's, logged in. False, the record unchanged, when the key or the record could not be
    // written at once (a write queued by the main thread that the disk refuses later is kept in memory
    // for the visit, as update does).
    static bool writeUserWithKey(const platform::Json& user, const std::string& key);
    // Removes the user fields; the account name, the last user object, the visit times and the
    // installed version stay.
    static void dropUser();

    // The login key: a key left in the file by an older writer is moved to the protected store first.
    static std::optional<std::string> readKey();
    static void saveKey(const std::optional<std::string>& key);
    // Stores key only while `sentWith` (the key the request that got it carried) is still the stored
    // one, in one hold of the lock: the answer of a request overtaken by a newer key (a log-out's
    // registration, a log-in) never writes an older key back. False when it was overtaken.
    static bool replaceKey(const std::optional<std::string>& sentWith, const std::optional<std::string>& key);
    // The key when it can be sent: not empty and not "(null)".
    static std::optional<std::string> usableKey(const std::optional<std::string>& key);

    // The key file is gone from the disk (a write of it the disk refused): a record on the disk that names a
    // user goes too (kept in memory for the visit), and so does a write of one still queued; the reader is
    // told. Runs on the thread that saw the failure; never takes lock(). True when a record went.
    static bool keyFileLost(int error);

    static std::mutex& lock();
    // Tests: a new process's state (a record the disk refused, kept in memory, is gone).
    static void forgetUnwrittenForTesting();
};

}  // namespace paperlark
