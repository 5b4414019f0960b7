#pragma once
// The one mapping from AT-SPI roles to the AX role names the description rules use ("push button" ->
// "AXButton"). Pure lookup, any thread; a role the table does not list is "AXUnknown".

#include <string_view>

#include <atspi/atspi.h>

namespace tarnwick::system::linux_impl {

std::string_view ax_role_for(AtspiRole role);

}  // namespace tarnwick::system::linux_impl
