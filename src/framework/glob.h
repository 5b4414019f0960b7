#pragma once
// Glob patterns matched against a whole text, case-sensitively: "*" matches any run of characters
// ("/" included), "?" one character, everything else itself. Compiled once, matched from any thread.

#include <string>
#include <string_view>

namespace tarnwick::framework {

class GlobPattern {
 public:
  explicit GlobPattern(std::string pattern) : m_pattern(std::move(pattern)) {}
  bool matches(std::string_view text) const;
  const std::string& text() const { return m_pattern; }

 private:
  std::string m_pattern;
};

}  // namespace tarnwick::framework
