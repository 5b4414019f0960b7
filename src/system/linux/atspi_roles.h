#pragma once
// The one mapping from AT-SPI roles to the AX role names the description rules use ("push button" ->
// "AXButton"). Pure lookup, any thread; a role the table does not list is "AXUnknown".

#include <atspi/atspi.h>

#include <string_view>

namespace tarnwick::system::linux_impl {

std::string_view ax_role_for(AtspiRole role);

}  // namespace tarnwick::system::linux_impl
