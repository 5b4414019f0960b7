#pragma once
// AT-SPI questions whose answers are plain values (a role, a state set, extents, a property), sent on
// the connection libatspi reaches the element's application through, without waiting: a look-up that
// needs several such answers sends them together and waits for one round trip instead of one each.
// Elements themselves are asked through libatspi, which keeps their objects. Used in the accessibility
// helper only, on the thread that connected libatspi; each answer is waited for at most the timeout
// given when it was asked, and a question that could not be sent answers as failed.

#include <atspi/atspi.h>
#include <dbus/dbus.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/c_handle.h"

namespace tarnwick::system::linux_impl {

using DBusMessagePtr = core::CHandle<DBusMessage, dbus_message_unref>;

class AtspiPendingCall {
 public:
  // The outcome of a question: its answer when one came; `timed_out` when none came within the timeout
  // (the application is not answering; one that left the bus is told apart by the time it took).
  struct Answer {
    DBusMessagePtr reply;
    bool timed_out = false;
  };

  AtspiPendingCall() = default;  // asks nothing; waits for nothing and answers as failed
  ~AtspiPendingCall();
  AtspiPendingCall(AtspiPendingCall&& other) noexcept;
  AtspiPendingCall& operator=(AtspiPendingCall&& other) noexcept;
  AtspiPendingCall(const AtspiPendingCall&) = delete;
  AtspiPendingCall& operator=(const AtspiPendingCall&) = delete;

  static AtspiPendingCall role(AtspiAccessible* object, int timeout_ms);
  static AtspiPendingCall state_set(AtspiAccessible* object, int timeout_ms);
  static AtspiPendingCall extents(AtspiAccessible* object, AtspiCoordType type, int timeout_ms);
  // A property of the element's Accessible interface ("ChildCount", "Name").
  static AtspiPendingCall accessible_property(AtspiAccessible* object, const char* name, int timeout_ms);

  bool asked() const { return m_pending != nullptr; }
  // Waits for the answer; a second wait answers as failed.
  Answer wait();
  // Drops the question: its answer, when it comes, is thrown away.
  void cancel();

 private:
  static AtspiPendingCall send(AtspiAccessible* object, DBusMessagePtr message, int timeout_ms);
  DBusPendingCall* m_pending = nullptr;
  std::chrono::steady_clock::time_point m_sent;
  std::chrono::milliseconds m_timeout{0};
};

// The answers' values; none for an error answer or one of another shape.
std::optional<AtspiRole> role_in(DBusMessage* reply);
std::optional<AtspiRect> extents_in(DBusMessage* reply);
// The state set as a mask: bit n is state n.
std::optional<std::uint64_t> states_in(DBusMessage* reply);
std::optional<std::int32_t> int_property_in(DBusMessage* reply);
std::optional<std::string> string_property_in(DBusMessage* reply);

}  // namespace tarnwick::system::linux_impl
