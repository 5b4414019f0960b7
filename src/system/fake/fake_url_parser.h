#pragma once
// A URL parser for tests of callers: an address is "scheme:rest" with a scheme of letters, digits, "+",
// "-" and "." starting with a letter, given back unchanged; scripted addresses are refused.
// Thread-safe.

#include <mutex>
#include <set>
#include <string>

#include "system/url_parser.h"

namespace tarnwick::system::fake {

class FakeUrlParser final : public UrlParser {
 public:
  core::Result<std::string> normalise(std::string_view address) const override;

  void refuse(std::string address);

 private:
  mutable std::mutex m_mutex;
  std::set<std::string, std::less<>> m_refused;  // Guarded by m_mutex.
};

}  // namespace tarnwick::system::fake
