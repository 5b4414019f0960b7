#pragma once
// One method call on the test desktop's session bus, answered with its reply or the bus's error text.
// For the whole-program tests' set-up (keyring, accessibility bus); one test thread.

#include <gio/gio.h>

#include <string>

#include "core/result.h"
#include "system/linux/glib_handles.h"

namespace tarnwick::test {

struct BusMethod {
  const char* destination;
  const char* object;
  const char* interface;
  const char* method;
};

// `parameters` is floating or null; `reply_type` null accepts any reply.
core::Result<system::linux_impl::GVariantPtr> call_session_bus(GDBusConnection* bus, const BusMethod& method,
                                                               GVariant* parameters, const GVariantType* reply_type);
// The desktop's session bus, shared within this process.
core::Result<system::linux_impl::GObjectPtr<GDBusConnection>> session_bus();

}  // namespace tarnwick::test
