/*
 * Sweeps the sandbox for interrupted writes, then removes a fixed list of leftover paths beside
 * their targets, and returns the two counts added together.
 */
#include "app/StartupCleanup.h"

#include <string>

#include "account/UBaseDao.h"
#include "app/LaunchPictureStore.h"
#include "core/data/Session.h"
#include "platform/foundation/InterruptedWrites.h"
#include "platform/foundation/Sandbox.h"

namespace paperlark {

std::size_t removeInterruptedWrites() {
    using platform::Sandbox;
    std::size_t removed = platform::removeInterruptedWrites(Sandbox::root());
    const std::string leftovers[] = {
        Session::userDatabasePath() + ".tmp",      UBaseDao::staticsPath() + ".tmp",
        Session::userDatabasePath() + ".download", LaunchPictureStore::pictureFolder() + ".new",
        LaunchPictureStore::itemFolder() + ".new",
    };
    for (const auto& path : leftovers) {
        // A missing path is normal and is not counted.
        if (!Sandbox::fileExists(path)) continue;
        // A folder counts once whatever it holds, and a failed removal not at all: 3 swept files
        // and one removed folder give 4.
        if (Sandbox::removePath(path)) ++removed;
    }
    return removed;
}

}  // namespace paperlark
