#include "description/element_description.h"

#include <optional>
#include <utility>
#include <variant>

#include "description/element_label.h"
#include "description/step_text.h"
#include "description/unicode_text.h"

namespace tarnwick::description {

namespace {

ElementDescription walk_ancestors(system::AccessibilitySession& session, system::Element current) {
  for (int examined = 0;; ++examined) {
    const std::string role = ax_role(session, current);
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
                                       const system::ShownWindow& window) {
  ElementDescription result = ElementDescription::no_label();
  // Without an accessibility bus nothing can be described; the answer stays NoLabel.
  (void)accessibility.run(
      [&](system::AccessibilitySession& session) { result = describe_element_at(session, pid, x, y, window); });
  return result;
}

ElementDescription describe_element_at(system::AccessibilitySession& session, std::int32_t pid, double x, double y,
                                       const system::ShownWindow& window) {
  const system::Element application = session.application(pid);
  if (!application) return ElementDescription::no_label();
  const system::Element hit = session.element_at_position(application, x, y, window);
  if (!hit) return ElementDescription::no_label();

  const std::string role = ax_role(session, hit);
  const std::optional<std::string> label = element_label(session, hit, role);
  if (label && is_clickable_role(role)) return ElementDescription::step_text(compose_step_text(*label, role));

  std::size_t budget = descendant_budget;
  if (auto match = find_labelled_descendant(session, hit, 0, budget, x, y))
    return ElementDescription::step_text(compose_step_text(match->label, match->role));
  if (label) return ElementDescription::step_text(compose_step_text(*label, role));
  return walk_ancestors(session, hit);
}

}  // namespace tarnwick::description
