#include "system/iconv_converter.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "core/c_handle.h"

namespace tarnwick::system {
namespace {

using ConverterPtr = core::CHandle<void, iconv_close>;

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

}  // namespace

core::Result<std::string> convert_to_utf8(std::string_view bytes, const char* charset, std::size_t unit) {
  iconv_t opened = iconv_open("UTF-8", charset);
  if (opened == reinterpret_cast<iconv_t>(-1)) return core::Error::from_errno(std::string("iconv ") + charset);
  const ConverterPtr converter(opened);
  unit = std::max<std::size_t>(unit, 1);

  std::string out;
  out.reserve(bytes.size());
  // iconv takes its input as char** but only reads it.
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char chunk[4096];
  while (in_left > 0) {
    char* written = chunk;
    std::size_t room = sizeof chunk;
    const std::size_t converted = iconv(opened, &in, &in_left, &written, &room);
    const int error_number = errno;
    out.append(chunk, static_cast<std::size_t>(written - chunk));
    if (converted != static_cast<std::size_t>(-1)) break;
    if (error_number == E2BIG) continue;
    // iconv stops at a malformed sequence (EILSEQ) or at one the input ends inside (EINVAL).
    out += replacement_character;
    if (error_number == EINVAL) break;
    const std::size_t skipped = std::min(unit, in_left);
    in += skipped;
    in_left -= skipped;
  }
  return out;
}

}  // namespace tarnwick::system
