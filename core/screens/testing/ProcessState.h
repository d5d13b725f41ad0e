#pragma once

namespace paperlark::testing {

// Every process-wide object back to a fresh start: the run loop (virtual clock), device, network state,
// user defaults, notifications, screen, application, settings, analytics and push clients, the views'
// environment, the installed application delegate, the navigator and the screen registry. Fixtures call
// it before and after each test, so no test sees another's state.
void resetProcessState();

}  // namespace paperlark::testing
