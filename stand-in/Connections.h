#pragma once

namespace standin {

// Shuts down this process's accepted TCP connections on `localPort` whose peer uses `remotePort`
// (any peer when remotePort < 0). The HTTP library keeps its sockets to itself; this is how the
// stand-in drops a connection without a reply and frees idle connections when it stops.
// Returns how many connections were shut down.
int shutdownConnections(int localPort, int remotePort);

}  // namespace standin
