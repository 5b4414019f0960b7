// Reading the plain answers that the accessibility look-up asks ahead: the shapes AT-SPI answers
// with, and anything else (an error, another shape) read as no answer.

#include "system/linux/atspi_pending_call.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace tarnwick::system::linux_impl {
namespace {

// An answer to a call, its arguments written by `append`.
DBusMessagePtr answer(const std::function<void(DBusMessageIter&)>& append) {
  DBusMessagePtr call(dbus_message_new_method_call("org.example.App", "/org/a11y/atspi/accessible/1",
                                                   "org.a11y.atspi.Accessible", "GetRole"));
  dbus_message_set_serial(call.get(), 1);
  DBusMessagePtr reply(dbus_message_new_method_return(call.get()));
  DBusMessageIter arguments;
  dbus_message_iter_init_append(reply.get(), &arguments);
  append(arguments);
  return reply;
}

DBusMessagePtr error_answer() {
  DBusMessagePtr call(dbus_message_new_method_call("org.example.App", "/org/a11y/atspi/accessible/1",
                                                   "org.a11y.atspi.Accessible", "GetRole"));
  dbus_message_set_serial(call.get(), 1);
  return DBusMessagePtr(dbus_message_new_error(call.get(), DBUS_ERROR_NO_REPLY, "no answer"));
}

void append_uint(DBusMessageIter& arguments, dbus_uint32_t value) {
  dbus_message_iter_append_basic(&arguments, DBUS_TYPE_UINT32, &value);
}

void append_words(DBusMessageIter& arguments, std::initializer_list<dbus_uint32_t> words) {
  DBusMessageIter array;
  dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, DBUS_TYPE_UINT32_AS_STRING, &array);
  for (dbus_uint32_t word : words) append_uint(array, word);
  dbus_message_iter_close_container(&arguments, &array);
}

void append_variant(DBusMessageIter& arguments, int type, const void* value) {
  const char signature[2] = {static_cast<char>(type), '\0'};
  DBusMessageIter variant;
  dbus_message_iter_open_container(&arguments, DBUS_TYPE_VARIANT, signature, &variant);
  dbus_message_iter_append_basic(&variant, type, value);
  dbus_message_iter_close_container(&arguments, &variant);
}

TEST(AtspiPendingCallAnswers, StateSetsSpanBothWords) {
  const DBusMessagePtr reply = answer([](DBusMessageIter& arguments) {
    append_words(arguments, {(1u << ATSPI_STATE_SHOWING) | (1u << ATSPI_STATE_VISIBLE), 1u << (40 - 32)});
  });
  const std::optional<std::uint64_t> states = states_in(reply.get());
  ASSERT_TRUE(states);
  EXPECT_EQ(*states, (std::uint64_t{1} << ATSPI_STATE_SHOWING) | (std::uint64_t{1} << ATSPI_STATE_VISIBLE) |
                         (std::uint64_t{1} << 40));
  const DBusMessagePtr empty = answer([](DBusMessageIter& arguments) { append_words(arguments, {}); });
  EXPECT_EQ(states_in(empty.get()), std::uint64_t{0});
}

TEST(AtspiPendingCallAnswers, ValuesOfTheirShape) {
  const DBusMessagePtr role =
      answer([](DBusMessageIter& arguments) { append_uint(arguments, ATSPI_ROLE_PUSH_BUTTON); });
  EXPECT_EQ(role_in(role.get()), ATSPI_ROLE_PUSH_BUTTON);

  const DBusMessagePtr extents = answer([](DBusMessageIter& arguments) {
    DBusMessageIter rect;
    dbus_message_iter_open_container(&arguments, DBUS_TYPE_STRUCT, nullptr, &rect);
    for (dbus_int32_t value : {-5, 10, 300, 200}) dbus_message_iter_append_basic(&rect, DBUS_TYPE_INT32, &value);
    dbus_message_iter_close_container(&arguments, &rect);
  });
  const std::optional<AtspiRect> rect = extents_in(extents.get());
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->x, -5);
  EXPECT_EQ(rect->y, 10);
  EXPECT_EQ(rect->width, 300);
  EXPECT_EQ(rect->height, 200);

  const dbus_int32_t count = 3;
  const DBusMessagePtr number =
      answer([&](DBusMessageIter& arguments) { append_variant(arguments, DBUS_TYPE_INT32, &count); });
  EXPECT_EQ(int_property_in(number.get()), 3);
  const char* name = "Save report";
  const DBusMessagePtr text =
      answer([&](DBusMessageIter& arguments) { append_variant(arguments, DBUS_TYPE_STRING, &name); });
  EXPECT_EQ(string_property_in(text.get()), "Save report");
}

TEST(AtspiPendingCallAnswers, ErrorsAndOtherShapesAreNoAnswer) {
  const DBusMessagePtr error = error_answer();
  EXPECT_FALSE(role_in(error.get()));
  EXPECT_FALSE(states_in(error.get()));
  EXPECT_FALSE(extents_in(error.get()));
  EXPECT_FALSE(int_property_in(error.get()));
  EXPECT_FALSE(string_property_in(error.get()));
  EXPECT_FALSE(role_in(nullptr));

  const char* name = "7";
  const DBusMessagePtr text =
      answer([&](DBusMessageIter& arguments) { append_variant(arguments, DBUS_TYPE_STRING, &name); });
  EXPECT_FALSE(int_property_in(text.get()));
  EXPECT_FALSE(role_in(text.get()));
  const DBusMessagePtr words = answer([](DBusMessageIter& arguments) { append_words(arguments, {1, 2}); });
  EXPECT_FALSE(extents_in(words.get()));
  EXPECT_FALSE(string_property_in(words.get()));
}

TEST(AtspiPendingCallAnswers, ACallNeverAskedAnswersAsFailedWithoutWaiting) {
  AtspiPendingCall none;
  EXPECT_FALSE(none.asked());
  AtspiPendingCall::Answer answer = none.wait();
  EXPECT_FALSE(answer.reply);
  EXPECT_FALSE(answer.timed_out);
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
