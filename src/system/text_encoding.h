#pragma once
// Bytes in the text encoding a web label names ("latin2", "Shift_JIS", "utf-16"; any case, outer white
// space ignored), decoded to UTF-8 the way browsers decode them, each malformed sequence as U+FFFD. The
// legacy encodings go through the C library's converters. Nothing for a label that names no encoding or
// one whose converter is not installed. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::system {

std::optional<std::string> decode_labelled_text(std::string_view bytes, std::string_view label);

}  // namespace tarnwick::system
