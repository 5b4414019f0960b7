#include "framework/access.h"

namespace tarnwick::framework {

PageOrigin classify_page_origin(const std::string& page_url) {
  const std::string origin = local_origin;
  const bool local = page_url.compare(0, origin.size(), origin) == 0 &&
                     (page_url.size() == origin.size() || page_url[origin.size()] == '/' ||
                      page_url[origin.size()] == '?' || page_url[origin.size()] == '#');
  return local ? PageOrigin::local(page_url) : PageOrigin::remote(page_url);
}

std::string not_allowed_by_acl(const std::string& invoked_name) {
  return "Command " + invoked_name + " not allowed by ACL";
}

std::string plugin_not_found(const std::string& module_name) { return "plugin " + module_name + " not found"; }

std::string command_not_found(const std::string& command_name) { return "Command " + command_name + " not found"; }

}  // namespace tarnwick::framework
