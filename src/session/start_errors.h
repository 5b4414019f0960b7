#pragma once
// The texts a capture start fails with. The first two are codes that the pages and
// `report_start_error` recognise; the others are shown as they stand.

namespace tarnwick::session {

inline constexpr const char* not_signed_in = "not_signed_in";
inline constexpr const char* missing_permissions = "missing_permissions";
inline constexpr const char* capture_already_running = "A capture is already running";
// The click monitor could not start, or its feed stopped: a capture would record nothing.
inline constexpr const char* clicks_not_recorded = "Clicks can't be recorded on this display.";

}  // namespace tarnwick::session
