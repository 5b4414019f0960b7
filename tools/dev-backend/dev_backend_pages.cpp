#include "tools/dev-backend/dev_backend_pages.h"

namespace tarnwick::dev_backend {
namespace {

std::string document(const std::string& title, const std::string& body) {
  return "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>" + escape_html(title) +
         "</title><style>body{font-family:sans-serif;max-width:48rem;margin:2rem auto}"
         "a.button{display:inline-block;padding:.6rem 1.2rem;background:#2754c5;color:#fff;border-radius:6px;"
         "text-decoration:none}img{max-width:100%;border:1px solid #ccc}</style></head><body>\n" +
         body + "</body></html>\n";
}

}  // namespace

std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string sign_in_page(const std::string& approve_address) {
  return document("Sign in to Tarnwick",
                  "<h1>Sign in to Tarnwick Desktop</h1>\n<p>Development back end: you sign in as the development "
                  "user, in the workspace \"Development\".</p>\n<p><a class=\"button\" id=\"sign-in\" href=\"" +
                      escape_html(approve_address) + "\">Sign in</a></p>\n");
}

std::string guide_page(const std::string& title, const std::vector<GuideStep>& steps) {
  std::string body = "<h1 id=\"title\">" + escape_html(title) + "</h1>\n<ol id=\"steps\">\n";
  for (const auto& step : steps)
    body += "<li><p class=\"description\">" + escape_html(step.description) + "</p><img src=\"" +
            escape_html(step.image) + "\" alt=\"\"></li>\n";
  body += "</ol>\n";
  return document(title, body);
}

std::string message_page(const std::string& title, const std::string& text) {
  return document(title, "<h1>" + escape_html(title) + "</h1>\n<p>" + escape_html(text) + "</p>\n");
}

}  // namespace tarnwick::dev_backend
