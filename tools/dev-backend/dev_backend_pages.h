#pragma once
// The development back end's HTML pages: the browser sign-in page and a created guide. Pure functions;
// every value is HTML-escaped.

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::dev_backend {

struct GuideStep {
  std::string description;
  std::string image;
};

std::string escape_html(std::string_view text);
std::string sign_in_page(const std::string& approve_address);
std::string guide_page(const std::string& title, const std::vector<GuideStep>& steps);
std::string message_page(const std::string& title, const std::string& text);

}  // namespace tarnwick::dev_backend
