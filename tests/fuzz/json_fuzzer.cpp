// The strict JSON reader on arbitrary bytes: it must never crash, and whatever it accepts must survive
// being written and read again unchanged (the program writes back what it reads, e.g. the settings).
// Documents keep their field order, so the sorted form is checked against itself once written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnwick::core;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto document = json::parse_strict(text);
  if (!document) return 0;
  auto again = json::parse_strict(json::write(*document));
  if (!again || *again != *document) std::abort();
  const std::string sorted = json::write_sorted(*document);
  auto sorted_again = json::parse_strict(sorted);
  if (!sorted_again || json::write_sorted(*sorted_again) != sorted) std::abort();
  return 0;
}
