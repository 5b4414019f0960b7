#pragma once
// The texts a capture start fails with. The first two are codes that the pages and
// `report_start_error` recognise; the last is shown as it stands.

namespace tarnwick::session {

inline constexpr const char* not_signed_in = "not_signed_in";
inline constexpr const char* missing_permissions = "missing_permissions";
inline constexpr const char* capture_already_running = "A capture is already running";

}  // namespace tarnwick::session
