#pragma once
// Choosing a readable label for an accessible element, and the bounded search for a labelled element
// under a point inside another. Runs inside an accessibility session, on the thread that called `run`;
// every failed query counts as an absent value.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "system/accessibility.h"

namespace tarnwick::description {

// The search visits at most this many children in all, and reads children down to this depth below
// the element it starts from.
inline constexpr std::size_t descendant_budget = 250;
inline constexpr std::size_t max_descendant_depth = 20;
// Outside the text roles, a value is a label only up to this many characters.
inline constexpr std::size_t max_value_label_length = 80;

struct DescendantMatch {
  std::string label;
  std::string role;  // empty when the element reports none
  double area = 0;   // frame width x height in square points; 0 when negative or not a number
  bool clickable = false;

  bool operator==(const DescendantMatch&) const = default;
};

// A string attribute, trimmed; absent on any failure, for a value of another type, or when empty.
std::optional<std::string> ax_string_attribute(system::AccessibilitySession& session, const system::Element& element,
                                               std::string_view attribute);
std::string ax_role(system::AccessibilitySession& session, const system::Element& element);

// The label of an element of `role`: title, else description, else (by role) role description or
// value. Container roles have none, and a secure field's content is never read.
std::optional<std::string> element_label(system::AccessibilitySession& session, const system::Element& element,
                                         std::string_view role);

// The best labelled element under (x, y) among the descendants of `element`: a clickable one before
// others, then the smallest. `budget` is shared by the whole recursive search.
std::optional<DescendantMatch> find_labelled_descendant(system::AccessibilitySession& session,
                                                        const system::Element& element, std::size_t depth,
                                                        std::size_t& budget, double x, double y);

}  // namespace tarnwick::description
