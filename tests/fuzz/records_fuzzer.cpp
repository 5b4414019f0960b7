// The record readers behind the keyring record and the wire formats, on arbitrary text. The first byte
// picks the record. Accepted records must write back to text that reads as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "auth/profile.h"
#include "auth/session_keyring.h"
#include "core/json.h"
#include "core/json_reader.h"
#include "geometry/rect_json.h"

namespace {

using namespace tarnwick;

void check_stored_session(std::string_view text) {
  auto stored = auth::read_stored_session(text);
  if (!stored) return;
  auto again = auth::read_stored_session(auth::write_stored_session(*stored));
  if (!again || !(*again == *stored)) std::abort();
}

void check_profile(std::string_view text) {
  auto profile = core::read_json<auth::Profile>(text);
  if (!profile) return;
  std::string written;
  auth::write_profile(*profile, written);
  auto again = core::read_json<auth::Profile>(written);
  if (!again || !(*again == *profile)) std::abort();
}

void check_rect(std::string_view text) {
  auto rect = core::read_json<system::Rect>(text);
  if (!rect) return;
  auto again = core::read_json<system::Rect>(core::json::write(geometry::write_rect(*rect)));
  if (!again || !(*again == *rect)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0:
      check_stored_session(text);
      break;
    case 1:
      check_profile(text);
      break;
    case 2:
      check_rect(text);
      break;
    default:
      (void)core::read_json<auth::Workspace>(text);
      break;
  }
  return 0;
}
