#pragma once
// UTF-8 checks and text handling for texts that come from outside: environment variables, answer bodies.
// Pure functions over byte strings; thread-agnostic. Nothing here fails: malformed input is either
// rejected by `is_valid` or replaced by U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick::core::utf8 {

bool is_valid(std::string_view bytes);

// Decodes `bytes` as UTF-8, replacing each maximal ill-formed subsequence with U+FFFD.
std::string decode_lossy(std::string_view bytes);

// ISO Latin-1 bytes (X11's STRING type) as UTF-8: every byte is the code point of its value.
std::string from_latin1(std::string_view bytes);

// `text` (valid UTF-8) without the characters of Unicode's White_Space property at either end.
std::string_view trim_white_space(std::string_view text);

// The longest prefix of valid UTF-8 `text` that holds at most `count` Unicode scalar values.
std::string_view first_scalars(std::string_view text, std::size_t count);

// Appends the UTF-8 form of scalar value `code_point` to `out`.
void append(std::string& out, char32_t code_point);

}  // namespace tarnwick::core::utf8
