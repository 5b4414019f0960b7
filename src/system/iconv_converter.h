#pragma once
// Text in a character set the C library converts (glibc's iconv, by the names it knows: "ISO-8859-2",
// "CP932", "UTF-16LE") turned into UTF-8. Each malformed sequence becomes U+FFFD and the conversion
// goes on `unit` bytes later (the set's code unit: 2 for UTF-16); a sequence cut short by the end of
// the input becomes one U+FFFD. Fails only when no converter for `charset` is installed. Pure; any
// thread.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tarnwick::system {

core::Result<std::string> convert_to_utf8(std::string_view bytes, const char* charset, std::size_t unit = 1);

}  // namespace tarnwick::system
