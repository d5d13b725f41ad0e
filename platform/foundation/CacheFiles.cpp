#include "platform/foundation/CacheFiles.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace platform {

namespace {

// A temporary file beside path (mkstemp makes it owner-only); -1 when the folder is missing.
int temporaryBeside(const std::string& path, std::string& temp) {
    temp = path + ".tmp.XXXXXX";
    return ::mkstemp(temp.data());
}

}  // namespace

bool CacheFiles::write(const std::string& path, const std::string& data, mode_t mode) {
    std::string temp;
    int fd = temporaryBeside(path, temp);
    if (fd < 0 && errno == ENOENT) {
        // The folder is made only when the first try finds it missing: one system call less per file.
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (parent.empty() || !Sandbox::ensureDirectory(parent.string())) return false;
        fd = temporaryBeside(path, temp);
    }
    if (fd < 0) return false;
    bool ok = mode == 0600 || ::fchmod(fd, mode) == 0;
    for (std::size_t done = 0; ok && done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool CacheFiles::writePropertyList(const std::string& path, const nlohmann::json& value) {
    const auto xml = PropertyList::toXml(value);
    return xml && write(path, *xml);
}

}  // namespace platform
