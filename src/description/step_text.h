#pragma once
// Step texts: the sentence a guide shows for a click, made from the clicked element's role and label
// ("Click on 'Save'", "Toggle 'Remember me'"), and the role tables the label rules use. Pure
// functions over AX role names; any thread.

#include <string>
#include <string_view>

namespace tarnwick::description {

// Labels longer than this many characters are cut to `cut_length` characters plus "...".
inline constexpr std::size_t max_label_length = 60;
inline constexpr std::size_t cut_length = 57;

// The step text for a click on an element of `role` labelled `label`; "Click here" when the label is
// only white space.
std::string compose_step_text(std::string_view label, std::string_view role);

// Roles that are step targets in their own right (buttons, fields, links, rows...).
bool is_clickable_role(std::string_view role);
// Roles that never carry a label of their own (windows, groups, lists...).
bool is_container_role(std::string_view role);

}  // namespace tarnwick::description
