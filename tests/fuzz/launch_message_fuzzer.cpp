// The second launch's hand-over message as the first instance decodes it from its socket: any bytes a
// peer of the same user sends must be refused or decoded, never crash, and decode what encode writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/plugins/single_instance/linux/unix_socket_single_instance.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnwick::framework;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  auto launch = linux_impl::decode_launch(bytes);
  if (!launch) return 0;
  auto again = linux_impl::decode_launch(linux_impl::encode_launch(*launch));
  if (!again || !(*again == *launch)) std::abort();
  return 0;
}
