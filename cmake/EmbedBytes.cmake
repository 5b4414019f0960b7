# cmake -DINPUT=file -DOUTPUT=header -DFUNCTION=name -DNAMESPACE=ns -P EmbedBytes.cmake
# Writes a header whose inline function answers the file's bytes as a span, for small binary assets.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp" "#pragma once
// Generated from ${INPUT}; do not edit.
#include <cstdint>
#include <span>

namespace ${NAMESPACE} {

inline std::span<const std::uint8_t> ${FUNCTION}() {
  static constexpr std::uint8_t bytes[${byte_count}] = {
    ${bytes}
  };
  return bytes;
}

}  // namespace ${NAMESPACE}
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
