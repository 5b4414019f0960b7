#pragma once
// Reads an absolute address and gives it back in its normalised text (the form a URL parser writes),
// or an error when it is not one. Used for links of the program's own scheme, so schemes the parser
// has no rules for are accepted. Pure and thread-safe.

#include <string>
#include <string_view>

#include "core/result.h"

namespace tarnwick::system {

class UrlParser {
 public:
  virtual ~UrlParser() = default;

  virtual core::Result<std::string> normalise(std::string_view address) const = 0;
};

}  // namespace tarnwick::system
