#pragma once
// The texts and limits of saving a capture as a guide (`Recorder::save`, save_flow.cpp): the flow waits
// at most three minutes for uploads still running, looking again after every result and at least
// every two seconds, then creates the guide from the uploaded steps.

#include <chrono>
#include <string_view>

namespace tarnwick::session {

inline constexpr auto upload_wait_limit = std::chrono::seconds(180);
inline constexpr auto upload_poll_interval = std::chrono::seconds(2);

inline constexpr const char* guide_created_event = "app:guide-created";

inline constexpr const char* nothing_to_save_text = "Nothing to save";
inline constexpr const char* capture_discarded_text = "Capture was discarded";
inline constexpr const char* not_signed_in_code = "not_signed_in";
inline constexpr const char* session_rejected_text =
    "Tarnwick rejected this session. Sign in again, and check that your plan includes the desktop app.";
inline constexpr const char* nothing_uploaded_text =
    "No screenshots could be uploaded. Check your network connection and try again.";

}  // namespace tarnwick::session
