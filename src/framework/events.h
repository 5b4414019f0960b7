#pragma once
// Events of the running application: run events for the run loop's callback, window events for the
// window-event handlers, and the named events with JSON payloads that the program and its pages listen
// to. Plain data; window and run events are delivered on the main thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace tarnwick::framework {

class AppHandle;

enum class RunEventKind {
  Ready,          // windows created, setup done
  Reopen,         // the desktop asked to bring the application back
  ExitRequested,  // the loop is about to end
  Exit,           // the loop has ended
};

struct RunEvent {
  RunEventKind kind = RunEventKind::Ready;
  bool has_visible_windows = false;  // Reopen only
  int exit_code = 0;                 // ExitRequested and Exit
};

using RunEventHandler = std::function<void(AppHandle& app, const RunEvent& event)>;

enum class WindowEventKind { CloseRequested, Destroyed, Focused, Unfocused, Moved, Resized };

class WindowEvent {
 public:
  WindowEvent(std::string label, WindowEventKind kind) : m_label(std::move(label)), m_kind(kind) {}
  const std::string& label() const { return m_label; }
  WindowEventKind kind() const { return m_kind; }
  // For a close request: keep the window. Handlers run in order and all see the request.
  void prevent_close() { m_close_prevented = true; }
  bool close_prevented() const { return m_close_prevented; }

 private:
  std::string m_label;
  WindowEventKind m_kind;
  bool m_close_prevented = false;
};

using WindowEventHandler = std::function<void(AppHandle& app, WindowEvent& event)>;

// A listener's id, unique for the application's life.
using EventId = std::uint64_t;
// A program-side listener; called on the main thread with the payload.
using EventCallback = std::function<void(const core::json::Value& payload)>;
// An event's payload as it stands now, for a page that starts listening after it was last sent; none
// when there is nothing to tell. Called on the main thread.
using CurrentPayload = std::function<std::optional<core::json::Value>()>;

// Event names: letters, digits and "-", "/", ":", "_"; not empty.
bool is_valid_event_name(std::string_view name);

}  // namespace tarnwick::framework
