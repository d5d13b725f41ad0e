#pragma once

#include <functional>

namespace platform {

// Writes that failed because the storage is full or cannot be written, told to whoever shows it to the
// user (the application) once: told again only after a write has succeeded in between. The atomic file
// writes (Sandbox) and the databases (sql/) report here; both still fail as before.
class StorageFailure {
public:
    // Called on the failing write's thread with the errno (ENOSPC, EROFS and the like).
    using Listener = std::function<void(int error)>;
    static void setListener(Listener listener);

    // A failed write: reaches the listener when the error is a full or unwritable storage's and none was
    // told since the last write that succeeded.
    static void report(int error);
    // A failed write whose loss reaches beyond this visit (a credential the disk no longer holds, so a
    // later start finds none): told even when a failure was told before, unless the report of this same
    // failure (this thread's last report) has just told it.
    static void reportLoss(int error);
    // A write that succeeded: the next failure is told again.
    static void written();
};

}  // namespace platform
