#pragma once
// Small helpers for ASCII protocol texts: header names, shortcut tokens, charset labels, URL parts. Bytes
// outside ASCII pass through unchanged, whatever the locale. Pure; any thread.

#include <string>
#include <string_view>

namespace tarnwick::core::text {

inline constexpr std::string_view ascii_whitespace = " \t\n\v\f\r";

std::string ascii_lower(std::string_view text);
// Whether `text` opens with `prefix`, ASCII letters compared without regard to case.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);
// The value of an ASCII hexadecimal digit (either case), or -1 for any other character.
int hex_value(char digit);
// `text` without the leading and trailing characters that are among `characters`.
std::string_view trim(std::string_view text, std::string_view characters = ascii_whitespace);

enum class SpaceAsPlus { No, Yes };
// Every byte but ASCII letters, digits and those in `kept` as "%XX" (upper-case hex); a space as "+"
// when asked (form bodies).
std::string percent_encode(std::string_view text, std::string_view kept, SpaceAsPlus space_as_plus = SpaceAsPlus::No);
// "%XX" with two hex digits as its byte; anything else, a malformed escape included, as it stands.
std::string percent_decode(std::string_view text);

}  // namespace tarnwick::core::text
