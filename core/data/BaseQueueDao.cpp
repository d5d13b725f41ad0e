#include "core/data/BaseQueueDao.h"

#include "core/data/ApplicationConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"

namespace paperlark {

using platform::Json;
using platform::Sandbox;

std::string BaseQueueDao::databasePath() {
    return Sandbox::caches() + "/literature.db";
}

void BaseQueueDao::copyUserDB() {
    const std::string version = platform::Bundle::main().shortVersion();
    bool changed = false;
    const auto contents = ApplicationConfig::read();
    if (contents.state == ApplicationConfig::State::Missing) {
        ApplicationConfig::write(Json{{"Version", version}});
        changed = true;
    } else {
        const auto stored = platform::jsonText(contents.dictionary, "Version").value_or("");
        if (stored.empty() || version.empty() || stored != version) {
            // An unreadable file is left alone: it still counts as a change, so the copy is renewed.
            ApplicationConfig::set("Version", version, false);
            changed = true;
        }
    }
    const std::string target = databasePath();
    if (!changed && Sandbox::fileExists(target)) return;
    Sandbox::removePath(target);
    const auto shipped = platform::Bundle::main().pathForResource("literature", "db");
    if (!shipped) return;
    // Written by the writer: the database's queue settles the copy before it opens it.
    if (auto bytes = Sandbox::readFile(*shipped)) Sandbox::writeFileAtomicLater(target, std::move(*bytes));
}

}  // namespace paperlark
