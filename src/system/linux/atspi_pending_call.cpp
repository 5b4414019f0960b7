#include "system/linux/atspi_pending_call.h"

#include <cstring>
#include <utility>

namespace tarnwick::system::linux_impl {

namespace {

constexpr const char* accessible_interface = "org.a11y.atspi.Accessible";
constexpr const char* component_interface = "org.a11y.atspi.Component";
constexpr const char* properties_interface = "org.freedesktop.DBus.Properties";

DBusMessagePtr method_call(AtspiAccessible* object, const char* interface, const char* method) {
  const AtspiObject* remote = ATSPI_OBJECT(object);
  if (!remote->app || !remote->app->bus_name || !remote->path) return nullptr;
  return DBusMessagePtr(dbus_message_new_method_call(remote->app->bus_name, remote->path, interface, method));
}

// The reader of an answer's first argument, or none when the answer is an error.
std::optional<DBusMessageIter> first_argument(DBusMessage* reply) {
  if (!reply || dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN) return std::nullopt;
  DBusMessageIter arguments;
  if (!dbus_message_iter_init(reply, &arguments)) return std::nullopt;
  return arguments;
}

// A property's value, inside the variant Get answers with.
std::optional<DBusMessageIter> property_value(DBusMessage* reply, int type) {
  std::optional<DBusMessageIter> variant = first_argument(reply);
  if (!variant || dbus_message_iter_get_arg_type(&*variant) != DBUS_TYPE_VARIANT) return std::nullopt;
  DBusMessageIter value;
  dbus_message_iter_recurse(&*variant, &value);
  if (dbus_message_iter_get_arg_type(&value) != type) return std::nullopt;
  return value;
}

}  // namespace

AtspiPendingCall::~AtspiPendingCall() { cancel(); }

AtspiPendingCall::AtspiPendingCall(AtspiPendingCall&& other) noexcept
    : m_pending(std::exchange(other.m_pending, nullptr)), m_sent(other.m_sent), m_timeout(other.m_timeout) {}

AtspiPendingCall& AtspiPendingCall::operator=(AtspiPendingCall&& other) noexcept {
  if (this != &other) {
    cancel();
    m_pending = std::exchange(other.m_pending, nullptr);
    m_sent = other.m_sent;
    m_timeout = other.m_timeout;
  }
  return *this;
}

AtspiPendingCall AtspiPendingCall::send(AtspiAccessible* object, DBusMessagePtr message, int timeout_ms) {
  AtspiPendingCall call;
  DBusConnection* connection = ATSPI_OBJECT(object)->app ? ATSPI_OBJECT(object)->app->bus : nullptr;
  if (!message || !connection) return call;
  call.m_sent = std::chrono::steady_clock::now();
  call.m_timeout = std::chrono::milliseconds(timeout_ms);
  // Without a pending call (the connection is closed) the question is not asked.
  if (!dbus_connection_send_with_reply(connection, message.get(), &call.m_pending, timeout_ms))
    call.m_pending = nullptr;
  return call;
}

AtspiPendingCall AtspiPendingCall::role(AtspiAccessible* object, int timeout_ms) {
  return send(object, method_call(object, accessible_interface, "GetRole"), timeout_ms);
}

AtspiPendingCall AtspiPendingCall::state_set(AtspiAccessible* object, int timeout_ms) {
  return send(object, method_call(object, accessible_interface, "GetState"), timeout_ms);
}

AtspiPendingCall AtspiPendingCall::extents(AtspiAccessible* object, AtspiCoordType type, int timeout_ms) {
  DBusMessagePtr message = method_call(object, component_interface, "GetExtents");
  const dbus_uint32_t coordinates = type;
  if (message && !dbus_message_append_args(message.get(), DBUS_TYPE_UINT32, &coordinates, DBUS_TYPE_INVALID))
    message.reset();
  return send(object, std::move(message), timeout_ms);
}

AtspiPendingCall AtspiPendingCall::accessible_property(AtspiAccessible* object, const char* name, int timeout_ms) {
  DBusMessagePtr message = method_call(object, properties_interface, "Get");
  if (message && !dbus_message_append_args(message.get(), DBUS_TYPE_STRING, &accessible_interface, DBUS_TYPE_STRING,
                                           &name, DBUS_TYPE_INVALID))
    message.reset();
  return send(object, std::move(message), timeout_ms);
}

AtspiPendingCall::Answer AtspiPendingCall::wait() {
  Answer answer;
  if (!m_pending) return answer;
  DBusPendingCall* pending = std::exchange(m_pending, nullptr);
  dbus_pending_call_block(pending);
  answer.reply = DBusMessagePtr(dbus_pending_call_steal_reply(pending));
  dbus_pending_call_unref(pending);
  // libdbus answers a question that timed out with an error of its own making; the bus answers one to
  // an application that left with the same error, at once. The margin absorbs the clocks' granularity.
  const char* error = answer.reply && dbus_message_get_type(answer.reply.get()) == DBUS_MESSAGE_TYPE_ERROR
                          ? dbus_message_get_error_name(answer.reply.get())
                          : nullptr;
  const bool no_reply =
      !answer.reply ||
      (error && (std::strcmp(error, DBUS_ERROR_NO_REPLY) == 0 || std::strcmp(error, DBUS_ERROR_TIMEOUT) == 0));
  answer.timed_out = no_reply && std::chrono::steady_clock::now() - m_sent >= m_timeout - std::chrono::milliseconds(5);
  return answer;
}

void AtspiPendingCall::cancel() {
  if (!m_pending) return;
  dbus_pending_call_cancel(m_pending);
  dbus_pending_call_unref(std::exchange(m_pending, nullptr));
}

std::optional<AtspiRole> role_in(DBusMessage* reply) {
  std::optional<DBusMessageIter> argument = first_argument(reply);
  if (!argument || dbus_message_iter_get_arg_type(&*argument) != DBUS_TYPE_UINT32) return std::nullopt;
  dbus_uint32_t role = 0;
  dbus_message_iter_get_basic(&*argument, &role);
  return static_cast<AtspiRole>(role);
}

std::optional<AtspiRect> extents_in(DBusMessage* reply) {
  std::optional<DBusMessageIter> argument = first_argument(reply);
  if (!argument || dbus_message_iter_get_arg_type(&*argument) != DBUS_TYPE_STRUCT) return std::nullopt;
  DBusMessageIter field;
  dbus_message_iter_recurse(&*argument, &field);
  dbus_int32_t values[4] = {};
  for (int i = 0; i < 4; ++i) {
    if (dbus_message_iter_get_arg_type(&field) != DBUS_TYPE_INT32) return std::nullopt;
    dbus_message_iter_get_basic(&field, &values[i]);
    dbus_message_iter_next(&field);
  }
  return AtspiRect{values[0], values[1], values[2], values[3]};
}

std::optional<std::uint64_t> states_in(DBusMessage* reply) {
  std::optional<DBusMessageIter> argument = first_argument(reply);
  if (!argument || dbus_message_iter_get_arg_type(&*argument) != DBUS_TYPE_ARRAY ||
      dbus_message_iter_get_element_type(&*argument) != DBUS_TYPE_UINT32)
    return std::nullopt;
  DBusMessageIter word;
  dbus_message_iter_recurse(&*argument, &word);
  std::uint64_t states = 0;
  // Two words: states 0-31, then 32-63.
  for (int shift = 0; shift < 64 && dbus_message_iter_get_arg_type(&word) == DBUS_TYPE_UINT32; shift += 32) {
    dbus_uint32_t bits = 0;
    dbus_message_iter_get_basic(&word, &bits);
    states |= static_cast<std::uint64_t>(bits) << shift;
    dbus_message_iter_next(&word);
  }
  return states;
}

std::optional<std::int32_t> int_property_in(DBusMessage* reply) {
  std::optional<DBusMessageIter> value = property_value(reply, DBUS_TYPE_INT32);
  if (!value) return std::nullopt;
  dbus_int32_t number = 0;
  dbus_message_iter_get_basic(&*value, &number);
  return number;
}

std::optional<std::string> string_property_in(DBusMessage* reply) {
  std::optional<DBusMessageIter> value = property_value(reply, DBUS_TYPE_STRING);
  if (!value) return std::nullopt;
  const char* text = nullptr;
  dbus_message_iter_get_basic(&*value, &text);
  return std::string(text ? text : "");
}

}  // namespace tarnwick::system::linux_impl
