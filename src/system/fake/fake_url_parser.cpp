#include "system/fake/fake_url_parser.h"

namespace tarnwick::system::fake {

namespace {

bool has_scheme(std::string_view address) {
  const auto colon = address.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  auto is_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!is_letter(address[0])) return false;
  for (char c : address.substr(0, colon)) {
    if (!is_letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

core::Result<std::string> FakeUrlParser::normalise(std::string_view address) const {
  {
    std::lock_guard lock(m_mutex);
    if (m_refused.contains(address)) return core::Error("not an absolute address");
  }
  if (!has_scheme(address)) return core::Error("not an absolute address");
  return std::string(address);
}

void FakeUrlParser::refuse(std::string address) {
  std::lock_guard lock(m_mutex);
  m_refused.insert(std::move(address));
}

}  // namespace tarnwick::system::fake
