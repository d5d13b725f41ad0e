#pragma once

namespace paperlark::testing {

// The process-wide objects above the driver's back to a fresh start: settings, analytics and push clients,
// the views' environment, the installed services and session, the navigator, the screen registry, the
// log-in flows, the user centre's database holders and the storage failure switches. The driver's fixture
// resets its own (run loop, device, network state, user defaults, notifications, screen, application,
// animations). Screen fixtures call it before and after each test, so no test sees another's state.
void resetProcessState();

}  // namespace paperlark::testing
