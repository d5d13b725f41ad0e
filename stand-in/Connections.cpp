/*
 * Finds this process's sockets by walking its open descriptors, keeps those whose local and peer
 * ports match, and shuts them down without closing them.
 */
#include "stand-in/Connections.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace standin {
namespace {

// Gives the port in host byte order, so it compares directly with the caller's number; a socket of
// another family, such as a Unix one, gives -1.
int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

std::vector<int> openDescriptors() {
    std::vector<int> fds;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return fds;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        // The list also holds the descriptor opendir itself uses, which is closed before the
        // caller looks at it; the caller's fstat check passes over such stale numbers.
        fds.push_back(std::atoi(entry->d_name));
    }
    closedir(dir);
    return fds;
}

}  // namespace

int shutdownConnections(int localPort, int remotePort) {
    int count = 0;
    for (int fd : openDescriptors()) {
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0) continue;
        if (portOf(local) != localPort) continue;
        // The listening socket has no peer and is left alone.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
        if (remotePort >= 0 && portOf(peer) != remotePort) continue;
        // The descriptor stays open for its owner to close; closing it here would let the number
        // be reused while the owner still holds it.
        if (shutdown(fd, SHUT_RDWR) == 0) ++count;
    }
    return count;
}

}  // namespace standin
