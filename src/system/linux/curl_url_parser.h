#pragma once
// The URL parser over libcurl's URL API (any scheme, an empty authority allowed).

#include "system/url_parser.h"

namespace tarnwick::system::linux_impl {

class CurlUrlParser final : public UrlParser {
 public:
  core::Result<std::string> normalise(std::string_view address) const override;
};

}  // namespace tarnwick::system::linux_impl
