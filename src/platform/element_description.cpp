#include "platform/element_description.h"

#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/element_label.h"
#include "platform/step_text.h"
#include "platform/unicode_text.h"

namespace tarnwick::platform {

namespace {

constexpr std::string_view dock_item = "AXDockItem";
constexpr std::string_view default_bundle_file = "Tarnwick Desktop.app";

bool has_app_extension(const std::filesystem::path& component) {
  const std::string name = component.string();
  if (name == "..") return false;
  const auto dot = name.rfind('.');
  return dot != std::string::npos && dot != 0 && name.substr(dot + 1) == "app";
}

std::string strip_app_suffixes(std::string name) {
  while (name.size() >= 4 && name.compare(name.size() - 4, 4, ".app") == 0) name.resize(name.size() - 4);
  return name;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The file-system path of a file URL ("file:///a/b%20c" or "file://localhost/a"); none for others.
std::optional<std::string> file_url_path(std::string_view address) {
  constexpr std::string_view scheme = "file://";
  if (address.substr(0, scheme.size()) != scheme) return std::nullopt;
  address.remove_prefix(scheme.size());
  if (address.substr(0, 9) == "localhost") address.remove_prefix(9);
  if (address.empty() || address.front() != '/') return std::nullopt;
  std::string path;
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (address[i] == '%' && i + 2 < address.size()) {
      const int high = hex_digit(address[i + 1]), low = hex_digit(address[i + 2]);
      if (high >= 0 && low >= 0) {
        path.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    if (address[i] == '?' || address[i] == '#') break;
    path.push_back(address[i]);
  }
  return path;
}

std::string last_component(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

ElementDescription walk_ancestors(system::AccessibilitySession& session, system::Element current) {
  for (int examined = 0;; ++examined) {
    const std::string role = ax_role(session, current);
    if (role == dock_item && is_own_dock_item(session, current)) return ElementDescription::own_dock_icon();
    if (auto label = element_label(session, current, role))
      return ElementDescription::step_text(compose_step_text(*label, role));
    if (examined == max_ancestors) return ElementDescription::no_label();
    system::AxValue parent = session.attribute(current, system::ax::parent);
    auto* element = std::get_if<system::Element>(&parent);
    if (!element || !*element) return ElementDescription::no_label();
    current = std::move(*element);
  }
}

}  // namespace

ElementDescription describe_element_at(system::Accessibility& accessibility, std::int32_t pid, double x, double y,
                                       std::uint64_t window) {
  ElementDescription result = ElementDescription::no_label();
  // Without an accessibility bus nothing can be described; the answer stays NoLabel.
  (void)accessibility.run(
      [&](system::AccessibilitySession& session) { result = describe_element_at(session, pid, x, y, window); });
  return result;
}

ElementDescription describe_element_at(system::AccessibilitySession& session, std::int32_t pid, double x, double y,
                                       std::uint64_t window) {
  const system::Element application = session.application(pid);
  if (!application) return ElementDescription::no_label();
  const system::Element hit = session.element_at_position(application, x, y, window);
  if (!hit) return ElementDescription::no_label();

  const std::string role = ax_role(session, hit);
  if (role == dock_item && is_own_dock_item(session, hit)) return ElementDescription::own_dock_icon();
  const std::optional<std::string> label = element_label(session, hit, role);
  if (label && is_clickable_role(role)) return ElementDescription::step_text(compose_step_text(*label, role));

  std::size_t budget = descendant_budget;
  if (auto match = find_labelled_descendant(session, hit, 0, budget, x, y)) {
    if (match->role == dock_item && match->label == own_bundle_name().name) return ElementDescription::own_dock_icon();
    return ElementDescription::step_text(compose_step_text(match->label, match->role));
  }
  if (label) return ElementDescription::step_text(compose_step_text(*label, role));
  return walk_ancestors(session, hit);
}

BundleNames bundle_names_for(const std::filesystem::path& executable) {
  std::string file_name(default_bundle_file);
  for (std::filesystem::path at = executable; !at.empty(); at = at.parent_path()) {
    if (has_app_extension(at.filename())) {
      file_name = at.filename().string();
      break;
    }
    if (at == at.parent_path()) break;
  }
  return {file_name, strip_app_suffixes(file_name)};
}

const BundleNames& own_bundle_name() {
  static std::once_flag once;
  static BundleNames names;
  std::call_once(once, [] {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    names = bundle_names_for(error ? std::filesystem::path() : executable);
  });
  return names;
}

bool is_own_dock_item(system::AccessibilitySession& session, const system::Element& element) {
  const BundleNames& names = own_bundle_name();
  system::AxValue url = session.attribute(element, system::ax::url);
  if (const auto* address = std::get_if<system::AxUrl>(&url)) {
    if (auto path = file_url_path(address->address)) return last_component(*path) == names.file_name;
  }
  auto title = ax_string_attribute(session, element, system::ax::title);
  return title && *title == names.name;
}

}  // namespace tarnwick::platform
