#include "system/linux/curl_url_parser.h"

#include <curl/curl.h>

#include <memory>
#include <string>

namespace tarnwick::system::linux_impl {

namespace {

struct UrlHandleDeleter {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
struct CurlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

}  // namespace

core::Result<std::string> CurlUrlParser::normalise(std::string_view address) const {
  const core::Error not_an_address("not an absolute address");
  // curl reads a NUL-terminated string: an address with a NUL inside would be cut short, not refused.
  if (address.find('\0') != std::string_view::npos) return not_an_address;
  std::unique_ptr<CURLU, UrlHandleDeleter> handle(curl_url());
  if (!handle) return core::Error("url parser: out of memory");
  const std::string text(address);
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_NO_AUTHORITY) !=
      CURLUE_OK) {
    return not_an_address;
  }
  char* written = nullptr;
  if (curl_url_get(handle.get(), CURLUPART_URL, &written, 0) != CURLUE_OK) return not_an_address;
  std::unique_ptr<char, CurlTextDeleter> owned(written);
  return std::string(owned.get());
}

}  // namespace tarnwick::system::linux_impl
