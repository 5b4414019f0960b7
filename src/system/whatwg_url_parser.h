#pragma once
// The URL parser browsers use, for absolute addresses of the schemes they give no rules of their own
// (the program's own scheme among them): the address is read as browsers read it and written back in
// their serialisation, so "tarnwick:///auth" keeps its empty host and a blank in a query becomes
// "%20" instead of making the address unreadable. The schemes browsers treat specially (http, https,
// ws, wss, ftp, file) are refused: they never reach the callers. Pure and thread-safe.

#include "system/url_parser.h"

namespace tarnwick::system {

class WhatwgUrlParser final : public UrlParser {
 public:
  core::Result<std::string> normalise(std::string_view address) const override;
};

}  // namespace tarnwick::system
