#include "description/element_label.h"

#include <cmath>
#include <utility>
#include <vector>

#include "description/step_text.h"
#include "description/unicode_text.h"

namespace tarnwick::description {

namespace {

bool is_text_role(std::string_view role) { return role == "AXTextArea" || role == "AXTextField"; }

void merge(std::optional<DescendantMatch>& best, std::optional<DescendantMatch> candidate) {
  if (!candidate) return;
  if (!best || (candidate->clickable && !best->clickable)) {
    best = std::move(candidate);
    return;
  }
  if (candidate->clickable == best->clickable && candidate->area < best->area) best = std::move(candidate);
}

}  // namespace

std::optional<std::string> ax_string_attribute(system::AccessibilitySession& session, const system::Element& element,
                                               std::string_view attribute) {
  system::AxValue value = session.attribute(element, attribute);
  const auto* text = std::get_if<std::string>(&value);
  if (!text) return std::nullopt;
  std::string trimmed = trim_white_space(*text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

std::string ax_role(system::AccessibilitySession& session, const system::Element& element) {
  return ax_string_attribute(session, element, system::ax::role).value_or(std::string());
}

std::optional<std::string> element_label(system::AccessibilitySession& session, const system::Element& element,
                                         std::string_view role) {
  if (is_container_role(role)) return std::nullopt;
  if (auto title = ax_string_attribute(session, element, system::ax::title)) return title;
  if (auto description = ax_string_attribute(session, element, system::ax::description)) return description;
  if (is_text_role(role)) {
    if (auto kind = ax_string_attribute(session, element, system::ax::role_description)) return kind;
    return ax_string_attribute(session, element, system::ax::value);
  }
  if (role == "AXSecureTextField") {
    // A password field's content never becomes part of a step text, so its value is never read.
    return ax_string_attribute(session, element, system::ax::role_description);
  }
  auto value = ax_string_attribute(session, element, system::ax::value);
  if (value && scalar_count(*value) <= max_value_label_length) return value;
  return std::nullopt;
}

std::optional<DescendantMatch> find_labelled_descendant(system::AccessibilitySession& session,
                                                        const system::Element& element, std::size_t depth,
                                                        std::size_t& budget, double x, double y) {
  if (depth > max_descendant_depth || budget == 0) return std::nullopt;
  // Children are fetched one by one as the search reaches them: an element may have thousands, and
  // the budget ends the search long before.
  const std::size_t count = session.child_count(element);
  std::optional<DescendantMatch> best;
  for (std::size_t index = 0; index < count && budget > 0; ++index) {
    --budget;
    const system::Element child = session.child_at(element, index);
    if (!child) continue;
    system::AxValue frame_value = session.attribute(child, system::ax::frame);
    const auto* frame = std::get_if<system::Rect>(&frame_value);
    if (!frame) continue;
    if (!(x >= frame->x && y >= frame->y && x < frame->x + frame->w && y < frame->y + frame->h)) continue;
    std::string role = ax_role(session, child);
    if (auto label = element_label(session, child, role)) {
      const double product = frame->w * frame->h;
      const bool clickable = is_clickable_role(role);
      merge(best, DescendantMatch{std::move(*label), std::move(role),
                                  std::isnan(product) || product < 0 ? 0.0 : product, clickable});
    }
    merge(best, find_labelled_descendant(session, child, depth + 1, budget, x, y));
  }
  return best;
}

}  // namespace tarnwick::description
