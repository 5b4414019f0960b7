#include "description/unicode_text.h"

#include "core/utf8.h"

namespace tarnwick::description {

namespace {

// Calls `visit(bytes, is_white_space)` for each scalar value of `text` in turn, decoded by core's UTF-8
// reader (a malformed sequence is one scalar that is not white space).
template <typename Visit>
void for_each_scalar(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const std::string_view scalar = core::utf8::first_scalars(text, 1);
    visit(scalar, core::utf8::trim_white_space(scalar).empty());
    text.remove_prefix(scalar.size());
  }
}

}  // namespace

std::string trim_white_space(std::string_view text) { return std::string(core::utf8::trim_white_space(text)); }

std::string collapse_white_space(std::string_view text) {
  std::string out;
  bool pending_space = false;
  for_each_scalar(text, [&](std::string_view scalar, bool white_space) {
    if (white_space) {
      pending_space = !out.empty();
      return;
    }
    if (pending_space) out.push_back(' ');
    pending_space = false;
    out.append(scalar);
  });
  return out;
}

std::size_t scalar_count(std::string_view text) {
  std::size_t count = 0;
  for_each_scalar(text, [&](std::string_view, bool) { ++count; });
  return count;
}

std::string_view first_scalars(std::string_view text, std::size_t count) {
  return core::utf8::first_scalars(text, count);
}

}  // namespace tarnwick::description
