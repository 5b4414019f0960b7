#pragma once
// The few Unicode text rules the step texts need, over UTF-8 as core/utf8.h reads it: white space is
// every character with the White_Space property, and lengths count scalar values. Pure functions; a
// malformed sequence counts as one character and is never white space.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick::description {

std::string trim_white_space(std::string_view text);
// Splits at white space, drops the empty pieces and joins the rest with single spaces.
std::string collapse_white_space(std::string_view text);
std::size_t scalar_count(std::string_view text);
// The first `count` scalar values of the text (all of it when shorter).
std::string_view first_scalars(std::string_view text, std::size_t count);

}  // namespace tarnwick::description
